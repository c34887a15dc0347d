/*
 * Registers RewardPnl by name with Behaviour as its base and no fields.
 */
#include "GameScripts/GameManager/RewardPnl.h"

#include "engine/core/Reflection.h"

namespace {

const bool registered = engine::RegisterType<RewardPnl>(
    "RewardPnl", [](engine::TypeBuilder<RewardPnl>& t) { t.Base<engine::Behaviour>(); });

} // namespace

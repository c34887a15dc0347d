/*
 * Registers the projectile tuning struct during static initialisation, with data names that repeat
 * the member names, so a rename has to reach both sides and the data.
 */
#include "GameScripts/General/StatsBallistic.h"

#include "engine/core/Reflection.h"

namespace {
const bool registered = engine::RegisterStruct<Stats::StatsBallistic>(
    "StatsBallistic", [](engine::StructBuilder<Stats::StatsBallistic>& s) {
        using Stats::StatsBallistic;
        s.Field("keyBallisticUsed", &StatsBallistic::keyBallisticUsed);
        s.Field("damage", &StatsBallistic::damage);
        s.Field("orbit", &StatsBallistic::orbit);
        s.Field("speed", &StatsBallistic::speed);
    });
} // namespace

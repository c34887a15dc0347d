#pragma once
// Marks the reward panel of a scene so that it can be found by type; it has no behaviour.
#include "engine/core/Component.h"

class RewardPnl : public engine::Behaviour {};

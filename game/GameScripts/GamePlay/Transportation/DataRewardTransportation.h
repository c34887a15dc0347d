#pragma once
// One stock reward of a transport level: an item and the bounds of its amount (maxValue excluded).
// `value` is the amount drawn last.
#include "GameScripts/GameManager/WeaponType.h"

#include <cstdint>

struct DataRewardTransportation {
    WeaponType weaponType = WeaponType::None;
    std::int32_t minValue = 0;
    std::int32_t maxValue = 0;
    std::int32_t value = 0;
};

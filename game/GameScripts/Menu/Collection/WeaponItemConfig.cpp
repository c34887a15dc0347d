/*
 * Finds an item's row with a linear scan that stops at the first match, and registers the row list
 * for reflection; a miss returns a record whose IsEmpty() is true.
 */
#include "GameScripts/Menu/Collection/WeaponItemConfig.h"

#include "engine/core/Reflection.h"

WeaponItemData WeaponItemConfig::Get(WeaponType type) const {
    for (const WeaponItemData& row : weaponItemData)
        if (row.weaponType == type) return row;
    return {};
}

namespace {
const bool registered = engine::RegisterStruct<WeaponItemConfig>(
    "WeaponItemConfig", [](engine::StructBuilder<WeaponItemConfig>& s) {
        s.Field("weaponItemData", &WeaponItemConfig::weaponItemData);
    });
} // namespace

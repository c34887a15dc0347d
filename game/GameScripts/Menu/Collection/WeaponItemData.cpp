/*
 * Registers a row's two fields and resets a row through its type alone; SetDefault changes this
 * object and returns a copy of it.
 */
#include "GameScripts/Menu/Collection/WeaponItemData.h"

#include "engine/core/Reflection.h"

WeaponItemData WeaponItemData::SetDefault() {
    weaponType = WeaponType::None;
    return *this;
}

namespace {
const bool registered =
    engine::RegisterStruct<WeaponItemData>("WeaponItemData", [](engine::StructBuilder<WeaponItemData>& s) {
        s.Field("weaponType", &WeaponItemData::weaponType);
        s.Field("nameStr", &WeaponItemData::nameStr);
    });
} // namespace

#pragma once
// A stock item and the name the player sees for it; one row of WeaponItemConfig. Empty when its item
// is None.
#include "CoreSystem/DataSystem/IStructable.h"
#include "GameScripts/GameManager/WeaponType.h"

#include <string>

struct WeaponItemData : TesmarGames::CoreSystem::IStructable<WeaponItemData> {
    WeaponType weaponType = WeaponType::None;
    std::string nameStr;

    WeaponItemData() = default;
    WeaponItemData(WeaponType type, std::string name) : weaponType(type), nameStr(std::move(name)) {}
    WeaponItemData(const WeaponItemData&) = default;
    WeaponItemData& operator=(const WeaponItemData&) = default;

    // The item becomes None; the name stays.
    WeaponItemData SetDefault() override;
    bool IsEmpty() const override { return weaponType == WeaponType::None; }
};

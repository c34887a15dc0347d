#pragma once
// The display names of the stock items: a shared data asset (engine::DataRef<WeaponItemConfig>,
// file under assets/data/) whose rows pair an item with its name. Read-only at run time.
#include "GameScripts/Menu/Collection/WeaponItemData.h"

#include <vector>

struct WeaponItemConfig {
    std::vector<WeaponItemData> weaponItemData;

    // The first row of `type`, in list order; the empty record (None, no name) when none matches.
    WeaponItemData Get(WeaponType type) const;
};

#pragma once
// One inventory entry while the game runs: its category, a sub-category and a quantity.
#include "CoreSystem/DataSystem/RuntimeData.h"

#include <cstdint>

namespace TesmarGames::CoreSystem {

template <class TCategory, class TQuantity> class InventoryRuntimeData : public RuntimeData {
public:
    TCategory CategoryId{};
    std::int32_t SubCategoryId = 0;
    TQuantity Quantity{};
};

} // namespace TesmarGames::CoreSystem

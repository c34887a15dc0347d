#pragma once
// A save-file holder of an inventory: item quantities by category and item id, and the records that
// describe the items. The queries are the derived holder's.
#include "CoreSystem/DataSystem/LocalDataHolder.h"

#include <cstdint>

namespace TesmarGames::CoreSystem {

template <class T, class TCategory, class TDataModel>
class BaseLocalInventoryDataHolder : public LocalDataHolder<T> {
public:
    virtual std::int64_t GetQuantityItemPlayerData(TCategory category, int idItem) = 0;
    virtual TDataModel GetItemData(TCategory category, int idItem) = 0;
    // Completes with the new quantity.
    virtual engine::Task<std::int64_t> ChangeQuantityItemPlayerData(TCategory category, int idItem,
                                                                    std::int64_t quantity) = 0;
    virtual bool IsCanChangeQuantityItemPlayerData(TCategory category, int idItem, std::int64_t quantity) = 0;
};

} // namespace TesmarGames::CoreSystem

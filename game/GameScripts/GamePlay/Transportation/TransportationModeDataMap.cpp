/*
 * Checks and pays the stock rewards of one transport level. RefuseBadRewards is meant to run
 * first, as the mode controller does at its start, because GetRewardRandom draws from whatever
 * rows are left without testing them. A draw changes both the stored stock and the `value` of each
 * row, so every call pays again.
 */
#include "GameScripts/GamePlay/Transportation/TransportationModeDataMap.h"

#include "GameScripts/GameManager/GMController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>

std::vector<DataRewardTransportation> TransportationModeDataMap::GetRewardRandom() {
    std::vector<DataRewardTransportation> drawn;
    drawn.reserve(dataRewardTransportations.size());
    for (DataRewardTransportation& row : dataRewardTransportations) {
        // The upper bound is excluded: 5 and 10 give 5 to 9.
        row.value = engine::Random::Range(row.minValue, row.maxValue);
        const std::string key(WeaponTypeName(row.weaponType));
        // The stock is read anew for each row, so two rows of the same item add up: with 10 in
        // stock, draws of 5 and 7 store 15 and then 22.
        engine::PlayerPrefs::SetInt(key,
                                    GMController::AddClamped(engine::PlayerPrefs::GetInt(key), row.value));
        drawn.push_back({row.weaponType, row.minValue, row.maxValue, row.value});
    }
    return drawn;
}

void TransportationModeDataMap::RefuseBadRewards(const std::string& where) {
    // Returning true removes the row. The item is tested before the bounds, so a row that fails
    // both tests is logged once, for its item. The remaining rows keep their order.
    std::erase_if(dataRewardTransportations, [&](const DataRewardTransportation& row) {
        const int type = static_cast<int>(row.weaponType);
        if (!IsStockItem(row.weaponType)) {
            engine::Log::Error(where + ": level " + std::to_string(static_cast<int>(level)) +
                               " rewards item " + std::to_string(type) +
                               ", which is not a stock item; that reward is dropped");
            return true;
        }
        // Equal bounds pass this test; only a reversed pair is refused.
        if (row.maxValue < row.minValue) {
            engine::Log::Error(where + ": level " + std::to_string(static_cast<int>(level)) + " reward " +
                               std::string(WeaponTypeName(row.weaponType)) + " has maxValue " +
                               std::to_string(row.maxValue) + " below minValue " +
                               std::to_string(row.minValue) + "; that reward is dropped");
            return true;
        }
        return false;
    });
}

namespace {
// `value` is not registered, since it is the result of a draw and not a setting.
const bool registeredReward = engine::RegisterStruct<DataRewardTransportation>(
    "DataRewardTransportation", [](engine::StructBuilder<DataRewardTransportation>& s) {
        s.Field("weaponType", &DataRewardTransportation::weaponType);
        s.Field("minValue", &DataRewardTransportation::minValue);
        s.Field("maxValue", &DataRewardTransportation::maxValue);
    });
const bool registeredMap = engine::RegisterStruct<TransportationModeDataMap>(
    "TransportationModeDataMap", [](engine::StructBuilder<TransportationModeDataMap>& s) {
        s.Field("level", &TransportationModeDataMap::level);
        s.Field("maxTime", &TransportationModeDataMap::maxTime);
        s.Field("xEndpoint", &TransportationModeDataMap::xEndpoint);
        s.Field("timeTurn", &TransportationModeDataMap::timeTurn);
        s.Field("amountBombMinTurn", &TransportationModeDataMap::amountBombMinTurn);
        s.Field("amountBombMaxTurn", &TransportationModeDataMap::amountBombMaxTurn);
        s.Field("dataRewardTransportations", &TransportationModeDataMap::dataRewardTransportations);
    });
} // namespace

#pragma once
// The tuning of one transport difficulty, set in the scene: time allowed, where the end point is, how
// often and how many bombs fall, and the stock rewards of an arrival.
#include "GameScripts/GameManager/VanChuyenLevel.h"
#include "GameScripts/GamePlay/Transportation/DataRewardTransportation.h"

#include <cstdint>
#include <string>
#include <vector>

struct TransportationModeDataMap {
    VanChuyenLevel level{};
    float maxTime = 0;   // seconds
    float xEndpoint = 0; // world x
    float timeTurn = 0;  // seconds between drops
    std::int32_t amountBombMinTurn = 0;
    std::int32_t amountBombMaxTurn = 0; // bombs per drop, both bounds included
    std::vector<DataRewardTransportation> dataRewardTransportations;

    // Draws every reward (minValue to maxValue - 1), adds each to the stock stored under its item's
    // name and returns the drawn rows in order.
    std::vector<DataRewardTransportation> GetRewardRandom();

    // Removes, with one error each naming `where`, the reward rows that cannot be paid: an upper
    // bound below the lower one, or an item that is not a stock item.
    void RefuseBadRewards(const std::string& where);
    // A drop pattern needs amountBombMaxTurn >= amountBombMinTurn (its step divides by the spread).
    bool BombCountsUsable() const { return amountBombMaxTurn >= amountBombMinTurn; }
};

#pragma once
// One reward row of a gift box: the stored integer key that receives it (normally a stock key),
// the name shown, and the amount's range, lower bound included, upper bound excluded.
#include <cstdint>
#include <string>

struct GiftItemType {
    std::string key;
    std::string name;
    std::int32_t minvalue = 0;
    std::int32_t maxValue = 0;

    // A fresh draw in [minvalue, maxValue); equal (or reversed) bounds give minvalue.
    std::int32_t Value() const;
};

#pragma once
// Transport difficulty, kept in GMController's level while the mode is 3. There is no 0: a
// value-initialised VanChuyenLevel is not a difficulty.
#include <cstdint>

enum class VanChuyenLevel : std::int32_t {
    Rookie = 1,
    LevelRage = 2,
    Peak = 3,
    Unstoppable = 4,
};

#pragma once
// Number texts shown for balances, stock and counters.
#include <string>

namespace NumberUtils {

// Plain decimal digits, a leading minus for negatives, no group separators (the name is historical),
// the same on every locale.
std::string NumberWithCommas(int number);

} // namespace NumberUtils

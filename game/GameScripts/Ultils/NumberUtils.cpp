#include "GameScripts/Ultils/NumberUtils.h"

#include <charconv>

namespace NumberUtils {

std::string NumberWithCommas(int number) {
    // to_chars never consults the locale, unlike stream formatting.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

} // namespace NumberUtils

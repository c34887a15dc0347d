/*
 * Maps stock item values to their names and tells real stock items from other values.
 */
#include "GameScripts/GameManager/WeaponType.h"

#include <array>

namespace {

// Indexed by enum value, so the order must match WeaponType: 5 gives "AAACount".
constexpr std::array<std::string_view, 12> NAMES = {
    "None",      "Sam2Count", "Sam2Bullet", "AAACount100mm", "AAABullet100mm", "AAACount",
    "AAABullet", "DShKCount", "DShKBullet", "Mig21Count",    "RocketAAM",      "Bullet23mm",
};

} // namespace

std::string_view WeaponTypeName(WeaponType type) {
    const auto index = static_cast<std::int32_t>(type);
    if (index < 0 || index >= static_cast<std::int32_t>(NAMES.size())) return {};
    return NAMES[static_cast<std::size_t>(index)];
}

// A range test: it needs the stock values to stay contiguous, 1 to 11.
bool IsStockItem(WeaponType type) {
    const auto index = static_cast<std::int32_t>(type);
    return index >= static_cast<std::int32_t>(WeaponType::Sam2Count) &&
           index <= static_cast<std::int32_t>(WeaponType::Bullet23mm);
}

#pragma once
// The stock items. Every member but None is named exactly like the stored key of its stock, and the
// transport reward stores under that name.
#include <cstdint>
#include <string_view>

enum class WeaponType : std::int32_t {
    None = 0,
    Sam2Count = 1,
    Sam2Bullet = 2,
    AAACount100mm = 3,
    AAABullet100mm = 4,
    AAACount = 5,
    AAABullet = 6,
    DShKCount = 7,
    DShKBullet = 8,
    Mig21Count = 9,
    RocketAAM = 10,
    Bullet23mm = 11,
};

// The member's name ("None" for None); empty for a value outside the enumeration, which scene data
// can hold.
std::string_view WeaponTypeName(WeaponType type);

// True for the eleven stock items, whose name is a stock key. None and unknown values are not: storing
// a reward under their name would put it where no one reads it.
bool IsStockItem(WeaponType type);

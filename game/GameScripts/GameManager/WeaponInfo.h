#pragma once
// Prices of the weapon collection, in points of the balance. Guns and launchers come one unit per
// purchase; ammunition and MiG-21s come in packs of the "Per" size.
#include <optional>
#include <string_view>

namespace WeaponInfo {

namespace Cost {
inline constexpr int AAA_Cost = 300;
inline constexpr int DShK_Cost = 200;
inline constexpr int Sam_Cost = 450;
inline constexpr int AAABullet_Cost = 55;
inline constexpr int AAABulletPer_Cost = 50;
inline constexpr int DShKBullet_Cost = 55;
inline constexpr int DShKBulletPer_Cost = 150;
inline constexpr int SamBullet_Cost = 300;
inline constexpr int SamBulletPer_Cost = 4;
inline constexpr int Mig21_Cost = 1300;
inline constexpr int Mig21Per_Cost = 2;
inline constexpr int RocketAAM_Cost = 270;
inline constexpr int RocketAAMPer_Cost = 6;
inline constexpr int Bullet23mm_Cost = 55;
inline constexpr int Bullet23mmPer_Cost = 100;
inline constexpr int Bullet100mmPer_Cost = 40;
inline constexpr int Bullet100_Cost = 65;
inline constexpr int AAA100mm_Cost = 350;
} // namespace Cost

// One step of a shop row: what it costs and how many units it adds.
struct ShopPrice {
    int price = 0;
    int unitsPerStep = 1;
};

// Row of the price table picked by a shop item's name (scene data). The names are price names, not
// stock keys ("Sam", "SamBullet"), matched exactly and case-sensitively; an unknown name has no row.
constexpr std::optional<ShopPrice> FindShopPrice(std::string_view shopItemName) {
    struct Row {
        std::string_view name;
        ShopPrice price;
    };
    constexpr Row ROWS[] = {
        {"AAA", {Cost::AAA_Cost, 1}},
        {"AAA100mm", {Cost::AAA100mm_Cost, 1}},
        {"DShK", {Cost::DShK_Cost, 1}},
        {"Sam", {Cost::Sam_Cost, 1}},
        {"AAABullet", {Cost::AAABullet_Cost, Cost::AAABulletPer_Cost}},
        {"AAABullet100mm", {Cost::Bullet100_Cost, Cost::Bullet100mmPer_Cost}},
        {"DShKBullet", {Cost::DShKBullet_Cost, Cost::DShKBulletPer_Cost}},
        {"Bullet23mm", {Cost::Bullet23mm_Cost, Cost::Bullet23mmPer_Cost}},
        {"SamBullet", {Cost::SamBullet_Cost, Cost::SamBulletPer_Cost}},
        {"RocketAAM", {Cost::RocketAAM_Cost, Cost::RocketAAMPer_Cost}},
        {"Mig21Count", {Cost::Mig21_Cost, Cost::Mig21Per_Cost}},
    };
    for (const Row& row : ROWS) {
        if (row.name == shopItemName) return row.price;
    }
    return std::nullopt;
}

} // namespace WeaponInfo

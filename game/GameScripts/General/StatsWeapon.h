#pragma once
// Tuning of one ground weapon, embedded as `stats` in the weapon and set by scene or template data.
// Nothing has a default: a field the data leaves out stays zero or empty.
#include <cstdint>
#include <string>

namespace Stats {

struct StatsWeapon {
    // Statistics counter raised by 1 each time a weapon of this kind is destroyed.
    std::string keyWeaponCrashed;
    // "DShK", "Artillery" or "Artillery100mm" pick the controls; anything else gets aim controls only.
    std::string nameWeapon;
    // Stock key of the weapon itself: deploy test, and the unit spent when it is destroyed.
    std::string keyWeapon;
    // Stock key of its ammunition: one unit per shot.
    std::string keyWeaponBallistic;
    float attackSpeed = 0;        // seconds between shots of a firing loop or burst
    float shootAngleHighest = 0;  // degrees, barrel z angle, 0..360
    float shootAngleLowest = 0;   // degrees
    float spinSpeed = 0;          // degrees per second at full aim input
    float isMove = 0;             // unused
    float moveSpeed = 0;          // world units per second at full travel input
    std::int32_t healthPoint = 0; // unused
    std::int32_t bulletsPerShot = 0;
    float cooldown = 0; // seconds, attack button cool-down
};

} // namespace Stats

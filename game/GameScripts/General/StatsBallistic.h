#pragma once
// Tuning of one projectile kind, embedded as `stats` in the projectile and set by template data.
// Nothing has a default: a field the data leaves out stays zero or empty.
#include <cstdint>
#include <string>

namespace Stats {

struct StatsBallistic {
    // Statistics counter raised by 1 at the first activation of each projectile object.
    std::string keyBallisticUsed;
    std::int32_t damage = 0; // hit points taken per hit
    float orbit = 0;         // seconds of flight before the projectile returns to its pool
    float speed = 0;         // world units per second along its own x axis
};

} // namespace Stats

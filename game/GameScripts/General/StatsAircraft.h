#pragma once
// Tuning of one aircraft, embedded as `stats` in the aircraft and set by scene or template data.
// moveSpeed and healthPoint also change while it flies. Nothing has a default.
#include <cstdint>
#include <string>

namespace Stats {

struct StatsAircraft {
    // Crash counter of this kind.
    std::string keyAircraftCrashed;
    float moveSpeed = 0;          // world units per second, current
    float orbitHeight = 0;        // unused
    std::int32_t healthPoint = 0; // remaining hit points
    std::int32_t bombPerDrop = 0;
};

} // namespace Stats

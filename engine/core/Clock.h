#pragma once
// Calendar time in UTC, for what is compared with the calendar across runs (a stored time stamp),
// never for frame timing: waits, delays and tweens count game time (World, Time). Reads the system
// clock, so it jumps when the device's clock is changed. Tests replace the source to set the date.
// Frame-loop thread only.
#include <chrono>
#include <functional>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint UtcNow();
    // Replaces the system clock by `source` until called with an empty function.
    static void SetSource(std::function<TimePoint()> source);
};

} // namespace engine

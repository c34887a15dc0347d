#include "engine/core/Clock.h"

#include <utility>

namespace engine {

namespace {
std::function<Clock::TimePoint()>& Source() {
    static std::function<Clock::TimePoint()> source;
    return source;
}
} // namespace

Clock::TimePoint Clock::UtcNow() {
    // The system clock counts Unix time, which is UTC.
    return Source() ? Source()() : std::chrono::system_clock::now();
}

void Clock::SetSource(std::function<TimePoint()> source) {
    Source() = std::move(source);
}

} // namespace engine

// Calendar time: the system's UTC by default, a test's own source while one is set.
#include "engine/core/Clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono;

// Each call to UtcNow reads the source once, and nothing is cached between calls.
TEST(Clock, FollowsTheSystemClockUntilASourceIsSet) {
    const auto before = system_clock::now();
    const auto read = engine::Clock::UtcNow();
    const auto after = system_clock::now();
    // The outer readings bracket the call, so a stale value or another epoch would fall outside
    // them.
    EXPECT_LE(before, read);
    EXPECT_LE(read, after);

    const engine::Clock::TimePoint fixed = sys_days{2026y / March / 7} + 13h + 5min + 9s;
    int reads = 0;
    engine::Clock::SetSource([&] {
        ++reads;
        return fixed;
    });
    EXPECT_EQ(engine::Clock::UtcNow(), fixed);
    EXPECT_EQ(engine::Clock::UtcNow(), fixed);
    EXPECT_EQ(reads, 2);

    // An empty function puts the system clock back. The source captures this test's locals by
    // reference, so it must be gone before the test returns.
    engine::Clock::SetSource({});
    const auto restored = engine::Clock::UtcNow();
    EXPECT_GE(restored, after);
    EXPECT_EQ(reads, 2);
}

} // namespace

// Gameplay draws: the ends of each range, scripted draws, seeding.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Makes each draw return the same unit value for one scope. The destructor hands over an empty
// function, so the seeded test below draws from the generator again.
struct ScriptedSource {
    explicit ScriptedSource(double u) {
        engine::Random::SetSource([u] { return u; });
    }
    ~ScriptedSource() { engine::Random::SetSource({}); }
};

struct IntCase {
    double unit;
    int min, max, expected;
};

TEST(Random, IntRangeExcludesTheUpperEnd) {
    // The result is min plus the whole part of unit times width: 0.34 in [0, 3) gives 1.02, so 1,
    // and 0.5 in [-4, 4) gives -4 + 4 = 0. An empty or reversed range returns min, and so does a
    // NaN draw.
    const IntCase cases[] = {
        {0.0, 0, 3, 0},  {0.34, 0, 3, 1}, {0.999999, 0, 3, 2},
        {1.0, 0, 3, 2}, // 1 is clamped below 1
        {-0.5, 0, 3, 0}, {0.5, 5, 5, 5},  {0.5, 5, 2, 5},
        {0.5, -4, 4, 0}, {0.75, 0, 2, 1}, {std::numeric_limits<double>::quiet_NaN(), 1, 3, 1},
    };
    for (const auto& c : cases) {
        ScriptedSource s(c.unit);
        EXPECT_EQ(engine::Random::Range(c.min, c.max), c.expected)
            << c.unit << " in [" << c.min << ", " << c.max << ")";
    }
}

TEST(Random, FloatRangeIncludesBothEndsAndSwapsReversedBounds) {
    {
        ScriptedSource s(0.0);
        EXPECT_FLOAT_EQ(engine::Random::Range(13.0f, 17.0f), 13.0f);
    }
    {
        ScriptedSource s(0.5);
        EXPECT_FLOAT_EQ(engine::Random::Range(13.0f, 17.0f), 15.0f);
        EXPECT_FLOAT_EQ(engine::Random::Range(17.0f, 13.0f), 15.0f);
        EXPECT_FLOAT_EQ(engine::Random::value(), 0.5f);
    }
}

TEST(Random, SeededGeneratorRepeatsAndStaysInRange) {
    engine::Random::InitState(1234);
    std::vector<float> first;
    for (int i = 0; i < 200; ++i)
        first.push_back(engine::Random::Range(3.0f, 7.0f));
    // The same seed restarts the sequence, so the second run must match exactly, not just closely.
    engine::Random::InitState(1234);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 200; ++i) {
        const float v = engine::Random::Range(3.0f, 7.0f);
        EXPECT_EQ(v, first[i]);
        EXPECT_GE(v, 3.0f);
        EXPECT_LE(v, 7.0f);
        // Below 4 and above 6 are the outer quarters of the range; a generator stuck near one
        // value would miss one of them.
        sawLow = sawLow || v < 4.0f;
        sawHigh = sawHigh || v > 6.0f;
    }
    EXPECT_TRUE(sawLow && sawHigh) << "draws should spread over the range";
    // An even spread puts about 1000 draws in each slot, so 800 leaves room for chance. The draw
    // is used as an index and must stay below 3.
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i)
        ++counts[engine::Random::Range(0, 3)];
    for (int c : counts)
        EXPECT_GT(c, 800);
}

} // namespace

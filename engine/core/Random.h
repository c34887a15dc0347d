#pragma once
// Uniform draws for gameplay: spawn choices, waits, bursts. Not for keys or ids (engine/crypto has
// the system's source for those). One generator for the frame-loop thread, seeded from the clock at
// first use; tests may seed it or replace its unit draws with a script of their own.
#include <cstdint>
#include <functional>

namespace engine {

class Random {
public:
    // A real number from min to max, both included; max < min swaps them.
    static float Range(float minInclusive, float maxInclusive);
    // An integer from min to max - 1; max <= min gives min.
    static int Range(int minInclusive, int maxExclusive);
    // A real number from 0 to 1.
    static float value();

    static void InitState(std::uint32_t seed);
    // Replaces the generator by `unit` (values from 0 to below 1) until called with an empty function.
    // A value outside [0, 1) is clamped into it.
    static void SetSource(std::function<double()> unit);
};

} // namespace engine

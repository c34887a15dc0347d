/*
 * Every draw goes through Unit, which takes a number from the installed source or else from the
 * generator, and the public methods scale it to their range. Both live in one function-local state
 * without a lock, so calls must stay on one thread.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <utility>

namespace engine {

namespace {

struct State {
    std::mt19937 generator{
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    std::function<double()> source;
};

State& Current() {
    static State state;
    return state;
}

// A draw from [0, 1).
double Unit() {
    State& s = Current();
    double u = s.source ? s.source() : std::generate_canonical<double, 32>(s.generator);
    // Written as a negation because every comparison with NaN is false.
    if (!(u >= 0.0)) u = 0.0; // NaN too
    if (u >= 1.0) u = std::nextafter(1.0, 0.0);
    return u;
}

} // namespace

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    const double u = Unit();
    // Computed in double so that the width of a large range can't overflow float. Rounding back to
    // float is what can make the upper bound itself come out.
    return static_cast<float>(minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // In double, since the width of a range such as INT_MIN to INT_MAX doesn't fit an int. For
    // Range(0, 3), a draw of 0.5 gives 1.5, floored to 1.
    const double span = static_cast<double>(maxExclusive) - minInclusive;
    const auto step = static_cast<long long>(std::floor(Unit() * span));
    return static_cast<int>(
        std::min<long long>(minInclusive + step, static_cast<long long>(maxExclusive) - 1));
}

float Random::value() {
    return static_cast<float>(Unit());
}

void Random::InitState(std::uint32_t seed) {
    // Has no effect on draws while a source is installed, as the generator is then not consulted.
    Current().generator.seed(seed);
}

void Random::SetSource(std::function<double()> unit) {
    Current().source = std::move(unit);
}

} // namespace engine

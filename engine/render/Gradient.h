#pragma once
// Colour over a 0..1 parameter (particle age, trail length): keys linearly interpolated, ends held.
// Scene data: {"keys": [{"time": 0, "color": "#ffffffff"}, {"time": 1, "color": [1, 1, 1, 0]}]}.
#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct GradientKey {
    float time = 0;
    Color color;
};

struct Gradient {
    std::vector<GradientKey> keys; // by time; empty evaluates to white

    Color Evaluate(float t) const;
    static Gradient Constant(Color c) { return {{{0, c}}}; }
    static Gradient Linear(Color from, Color to) { return {{{0, from}, {1, to}}}; }
};

} // namespace engine

#pragma once
// A value over a 0..1 parameter (trail width, particle size over life): keys linearly interpolated,
// ends held. Scene data: {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}.
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
};

struct Curve {
    std::vector<CurveKey> keys; // by time; empty evaluates to 1

    float Evaluate(float t) const;
    static Curve Constant(float v) { return {{{0, v}}}; }
    static Curve Linear(float from, float to) { return {{{0, from}, {1, to}}}; }
};

} // namespace engine

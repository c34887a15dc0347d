/*
 * Evaluates the easing curves in closed form and converts between curve identifiers and their
 * names. EaseValue settles the two end points first, then picks a formula; the bounce and elastic
 * families go through local helpers, and their InOut forms join two half-size curves at t = 0.5.
 * The lookups share one name table indexed by the enum's numeric value. Nothing here keeps state,
 * so a result depends on the arguments alone.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Math.h"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

// Four parabolas of equal steepness, each arc after the first being shorter and shallower. Because
// n is d squared, the first arc reaches exactly 1 at t = 1/d. For t = 0.5 the second arc applies:
// t becomes about -0.0455, n * t * t is about 0.0156, and the result is about 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        // Moves the arc's lowest point to t = 0; 1.5/d is the middle of the range 1/d to 2/d. The
        // added 0.75 is the height of that low point, so the arc meets its neighbours at 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The phase shift s makes the sine equal -1/a at t = 1, so the curve ends at 1 for any amplitude.
// An amplitude below 1 is raised to 1, since asin(1 / a) has no real value there; p / 4 is what
// the general formula gives for a = 1.
float InElastic(float t, float a, float p) {
    float s;
    if (a < 1) {
        a = 1;
        s = p / 4;
    } else {
        s = p / (2 * PI) * std::asin(1 / a);
    }
    t -= 1;
    return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * (2 * PI) / p));
}

// Same phase shift as InElastic, with the oscillation decaying instead of growing: at t = 0 the
// product is -1, which the final + 1 brings to 0.
float OutElastic(float t, float a, float p) {
    float s;
    if (a < 1) {
        a = 1;
        s = p / 4;
    } else {
        s = p / (2 * PI) * std::asin(1 / a);
    }
    return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * PI) / p) + 1;
}

// Order must match enum Ease exactly, because the index is cast to and from the enum. A curve
// added to one has to be added at the same place in the other.
constexpr const char* NAMES[] = {
    "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce",
};

} // namespace

// A NaN progress also yields 0, because the first test is written as a negated comparison.
float EaseValue(Ease ease, float t, float s, float period) {
    // End points are pinned: float round-off in the closed forms must never leave a tween short.
    if (!(t > 0)) return 0;
    if (t >= 1) return 1;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * PI / 2);
    case Ease::OutSine:
        return std::sin(t * PI / 2);
    case Ease::InOutSine:
        return -0.5f * (std::cos(PI * t) - 1);
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2);
    case Ease::InOutQuad:
        return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f) return 4 * t * t * t;
        float u = 2 * t - 2;
        return 0.5f * u * u * u + 1;
    }
    case Ease::InQuart:
        return t * t * t * t;
    case Ease::OutQuart: {
        float u = t - 1;
        return 1 - u * u * u * u;
    }
    case Ease::InOutQuart: {
        if (t < 0.5f) return 8 * t * t * t * t;
        float u = t - 1;
        return 1 - 8 * u * u * u * u;
    }
    case Ease::InQuint:
        return t * t * t * t * t;
    case Ease::OutQuint: {
        float u = t - 1;
        return u * u * u * u * u + 1;
    }
    case Ease::InOutQuint: {
        if (t < 0.5f) return 16 * t * t * t * t * t;
        float u = 2 * t - 2;
        return 0.5f * u * u * u * u * u + 1;
    }
    // The formula alone gives 2^-10, about 0.001, at t = 0; only the pinned end point makes the
    // start exact.
    case Ease::InExpo:
        return std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
        return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: {
        float u = t - 1;
        return std::sqrt(1 - u * u);
    }
    case Ease::InOutCirc: {
        if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
        float u = 2 * t - 2;
        return 0.5f * (std::sqrt(1 - u * u) + 1);
    }
    // Stays below 0 until t = s / (s + 1), about 0.63 for the default overshoot.
    case Ease::InBack:
        return t * t * ((s + 1) * t - s);
    case Ease::OutBack: {
        float u = t - 1;
        return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
        // Each half is drawn at half height, so the overshoot is enlarged to stay noticeable. Both
        // halves give 0.5 at u = 1, whatever k is.
        float k = s * 1.525f;
        float u = t * 2;
        if (u < 1) return 0.5f * (u * u * ((k + 1) * u - k));
        u -= 2;
        return 0.5f * (u * u * ((k + 1) * u + k) + 2);
    }
    case Ease::InElastic:
        return InElastic(t, s, period > 0 ? period : 0.3f);
    case Ease::OutElastic:
        return OutElastic(t, s, period > 0 ? period : 0.3f);
    case Ease::InOutElastic: {
        float p = period > 0 ? period : 0.45f;
        return t < 0.5f ? 0.5f * InElastic(t * 2, s, p) : 0.5f * OutElastic(t * 2 - 1, s, p) + 0.5f;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    // Reached only by a value outside the enum, which then behaves as Linear; EaseName falls back
    // the same way.
    return t;
}

// Exact, case-sensitive match. On failure `out` is left untouched, so a caller can preset a
// default.
bool EaseFromName(const char* name, Ease& out) {
    if (!name) return false;
    for (size_t i = 0; i < std::size(NAMES); ++i)
        if (std::strcmp(NAMES[i], name) == 0) {
            out = static_cast<Ease>(i);
            return true;
        }
    return false;
}

const char* EaseName(Ease ease) {
    auto i = static_cast<size_t>(ease);
    return i < std::size(NAMES) ? NAMES[i] : "Linear";
}

} // namespace engine

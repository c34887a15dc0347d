/*
 * Evaluates colour gradients and number curves through one shared key search, to which each passes
 * its value field, its blend function and its result for an empty key list. The key types are
 * registered here too, by field name.
 */
#include "engine/render/Gradient.h"

#include "engine/core/Reflection.h"
#include "engine/render/Curve.h"

namespace engine {

namespace {
// Keys may come unsorted from data; the search below assumes neither order nor count.
template <class Key, class Value, class Lerp>
Value EvaluateKeys(const std::vector<Key>& keys, float t, Value empty, Value Key::*field, Lerp lerp) {
    if (keys.empty()) return empty;
    const Key* lo = nullptr;
    const Key* hi = nullptr;
    for (const Key& k : keys) {
        // One pass finds the latest key at or before t and the earliest at or after it. With keys
        // 0 -> 1 and 1 -> 0, t = 0.25 lies a quarter of the way and a curve gives 0.75.
        if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
        if (k.time >= t && (!hi || k.time < hi->time)) hi = &k;
    }
    // A missing neighbour means t lies outside the keys, so the nearest end is held.
    if (!lo) return hi->*field;
    if (!hi) return lo->*field;
    // Avoids dividing by zero when t hits a key exactly. Of two keys at the same time the one
    // listed last wins there, which allows a sudden step.
    if (hi->time - lo->time < 1e-6f) return lo->*field;
    return lerp(lo->*field, hi->*field, (t - lo->time) / (hi->time - lo->time));
}

const bool registered = [] {
    RegisterStruct<GradientKey>("GradientKey", [](StructBuilder<GradientKey>& s) {
        s.Field("time", &GradientKey::time);
        s.Field("color", &GradientKey::color);
    });
    RegisterStruct<Gradient>("Gradient",
                             [](StructBuilder<Gradient>& s) { s.Field("keys", &Gradient::keys); });
    RegisterStruct<CurveKey>("CurveKey", [](StructBuilder<CurveKey>& s) {
        s.Field("time", &CurveKey::time);
        s.Field("value", &CurveKey::value);
    });
    RegisterStruct<Curve>("Curve", [](StructBuilder<Curve>& s) { s.Field("keys", &Curve::keys); });
    return true;
}();
} // namespace

Color Gradient::Evaluate(float t) const {
    return EvaluateKeys(keys, t, Color::White(), &GradientKey::color,
                        [](Color a, Color b, float u) { return Color::Lerp(a, b, u); });
}

float Curve::Evaluate(float t) const {
    return EvaluateKeys(keys, t, 1.0f, &CurveKey::value,
                        [](float a, float b, float u) { return a + (b - a) * u; });
}

} // namespace engine

#pragma once
// Easing curves: maps a tween's linear progress t in [0, 1] to the eased progress. Every curve
// returns exactly 0 at t = 0 and exactly 1 at t = 1, so a finished tween lands on its end value;
// Back and Elastic overshoot in between.
#include <functional>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr float EASE_DEFAULT_OVERSHOOT = 1.70158f;

// `overshootOrAmplitude` is the overshoot of the Back family and the amplitude of the Elastic family
// (values below 1 count as 1 there); `period` is the Elastic period, 0 for the usual 0.3 (0.45 InOut).
float EaseValue(Ease ease, float t, float overshootOrAmplitude = EASE_DEFAULT_OVERSHOOT, float period = 0);

// Name as written in data ("OutQuad"); false for unknown names.
bool EaseFromName(const char* name, Ease& out);
const char* EaseName(Ease ease);

} // namespace engine

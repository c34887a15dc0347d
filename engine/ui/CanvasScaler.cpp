/*
 * Derives one scale from the screen size and the settings, without keeping any state; unusable
 * sizes fall back to 1.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/Reflection.h"

#include <cmath>

namespace engine::ui {

namespace {
const bool registered = RegisterType<CanvasScaler>("CanvasScaler", [](TypeBuilder<CanvasScaler>& t) {
    t.Base<Behaviour>();
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    t.Field("scaleFactor", &CanvasScaler::scaleFactor);
    t.Field("referenceResolution", &CanvasScaler::referenceResolution);
    t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
});
} // namespace

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    // Also keeps zeros out of the divisions and logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float w = screen.x / referenceResolution.x;
    const float h = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
        // On a 3840x1080 screen with the default reference, w is 2 and h is 1: Expand gives 1 and
        // Shrink gives 2.
        return std::min(w, h);
    case ScreenMatchMode::Shrink:
        return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    const float m = Mathf::Clamp01(matchWidthOrHeight);
    // With w 2, h 0.5 and m 0.5 the logs 1 and -1 cancel to a scale of 1, where a plain average
    // would give 1.25.
    return std::exp2(std::log2(w) * (1 - m) + std::log2(h) * m);
}

} // namespace engine::ui

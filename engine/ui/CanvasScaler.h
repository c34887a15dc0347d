#pragma once
// CanvasScaler: how big a canvas unit is on the screen. ScaleWithScreenSize lays the UI out for a
// reference resolution and scales it to the screen: by width, by height, or between them
// (matchWidthOrHeight 0 = width, 1 = height, blended in log space so halving and doubling balance).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1; // ConstantPixelSize
    Vector2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;

    // Canvas units to pixels for a screen of `screen` pixels.
    float ComputeScaleFactor(Vector2 screen) const;
};

} // namespace engine::ui

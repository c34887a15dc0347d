#pragma once
// Tween shortcuts for UI objects (see engine/tween/Tweens.h for the rules): each targets the
// component it changes, so it is dropped when that dies and DOKill(component) stops it.
#include "engine/tween/Tweens.h"

namespace engine::ui {
class CanvasGroup;
class Graphic;
class RectTransform;
} // namespace engine::ui

namespace engine {

Tween DOFade(ui::CanvasGroup& group, float endAlpha, float duration);
Tween DOFade(ui::Graphic& graphic, float endAlpha, float duration);
Tween DOColor(ui::Graphic& graphic, Color endValue, float duration);
Tween DOAnchorPos(ui::RectTransform& rect, Vector2 endValue, float duration);
Tween DOSizeDelta(ui::RectTransform& rect, Vector2 endValue, float duration);
Tween DOPunchAnchorPos(ui::RectTransform& rect, Vector2 punch, float duration, int vibrato = 10,
                       float elasticity = 1);

} // namespace engine

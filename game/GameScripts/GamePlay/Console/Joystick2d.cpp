/*
 * Turns drag deltas into a clamped knob position, which Direction reads back directly, so the knob
 * itself is the stick's only stored value. The pointer events keep isDrag, and OnHandleReturn
 * leaves the knob alone while it is set.
 */
#include "GameScripts/GamePlay/Console/Joystick2d.h"

#include "engine/core/World.h"

#include <algorithm>

float Joystick2d::Direction() const {
    engine::ui::RectTransform* knob = handle.Get();
    return knob ? knob->anchoredPosition().x : 0.0f;
}

void Joystick2d::Start() {
    isDrag = false;
}

void Joystick2d::OnPointerDown(engine::ui::PointerEventData&) {
    isDrag = true;
}

void Joystick2d::OnPointerUp(engine::ui::PointerEventData&) {
    isDrag = false;
}

void Joystick2d::OnDrag(engine::ui::PointerEventData& e) {
    if (isVertical) MoveBy(e.delta.y);
    if (isHorizontal) MoveBy(e.delta.x);
}

void Joystick2d::MoveBy(float d) {
    engine::ui::RectTransform* knob = handle.Get();
    if (!knob) return;
    float lo = tfLimitL ? tfLimitL->anchoredPosition().x : 0.0f;
    float hi = tfLimitR ? tfLimitR->anchoredPosition().x : 0.0f;
    // Limits set the wrong way round still bound the knob.
    if (lo > hi) std::swap(lo, hi);
    // A missing mark counts as 0. With marks at -80 and 80, a knob at 70 dragged by 25 stops at
    // 80; y is forced to 0.
    knob->SetAnchoredPosition({std::clamp(knob->anchoredPosition().x + d, lo, hi), 0});
}

void Joystick2d::OnHandleReturn() {
    engine::ui::RectTransform* knob = handle.Get();
    if (!knob || !isResetPosition || isDrag) return;
    // A step of 0.02 s gives t = 0.18, so a knob at 50 moves to 41. The cap of 1 keeps a long step
    // from overshooting the centre.
    const float t = std::clamp(RETURN_RATE * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    const engine::Vector2 p = knob->anchoredPosition();
    knob->SetAnchoredPosition({p.x - p.x * t, p.y - p.y * t});
}

namespace {
const bool registered =
    engine::RegisterType<Joystick2d>("Joystick2d", [](engine::TypeBuilder<Joystick2d>& t) {
        t.Base<engine::Behaviour>();
        t.Field("tfLimitL", &Joystick2d::tfLimitL);
        t.Field("tfLimitR", &Joystick2d::tfLimitR);
        t.Field("handle", &Joystick2d::handle);
        t.Field("isResetPosition", &Joystick2d::isResetPosition);
        t.Field("isVertical", &Joystick2d::isVertical);
        t.Field("isHorizontal", &Joystick2d::isHorizontal);
        t.Method("OnHandleReturn", &Joystick2d::OnHandleReturn);
    });
} // namespace

/*
 * Turns pointer events on the panel into moves of the radar pointer and into the hold flag on its
 * RocketGuildPoint. Other classes reach the pointer and the limits through `instance`: Sam for
 * aiming and guide points, RocketGuildPoint for its stop line.
 */
#include "GameScripts/GamePlay/Weapon/Sam2DragControl.h"

#include "GameScripts/GamePlay/Weapon/RocketGuildPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

engine::Ref<Sam2DragControl> Sam2DragControl::instance;

namespace {
// Below the lower limit takes the lower one, else above the upper takes the upper one.
float ClampLimit(float v, float lower, float upper) {
    if (v < lower) return lower;
    if (v > upper) return upper;
    return v;
}
} // namespace

void Sam2DragControl::Awake() {
    if (!instance) instance = this;
}

void Sam2DragControl::OnDrag(engine::ui::PointerEventData& eventData) {
    engine::Transform* pointer = pointer_Radar.Get();
    if (!pointer) return;
    engine::Vector3 p = pointer->position();
    // Each event adds to the current position, so drift made between events is kept. With speed
    // 0.02, a delta of 50 takes x from 3 to 4, or to 3.5 if that is the right limit.
    float x = ClampLimit(p.x + speed * eventData.delta.x, xleft_limit, xright_limit);
    float y = ClampLimit(p.y + speed * eventData.delta.y, ybottom_limit, ytop_limit);
    pointer->SetPosition({x, y, 0});
}

void Sam2DragControl::OnPointerDown(engine::ui::PointerEventData&) {
    SetHeld(true);
}

void Sam2DragControl::OnPointerUp(engine::ui::PointerEventData&) {
    SetHeld(false);
}

void Sam2DragControl::SetHeld(bool held) {
    engine::Transform* pointer = pointer_Radar.Get();
    if (!pointer) return;
    // A pointer without a RocketGuildPoint can still be dragged; there is just no drift to hold.
    if (auto* point = pointer->GetComponent<RocketGuildPoint>()) point->isOnDrag = held;
}

namespace {
const bool registered =
    engine::RegisterType<Sam2DragControl>("Sam2DragControl", [](engine::TypeBuilder<Sam2DragControl>& t) {
        t.Base<engine::Behaviour>();
        t.Field("pointer_Radar", &Sam2DragControl::pointer_Radar);
        t.Field("xleft_limit", &Sam2DragControl::xleft_limit);
        t.Field("xright_limit", &Sam2DragControl::xright_limit);
        t.Field("ytop_limit", &Sam2DragControl::ytop_limit);
        t.Field("ybottom_limit", &Sam2DragControl::ybottom_limit);
        t.Field("speed", &Sam2DragControl::speed);
    });
} // namespace

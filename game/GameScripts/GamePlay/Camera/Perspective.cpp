/*
 * Keeps nothing between drag events: each one adds its own shift to the target's current x and y
 * and leaves z alone.
 */
#include "GameScripts/GamePlay/Camera/Perspective.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

void Perspective::OnDrag(engine::ui::PointerEventData& eventData) {
    engine::GameObject* target = cam.Get();
    if (!target) return;
    // At speed 2 and a 0.02 s frame the step is 0.04, so a drag of 50 to the right moves the
    // target 2 to the left.
    float step = engine::Time::deltaTime() * speed;
    engine::Vector3 p = target->transform().position();
    target->transform().SetPosition({p.x - eventData.delta.x * step, p.y - eventData.delta.y * step, p.z});
}

namespace {
const bool registered =
    engine::RegisterType<Perspective>("Perspective", [](engine::TypeBuilder<Perspective>& t) {
        t.Base<engine::Behaviour>();
        t.Field("speed", &Perspective::speed);
        t.Field("cam", &Perspective::cam);
    });
} // namespace

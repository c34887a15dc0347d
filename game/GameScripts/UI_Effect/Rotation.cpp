/*
 * Registers the component with its editable speed and adds a small turn on each update.
 */
#include "GameScripts/UI_Effect/Rotation.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

const bool registered = engine::RegisterType<Rotation>("Rotation", [](engine::TypeBuilder<Rotation>& t) {
    t.Base<engine::Behaviour>();
    t.Field("speed", &Rotation::speed);
});

} // namespace

void Rotation::Update() {
    // At speed 90, a frame of 0.02 seconds turns 1.8 degrees.
    transform().Rotate(speed * engine::Time::deltaTime());
}

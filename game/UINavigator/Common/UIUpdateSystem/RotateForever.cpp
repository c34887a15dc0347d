/*
 * Turns the object by an amount scaled with frame time, so the rate does not depend on the frame
 * rate: 180 at 60 frames per second is 3 degrees a frame.
 */
#include "UINavigator/Common/UIUpdateSystem/RotateForever.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace TesmarGames::Core::UINavigator {

void RotateForever::OnUpdate() {
    transform().Rotate(speed * engine::Time::deltaTime());
}

namespace {
const bool registered =
    engine::RegisterType<RotateForever>("RotateForever", [](engine::TypeBuilder<RotateForever>& t) {
        t.Base<UIUpdateComp>();
        t.Field("speed", &RotateForever::speed);
    });
} // namespace

} // namespace TesmarGames::Core::UINavigator

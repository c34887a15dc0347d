/*
 * Copies the radar camera's rotation each frame into opposite local turns of ring and labels.
 */
#include "GameScripts/GamePlay/Camera/DirectionRadar.h"

#include "engine/core/Reflection.h"

void DirectionRadar::Update() {
    engine::Transform* cam = camRadar.Get();
    if (!cam) return;
    float heading = cam->rotation();
    for (const auto& label : directionText)
        if (label) label->SetLocalRotation(heading);
    // At a heading of 30 the ring stands at -30 and its labels at +30 within it, which cancels to
    // 0.
    transform().SetLocalRotation(-heading);
}

namespace {
const bool registered =
    engine::RegisterType<DirectionRadar>("DirectionRadar", [](engine::TypeBuilder<DirectionRadar>& t) {
        t.Base<engine::Behaviour>();
        t.Field("camRadar", &DirectionRadar::camRadar);
        t.Field("directionText", &DirectionRadar::directionText);
    });
} // namespace

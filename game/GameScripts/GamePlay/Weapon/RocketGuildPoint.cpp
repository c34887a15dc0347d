/*
 * Moves a radar marker a small step each frame, with the stop line read from the scene's
 * Sam2DragControl and the radar switch from WeaponManager.
 */
#include "GameScripts/GamePlay/Weapon/RocketGuildPoint.h"

#include "GameScripts/GamePlay/Controller/WeaponManager.h"
#include "GameScripts/GamePlay/Weapon/Sam2DragControl.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {
bool RadarOn() {
    // A scene without a weapon manager has no radar mode to be in.
    WeaponManager* manager = WeaponManager::instance.Get();
    return manager && manager->isRadarSam2ON;
}
} // namespace

void RocketGuildPoint::Update() {
    // Sam2DragControl::SetHeld sets isOnDrag. Guide points skip this test, so they go on drifting
    // after radar mode is switched off.
    if (isMainPoint && (isOnDrag || !RadarOn())) return;
    Sam2DragControl* area = Sam2DragControl::instance.Get();
    if (!area) return;
    // The limit is tested before the step, so the last step may end up to speed * deltaTime past
    // it.
    if (transform().position().x > area->xleft_limit)
        transform().Translate({-speed * engine::Time::deltaTime(), 0, 0}, engine::Transform::Space::Self);
}

namespace {
const bool registered =
    engine::RegisterType<RocketGuildPoint>("RocketGuildPoint", [](engine::TypeBuilder<RocketGuildPoint>& t) {
        t.Base<engine::Behaviour>();
        t.Field("speed", &RocketGuildPoint::speed);
        t.Field("isMainPoint", &RocketGuildPoint::isMainPoint);
        t.Field("isOnDrag", &RocketGuildPoint::isOnDrag);
    });
} // namespace

/*
 * Turns a body's entry into a launch request, using the gun zone's test of what is foreign so that
 * both zones pick the same targets.
 */
#include "GameScripts/GamePlay/Aircraft/RouteAAMShooter.h"

#include "GameScripts/GamePlay/Aircraft/AAMShooter.h"
#include "GameScripts/GamePlay/Aircraft/RouteMachineGunShooter.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

void RouteAAMShooter::OnTriggerEnter2D(engine::Collider2D& other) {
    // Only entry is handled, so a body that stays inside asks for no second volley until it leaves
    // and comes back.
    if (!RouteMachineGunShooter::IsForeign(other.gameObject().tag, allyTag)) return;
    if (AAMShooter* launcher = m_AAMShooter.Get()) launcher->OnFire();
}

namespace {
const bool registered =
    engine::RegisterType<RouteAAMShooter>("RouteAAMShooter", [](engine::TypeBuilder<RouteAAMShooter>& t) {
        t.Base<engine::Behaviour>();
        t.Field("m_AAMShooter", &RouteAAMShooter::m_AAMShooter);
        t.Field("allyTag", &RouteAAMShooter::allyTag);
    });
} // namespace

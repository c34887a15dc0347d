/*
 * Switches a group of guns by their isShooting flag alone; each gun's own loop does the firing, so
 * a shot comes with its next pass and not at the moment of entry.
 */
#include "GameScripts/GamePlay/Aircraft/RouteMachineGunShooter.h"

#include "GameScripts/GamePlay/Aircraft/MachineGun.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"

bool RouteMachineGunShooter::IsForeign(const std::string& tag, const std::string& allyTag) {
    // Exact, case-sensitive comparison: for allyTag "Enemy", a body tagged "Player" is foreign
    // while "Enemy" and "Neutral" are not.
    return tag != allyTag && tag != "Neutral";
}

void RouteMachineGunShooter::SetShooting(bool on) {
    for (const engine::Ref<MachineGun>& gun : m_MachineGun)
        if (MachineGun* g = gun.Get()) g->isShooting = on;
}

void RouteMachineGunShooter::OnTriggerEnter2D(engine::Collider2D& other) {
    if (IsForeign(other.gameObject().tag, allyTag)) SetShooting(true);
}

void RouteMachineGunShooter::OnTriggerExit2D(engine::Collider2D& other) {
    if (IsForeign(other.gameObject().tag, allyTag)) SetShooting(false);
}

namespace {
const bool registered = engine::RegisterType<RouteMachineGunShooter>(
    "RouteMachineGunShooter", [](engine::TypeBuilder<RouteMachineGunShooter>& t) {
        t.Base<engine::Behaviour>();
        t.Field("m_MachineGun", &RouteMachineGunShooter::m_MachineGun);
        t.Field("allyTag", &RouteMachineGunShooter::allyTag);
    });
} // namespace

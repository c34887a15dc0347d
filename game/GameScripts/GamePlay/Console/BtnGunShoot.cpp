/*
 * Passes press and release on to the bound weapon, resolving its handle anew on each event so that
 * an empty handle sends nothing; the registration exposes that handle by name.
 */
#include "GameScripts/GamePlay/Console/BtnGunShoot.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

void BtnGunShoot::OnPointerDown(engine::ui::PointerEventData&) {
    if (engine::GameObject* go = weapon.Get()) engine::SendMessage(*go, "OnAttack");
}

void BtnGunShoot::OnPointerUp(engine::ui::PointerEventData&) {
    if (engine::GameObject* go = weapon.Get()) engine::SendMessage(*go, "OnStopAttack");
}

namespace {
const bool registered =
    engine::RegisterType<BtnGunShoot>("BtnGunShoot", [](engine::TypeBuilder<BtnGunShoot>& t) {
        t.Base<engine::Behaviour>();
        t.Field("weapon", &BtnGunShoot::weapon);
    });
} // namespace

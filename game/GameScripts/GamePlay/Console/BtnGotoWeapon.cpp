#include "GameScripts/GamePlay/Console/BtnGotoWeapon.h"

#include "GameScripts/GamePlay/Camera/CameraFollow.h"
#include "GameScripts/GamePlay/Controller/WeaponManager.h"

#include "engine/core/Reflection.h"

void BtnGotoWeapon::OnPressThis() {
    // A weapon removed from the battle cannot be selected.
    if (!objFollow) return;
    // Without a battle camera the selection still works; only the glide is skipped.
    if (CameraFollow* camera = CameraFollow::instance.Get()) camera->SetFollowerInstant(objFollow.Get());
    if (WeaponManager* manager = WeaponManager::instance.Get()) {
        manager->OnChangeWeaponConsole(objFollow);
        manager->OnActiveWeaponConsoleImg(serial);
    }
}

void BtnGotoWeapon::OnPointerDown(engine::ui::PointerEventData&) {
    OnPressThis();
}

namespace {
const bool registered =
    engine::RegisterType<BtnGotoWeapon>("BtnGotoWeapon", [](engine::TypeBuilder<BtnGotoWeapon>& t) {
        t.Base<engine::Behaviour>();
        t.Field("objFollow", &BtnGotoWeapon::objFollow);
        t.Field("serial", &BtnGotoWeapon::serial);
        t.Method("OnPressThis", &BtnGotoWeapon::OnPressThis);
    });
} // namespace

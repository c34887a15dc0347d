/*
 * Feeds the stick's offset to one weapon, with `valueChange` choosing which input it drives.
 * SetWeapon looks up the Weapon component once and keeps it in m_Weapon, the only reference Update
 * and OnDisable use, so filling `weapon` alone binds nothing.
 */
#include "GameScripts/GamePlay/Console/BtnDirectional.h"

#include "GameScripts/GamePlay/Weapon/Weapon.h"

void BtnDirectional::Apply(Weapon& w, float v) const {
    if (valueChange == "shootingAngle")
        w.ChangeShootingAngleValue(v);
    else if (valueChange == "move")
        w.ChangeMoveFactorValue(v);
}

void BtnDirectional::SetWeapon(engine::Ref<engine::GameObject> wp) {
    Weapon* next = wp ? wp->GetComponent<Weapon>() : nullptr;
    // Rebinding the same weapon skips the reset, so its input is not interrupted.
    if (Weapon* previous = m_Weapon.Get(); previous && previous != next) Apply(*previous, 0);
    weapon = wp;
    m_Weapon = engine::Ref<Weapon>(next);
}

void BtnDirectional::Update() {
    Weapon* w = m_Weapon.Get();
    if (!w) return;
    const float direction = m_Joystick2d ? m_Joystick2d->Direction() : 0.0f;
    // An offset of 20 gives -0.5; without a stick the weapon receives zero input.
    Apply(*w, direction / FULL_INPUT);
}

void BtnDirectional::OnDisable() {
    if (Weapon* w = m_Weapon.Get()) Apply(*w, 0);
}

struct BtnDirectionalReflect {
    static void Build(engine::TypeBuilder<BtnDirectional>& t) {
        t.Base<engine::Behaviour>();
        t.Field("weapon", &BtnDirectional::weapon);
        t.Field("m_Joystick2d", &BtnDirectional::m_Joystick2d);
        t.Field("valueChange", &BtnDirectional::valueChange);
        t.Field("direct", &BtnDirectional::direct);
        // Calls by name reach the wrapper, which converts a general object reference first.
        t.Method("SetWeapon", &BtnDirectional::SetWeaponByObject);
    }
};

namespace {
const bool registered = engine::RegisterType<BtnDirectional>("BtnDirectional", BtnDirectionalReflect::Build);
} // namespace

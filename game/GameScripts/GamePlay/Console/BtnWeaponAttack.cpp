/*
 * Drives the attack button through one shared value, cooldown, where 0 means ready. Press and
 * message both end in Fire, which sends the attack, sets cooldown and starts CountTimeCoolDown;
 * that routine brings the value back to 0. Binding a weapon reads its cool-down length in advance,
 * so Fire needs no component lookup.
 */
#include "GameScripts/GamePlay/Console/BtnWeaponAttack.h"

#include "GameScripts/GamePlay/Weapon/Weapon.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <cmath>
#include <string>

void BtnWeaponAttack::ReadCoolDown() {
    // No weapon, or an object without a Weapon component, gives a length of 0, which never blocks
    // the button.
    Weapon* w = weapon ? weapon->GetComponent<Weapon>() : nullptr;
    cooldownWeapon = w ? w->GetCoolDown() : 0.0f;
}

void BtnWeaponAttack::ShowReady() {
    if (countdown) countdown->Cancel();
    countdown.reset();
    cooldown = 0;
    if (engine::ui::Image* img = imgCoolDown.Get()) img->fillAmount = 0;
    if (engine::ui::Text* t = txtCoolDown.Get()) t->SetText("");
}

void BtnWeaponAttack::Awake() {
    ReadCoolDown();
    cooldown = 0;
    if (engine::ui::Text* t = txtCoolDown.Get()) t->SetText("");
}

void BtnWeaponAttack::SetWeapon(engine::Ref<engine::GameObject> wp) {
    weapon = wp;
    ReadCoolDown();
    cooldown = 0;
    if (engine::ui::Text* t = txtCoolDown.Get()) t->SetText("");
}

void BtnWeaponAttack::OnEnable() {
    ShowReady();
}

void BtnWeaponAttack::OnPointerDown(engine::ui::PointerEventData&) {
    if (cooldown == 0) Fire();
}

void BtnWeaponAttack::OnFireAll() {
    if (cooldown == 0) Fire();
}

void BtnWeaponAttack::Fire() {
    if (cooldown != 0) return;
    // A weapon that is gone fires nothing and starts no cool-down.
    engine::GameObject* target = weapon.Get();
    if (!target) return;
    engine::SendMessage(*target, "OnAttack");
    // Has to be set before the task starts, because its first pass reads cooldown at once.
    cooldown = cooldownWeapon;
    if (engine::ui::Text* t = txtCoolDown.Get()) t->SetText(std::to_string(static_cast<int>(cooldownWeapon)));
    if (engine::ui::Image* img = imgCoolDown.Get()) img->fillAmount = 1;
    if (countdown) countdown->Cancel();
    countdown.emplace();
    engine::CancellationToken token = countdown->Token();
    engine::World::RunAs(this, [&] { CountTimeCoolDown(std::move(token)).Forget(); });
}

// Strips the fraction first, then counts whole seconds: 2.5 becomes 2 and waits 0.5 s, becomes 1
// and waits 1 s, then the loop ends, so the button is ready after 1.5 s. Whole floats keep the
// tests against 0 exact.
engine::Task<void> BtnWeaponAttack::CountTimeCoolDown(engine::CancellationToken token) {
    for (;;) {
        const float f = cooldown - std::trunc(cooldown);
        if (f != 0) {
            cooldown -= f;
            co_await engine::Delay(f, token);
        } else if (cooldown > 1) {
            cooldown -= 1;
            if (engine::ui::Text* t = txtCoolDown.Get())
                t->SetText(std::to_string(static_cast<int>(cooldown)));
            co_await engine::Delay(1.0f, token);
        } else {
            break;
        }
    }
    if (engine::ui::Text* t = txtCoolDown.Get()) t->SetText("");
    if (engine::ui::Image* img = imgCoolDown.Get()) img->fillAmount = 0;
    cooldown = 0;
    countdown.reset();
}

struct BtnWeaponAttackReflect {
    static void Build(engine::TypeBuilder<BtnWeaponAttack>& t) {
        t.Base<engine::Behaviour>();
        t.Field("weapon", &BtnWeaponAttack::weapon);
        t.Field("imgCoolDown", &BtnWeaponAttack::imgCoolDown);
        t.Field("txtCoolDown", &BtnWeaponAttack::txtCoolDown);
        t.Method("OnFireAll", &BtnWeaponAttack::OnFireAll);
        // The name "SetWeapon" leads to the wrapper that takes a plain object and converts it.
        t.Method("SetWeapon", &BtnWeaponAttack::SetWeaponByObject);
    }
};

namespace {
const bool registered =
    engine::RegisterType<BtnWeaponAttack>("BtnWeaponAttack", BtnWeaponAttackReflect::Build);
} // namespace

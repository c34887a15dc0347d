/*
 * Carries the behaviour shared by the weapons, built on a few fields: control messages write
 * `factor` and `factorMoving`, the frame hooks apply them, and `isShooting` gates them. A shot has
 * two halves, OnFire paying and triggering the animation, OnAnimationFire releasing the
 * projectile. A loss runs from OnDestroyed through Destruct to either ReplaceWeapon or removal,
 * and `away` stays set until the weapon is back.
 */
#include "GameScripts/GamePlay/Weapon/Weapon.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GamePlay/Controller/WeaponManager.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <cmath>

void Weapon::Start() {
    DeployTest();
}

bool Weapon::DeployTest() {
    // With 2 weapons owned, the copy with seri 2 stays and the one with seri 3 goes. The flag set
    // below makes OnDestroyed ignore a bomb that still reaches a copy on its way out.
    if (engine::PlayerPrefs::GetInt(stats.keyWeapon) >= seri) return true;
    ShowConsole(false);
    removedAtDeploy = true;
    engine::Destroy(&gameObject());
    return false;
}

void Weapon::FixedUpdate() {
    OnChangeShootingAngle();
}

void Weapon::Update() {
    OnMove();
}

float Weapon::BarrelAngle() const {
    engine::Transform* b = barrel.Get();
    if (!b) return 0;
    // std::fmod keeps the sign, so a rotation of -30 stays -30 and becomes 330 below, while 370
    // becomes 10.
    float a = std::fmod(b->rotation(), 360.0f);
    if (a < 0) a += 360.0f;
    return a;
}

void Weapon::OnChangeShootingAngle() {
    engine::Transform* b = barrel.Get();
    if (!b) return;
    const float a = BarrelAngle();
    // The rules are picked by the name in the stats, not by the class, so renaming the weapon
    // there changes how it aims.
    if (stats.nameWeapon == "DShK") {
        // Its input is negated, so its limits hold the other way round; it turns while shooting.
        if ((a >= stats.shootAngleHighest && factor < 0) || (a <= stats.shootAngleLowest && factor > 0))
            return;
    } else {
        if (isShooting) return;
        // Only input that pushes further out is refused. With a highest angle of 80 and the barrel
        // at 80.5, a factor of 0.5 does nothing but -0.5 turns it back; blocking both ways would
        // leave it stuck.
        if ((a >= stats.shootAngleHighest && factor > 0) || (a <= stats.shootAngleLowest && factor < 0))
            return;
    }
    b->Rotate(factor * stats.spinSpeed * engine::Time::fixedDeltaTime());
}

void Weapon::OnMove() {
    if (isShooting || factorMoving == 0) return;
    transform().Translate({-factorMoving * stats.moveSpeed * engine::Time::deltaTime(), 0, 0});
}

void Weapon::ChangeMoveFactorValue(float value) {
    // The clamp caps travel at half of moveSpeed: a moveSpeed of 4 moves at most 2 units per
    // second.
    factorMoving = std::clamp(value, -0.5f, 0.5f);
}

void Weapon::ChangeShootingAngleValue(float value) {
    factor = value;
}

void Weapon::OnAttack() {
    isShooting = true;
}

void Weapon::OnStopAttack() {
    isShooting = false;
}

void Weapon::OnFire() {
    Ammunition* ledger = Ammunition::instance.Get();
    // The spend comes before the trigger, so a refused one starts no animation and therefore
    // releases no projectile.
    if (!ledger || !ledger->OnDecrease(stats.keyWeaponBallistic, 1)) return;
    if (engine::Animator* anim = animatorThis.Get()) anim->SetTrigger("Fire");
}

void Weapon::OnAnimationFire() {
    if (engine::AudioSource* source = asThis.Get(); source && acFire) source->PlayOneShot(acFire);
    // Nothing is spent here, because OnFire has already paid for the shot.
    if (Pooling* p = pool.Get()) p->Pool().Get();
}

void Weapon::UpsideDown(float f) {
    engine::Vector3 s = transform().localScale();
    // The factor multiplies the present scale, so -1 mirrors the weapon and a second -1 turns it
    // back.
    transform().SetLocalScale({s.x * f, s.y, 0});
}

void Weapon::ShowConsole(bool show) {
    if (engine::GameObject* c = console.Get()) c->SetActive(show);
}

void Weapon::SetCountdownText(const std::string& text) {
    if (engine::ui::Text* t = txtReplaceWeapon.Get()) t->SetText(text);
}

void Weapon::OnDestroyed() {
    // One wreck is one loss: a second bomb on it must not drain stock or start a parallel countdown.
    if (away || removedAtDeploy) return;
    Destruct();
}

void Weapon::Destruct() {
    away = true;
    isShooting = false;
    if (engine::Animator* anim = animatorThis.Get()) {
        // A "Fire" trigger still pending would otherwise play after the destruction and release a
        // projectile.
        anim->ResetTrigger("Fire");
        anim->SetTrigger("Destroyed");
    }
    if (GMController* gm = GMController::instance.Get()) gm->SumPPInt(stats.keyWeaponCrashed, 1);
    if (WeaponManager* manager = WeaponManager::instance.Get())
        manager->OnWpDestroyed(engine::Ref<engine::GameObject>(&gameObject()));
    Ammunition* ledger = Ammunition::instance.Get();
    if (!ledger) return;
    // The spend also decides the outcome: accepted starts the countdown, refused removes the
    // weapon for good after REMOVE_DELAY.
    if (ledger->OnDecrease(stats.keyWeapon, 1)) {
        ShowConsole(false);
        StartReplacement();
        return;
    }
    SetCountdownText("");
    ShowConsole(false);
    engine::Destroy(&gameObject(), REMOVE_DELAY);
}

void Weapon::StartReplacement() {
    StartOwn([this] { return ReplaceWeapon(static_cast<float>(REPLACE_SECONDS)); });
}

engine::Task<void> Weapon::ReplaceWeapon(float time) {
    for (;;) {
        SetCountdownText(std::to_string(static_cast<int>(time)));
        co_await engine::Delay(1.0f);
        // The test follows the wait, so 0 is also shown for a second: from 10 the texts run 10, 9
        // ... 0 and the weapon returns after about 11 s.
        if (time <= 0) break;
        time -= 1;
    }
    ShowConsole(true);
    OnBack();
    if (engine::Animator* anim = animatorThis.Get()) anim->SetTrigger("Idle");
    // Cleared last, so OnBack still runs with the weapon counted as away.
    away = false;
}

struct WeaponAccess {
    static void Build(engine::TypeBuilder<Weapon>& t) {
        t.Base<engine::Behaviour>();
        t.Field("stats", &Weapon::stats);
        t.Field("pool", &Weapon::pool);
        t.Field("asThis", &Weapon::asThis);
        t.Field("acFire", &Weapon::acFire);
        t.Field("acReloadBullet", &Weapon::acReloadBullet);
        t.Field("ballistic", &Weapon::ballistic);
        t.Field("posBallistic", &Weapon::posBallistic);
        t.Field("barrel", &Weapon::barrel);
        t.Field("animatorThis", &Weapon::animatorThis);
        t.Field("isShooting", &Weapon::isShooting);
        t.Field("factor", &Weapon::factor);
        t.Field("cooldown", &Weapon::cooldown);
        t.Field("factorMoving", &Weapon::factorMoving);
        t.Field("txtReplaceWeapon", &Weapon::txtReplaceWeapon);
        t.Field("console", &Weapon::console);
        t.Field("seri", &Weapon::seri);
        // A pointer to a virtual method calls the override, so this entry reaches Sam::OnAttack on
        // a Sam.
        t.Method("OnAttack", &Weapon::OnAttack);
        t.Method("OnStopAttack", &Weapon::OnStopAttack);
        t.Method("OnDestroyed", &Weapon::OnDestroyed);
        t.Method("OnAnimationFire", &Weapon::OnAnimationFire);
        t.Method("ChangeShootingAngleValue", &Weapon::ChangeShootingAngleValue);
        t.Method("ChangeMoveFactorValue", &Weapon::ChangeMoveFactorValue);
        t.Method("UpsideDown", &Weapon::UpsideDown);
    }
};

namespace {
const bool registered = engine::RegisterType<Weapon>("Weapon", WeaponAccess::Build);
} // namespace

/*
 * Runs the launcher as a cycle around the `rocket` reference: SpawnRocket mounts a pooled missile,
 * OnAttack and OnFire spend a unit and trigger the animation, and OnAnimationFire launches the
 * missile and schedules the next mount. Aiming runs beside it: Update chooses `factor` in radar
 * mode, and FixedUpdate turns the barrel by it.
 */
#include "GameScripts/GamePlay/Weapon/Sam.h"

#include "GameScripts/GamePlay/Ballistic/SamRocket.h"
#include "GameScripts/GamePlay/Controller/WeaponManager.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"
#include "GameScripts/GamePlay/Weapon/Sam2DragControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cmath>

void Sam::Start() {
    // A launcher that is being removed takes no missile and warns about none.
    if (!DeployTest()) return;
    SpawnRocket();
}

void Sam::Update() {
    OnMove();
    AutoChangeShootingAngle();
}

// The reference is cleared first, so each early return leaves the rail empty and OnFire then
// refuses to shoot. The ledger is only asked here; the unit is spent in OnFire.
void Sam::SpawnRocket() {
    rocket = {};
    Ammunition* ledger = Ammunition::instance.Get();
    if (!ledger || !ledger->CheckSamBullet()) return;
    Pooling* p = pool.Get();
    engine::Transform* rail = barrel.Get();
    if (!p || !rail) return;
    engine::GameObject* missile = p->Pool().Get();
    if (!missile) return;
    missile->transform().SetParent(rail, false);
    missile->transform().SetLocalRotation(0);
    missile->transform().SetLocalPosition(ROCKET_MOUNT);
    rocket = engine::Ref<engine::GameObject>(missile);
}

void Sam::OnAttack() {
    isShooting = true;
    OnFire();
}

void Sam::OnFire() {
    // Nothing to fire spends nothing: the rail and the ledger are looked at before the missile unit.
    Ammunition* ledger = Ammunition::instance.Get();
    if (!ledger || !rocket || !ledger->OnDecrease(stats.keyWeaponBallistic, 1)) {
        // OnAttack has already set the flag, so a refused shot must clear it here: no animation
        // event will follow to do so, and travel and aiming would stay blocked.
        isShooting = false;
        return;
    }
    if (engine::Animator* anim = animatorThis.Get()) anim->SetTrigger("Fire");
}

void Sam::OnAnimationFire() {
    engine::GameObject* missile = rocket.Get();
    if (missile) Launch(*missile);
    rocket = {};
    // Counted from the animation event, not from the button: a cooldown of 5 mounts the next
    // missile 4 s after this one leaves.
    Invoke("SpawnRocket", stats.cooldown - 1);
    Invoke("SetNotShooting", NOT_SHOOTING_DELAY);
}

engine::Transform* Sam::RadarPointer() {
    Sam2DragControl* radar = Sam2DragControl::instance.Get();
    return radar ? radar->pointer_Radar.Get() : nullptr;
}

void Sam::Launch(engine::GameObject& missile) {
    auto* guided = missile.GetComponent<SamRocket>();
    if (!guided) {
        engine::Log::Error("Sam on " + gameObject().Path() +
                           ": the mounted missile has no SamRocket; it stays");
        return;
    }
    WeaponManager* manager = WeaponManager::instance.Get();
    engine::Transform* pointer = RadarPointer();
    if (manager && manager->isRadarSam2ON && pointer && rocketGuildPoint) {
        // The guide point has to be handed over before Fire. Outside radar mode, or without a
        // pointer or template, the missile is fired with no new guide point.
        engine::GameObject* point = engine::Instantiate(*rocketGuildPoint, pointer->position(), 0);
        if (point) guided->rocketGuildPoint = engine::Ref<engine::Transform>(&point->transform());
    }
    guided->Fire();
}

void Sam::AutoChangeShootingAngle() {
    WeaponManager* manager = WeaponManager::instance.Get();
    if (!manager) return;
    if (manager->isRadarSam2ON) {
        countCanChangeAngleShooting = 0;
        engine::Transform* pointer = RadarPointer();
        engine::Transform* rail = barrel.Get();
        // Without a radar pointer there is nothing to turn towards.
        if (!pointer || !rail) {
            factor = 0;
            return;
        }
        const engine::Vector3 p = pointer->position(), b = rail->position();
        // Gives the direction from rail to pointer in 0..360, the same range as BarrelAngle. A
        // pointer 10 right of and 10 above the rail gives atan2(-10, -10) = -135, and adding 180
        // makes 45.
        const float target = std::atan2(b.y - p.y, b.x - p.x) * 180.0f / 3.14159265358979f + 180.0f;
        const float z = BarrelAngle();
        factor = z < target ? 1.0f : (z > target ? -1.0f : 0.0f);
        return;
    }
    // The first frame outside radar mode zeroes `factor` once, so the last automatic turn doesn't
    // carry on. The count then stops at 2 and the stick's value is left alone until radar mode
    // resets it.
    if (countCanChangeAngleShooting < 2) {
        ++countCanChangeAngleShooting;
        if (countCanChangeAngleShooting == 1) factor = 0;
    }
}

void Sam::ChangeShootingAngleValue(float value) {
    WeaponManager* manager = WeaponManager::instance.Get();
    // In radar mode `factor` belongs to AutoChangeShootingAngle, so stick input is dropped, not
    // stored.
    if (manager && manager->isRadarSam2ON) return;
    factor = value;
}

void Sam::OnDestroyed() {
    if (IsAway() || RemovedAtDeploy()) return;
    // The missile is hidden but stays referenced, so OnBack can show the same one without another
    // mount.
    if (engine::GameObject* missile = rocket.Get()) missile->SetActive(false);
    Destruct();
}

void Sam::OnBack() {
    if (engine::GameObject* missile = rocket.Get()) missile->SetActive(true);
}

struct SamReflect {
    static void Build(engine::TypeBuilder<Sam>& t) {
        t.Base<Weapon>();
        t.Field("rocketGuildPoint", &Sam::rocketGuildPoint);
        // These two strings are the ones OnAnimationFire passes to Invoke, so they must change
        // together.
        t.Method("SpawnRocket", &Sam::SpawnRocket);
        t.Method("SetNotShooting", &Sam::SetNotShooting);
    }
};

namespace {
const bool registered = engine::RegisterType<Sam>("Sam", SamReflect::Build);
} // namespace

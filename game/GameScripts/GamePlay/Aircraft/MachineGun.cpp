/*
 * Runs a gun as one endless loop that looks at the outside state afresh on each pass. Other code
 * only flips isShooting; the loop then decides whether to shoot, and OnFire checks the mission,
 * pays for the round, takes a bullet from the pool and sets it up. Any check that fails drops that
 * one shot and leaves the loop running.
 */
#include "GameScripts/GamePlay/Aircraft/MachineGun.h"

#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"
#include "GameScripts/GamePlay/Ballistic/Bullet.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void MachineGun::Start() {
    Attacking().Forget();
}

engine::Task<void> MachineGun::Attacking() {
    for (;;) {
        // Resolved again on every pass because the carrier may have gone during the wait. A gun
        // without a carrier still fires.
        const Aircraft* carrier = m_Aircraft.Get();
        if (isShooting && !(carrier && carrier->isCrashed)) OnFire();
        // Data without an interval fires once a frame, never in a tight loop.
        if (attackSpeed > 0)
            co_await engine::Delay(attackSpeed);
        else
            co_await engine::NextFrame();
    }
}

void MachineGun::OnFire() {
    if (const VNAircraftMode* mode = VNAircraftMode::instance.Get(); mode && mode->isGameOver) return;
    Ammunition* ledger = Ammunition::instance.Get();
    if (!ledger) return;
    // The order matters: a gun that fires for free stops at the first test and never touches the
    // stock.
    if (!isInfinityBallistic && !ledger->OnDecrease(STOCK_KEY, 1)) {
        ledger->CheckBullet23mm();
        return;
    }
    Pooling* p = pool.Get();
    engine::GameObject* shot = p ? p->Pool().Get() : nullptr;
    if (!shot) return;
    shot->transform().SetPosition(transform().position());
    shot->transform().SetRotation(transform().rotation());
    if (Bullet* bullet = shot->GetComponent<Bullet>()) {
        const Aircraft* carrier = m_Aircraft.Get();
        bullet->SetSpeed(carrier ? carrier->GetMoveSpeed() : 0.0f);
        // Set on every shot, because a pooled bullet may still carry the tag of the shooter that
        // used it before.
        bullet->SetAllyTag(allyTag);
    }
    if (engine::AudioSource* source = asMachineGun.Get(); source && acFire) source->PlayOneShot(acFire);
}

struct MachineGunTypeRegistration {
    static void Build(engine::TypeBuilder<MachineGun>& t) {
        t.Base<engine::Behaviour>();
        t.Field("pool", &MachineGun::pool);
        t.Field("isShooting", &MachineGun::isShooting);
        t.Field("ballistic", &MachineGun::ballistic);
        t.Field("asMachineGun", &MachineGun::asMachineGun);
        t.Field("acFire", &MachineGun::acFire);
        t.Field("allyTag", &MachineGun::allyTag);
        t.Field("attackSpeed", &MachineGun::attackSpeed);
        t.Field("isInfinityBallistic", &MachineGun::isInfinityBallistic);
        t.Field("m_Aircraft", &MachineGun::m_Aircraft);
    }
};

namespace {
const bool registered = engine::RegisterType<MachineGun>("MachineGun", MachineGunTypeRegistration::Build);
} // namespace

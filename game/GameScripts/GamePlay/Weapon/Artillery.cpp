/*
 * Adds travel limits, turning wheels and timed bursts to Weapon. OnAttack raises isShooting and
 * starts Attacking, which fires until the burst is used up or the flag is cleared.
 */
#include "GameScripts/GamePlay/Weapon/Artillery.h"

void Artillery::OnMove() {
    const float x = transform().position().x;
    // Beyond a limit only one sign of factorMoving is refused, so the opposite sign can still move
    // the gun. The return also keeps the wheels still.
    if ((x > limitMoveR && factorMoving < 0) || (x < limitMoveL && factorMoving > 0)) return;
    Weapon::OnMove();
    if (factorMoving == 0) return;
    // The wheels turn also while the gun stands firing.
    const float degrees = factorMoving * stats.moveSpeed * engine::Time::deltaTime();
    for (auto& wheel : lstWheel)
        if (engine::Transform* w = wheel.Get()) w->Rotate(degrees);
}

void Artillery::OnAttack() {
    isShooting = true;
    const int bps = stats.bulletsPerShot;
    StartOwn([this, bps] { return Attacking(bps); });
}

engine::Task<void> Artillery::Attacking(int bps) {
    for (;;) {
        // Cleared by a destruction (or the end of a parallel burst): the burst stops here.
        if (!isShooting) co_return;
        OnFire();
        co_await engine::Delay(stats.attackSpeed);
        // With bps 3 and attackSpeed 0.5 the shots fall at 0, 0.5 and 1.0 s, and the second wait
        // below puts OnStopAttack at 2.0 s. A bps of 0 or less still fires once.
        if (bps - 1 > 0) {
            --bps;
            continue;
        }
        co_await engine::Delay(stats.attackSpeed);
        OnStopAttack();
        co_return;
    }
}

struct ArtilleryReflect {
    static void Build(engine::TypeBuilder<Artillery>& t) {
        t.Base<Weapon>();
        t.Field("limitMoveL", &Artillery::limitMoveL);
        t.Field("limitMoveR", &Artillery::limitMoveR);
        t.Field("lstWheel", &Artillery::lstWheel);
        t.Field("footer", &Artillery::footer);
    }
};

namespace {
const bool registered = engine::RegisterType<Artillery>("Artillery", ArtilleryReflect::Build);
} // namespace

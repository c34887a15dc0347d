/*
 * Fires a volley from the launch points, then blocks the launcher for a time. OnFire charges the
 * stock ledger, takes a rocket from the pool, places it and sets its tag and speed; TimeCountDown
 * then lowers the counter that OnFire tests first.
 */
#include "GameScripts/GamePlay/Aircraft/AAMShooter.h"

#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"
#include "GameScripts/GamePlay/Ballistic/Bullet.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void AAMShooter::Start() {
    currentCoolDown = 0;
}

void AAMShooter::OnFire() {
    if (currentCoolDown > 0 || !Ammunition::instance) return;
    Pooling* p = pool.Get();
    if (!p)
        engine::Log::Error("AAMShooter on " + gameObject().Path() + ": no rocket pool; nothing is launched");
    for (const engine::Ref<engine::Transform>& point : tfFire) {
        engine::Transform* at = point.Get();
        Ammunition* ledger = Ammunition::instance.Get();
        // Only a rocket that can fly is paid for.
        if (!at || !p || !ledger) continue;
        // A free launcher skips the charge altogether. With two rockets in stock and four points,
        // two fly and the third charge ends the volley.
        if (!isInfinityBallistic && !ledger->OnDecrease(STOCK_KEY, 1)) {
            ledger->CheckAAMRocket();
            break;
        }
        engine::GameObject* rocket = p->Pool().Get();
        if (!rocket) continue;
        rocket->transform().SetPosition(at->position());
        // The heading is the launcher's, not the launch point's, so the whole volley flies
        // parallel.
        rocket->transform().SetRotation(transform().rotation());
        if (Bullet* bullet = rocket->GetComponent<Bullet>()) {
            bullet->SetAllyTag(keyRocket);
            const Aircraft* carrier = m_Aircraft.Get();
            bullet->SetSpeed(carrier ? carrier->GetMoveSpeed() : 0.0f);
        }
    }
    // Also reached after a break or without a pool, so such a shot still costs the cool-down.
    currentCoolDown = coolDown;
    TimeCountDown().Forget();
}

engine::Task<void> AAMShooter::TimeCountDown() {
    // With coolDown 3 the counter reads 2, 1 and 0 after successive waits; with 0 the single pass
    // leaves -1, which OnFire accepts as well.
    do {
        co_await engine::Delay(1.0f);
        --currentCoolDown;
    } while (currentCoolDown > 0);
}

struct AAMShooterTypeRegistration {
    static void Build(engine::TypeBuilder<AAMShooter>& t) {
        t.Base<engine::Behaviour>();
        t.Field("pool", &AAMShooter::pool);
        t.Field("keyRocket", &AAMShooter::keyRocket);
        t.Field("tfFire", &AAMShooter::tfFire);
        t.Field("rocketAAM", &AAMShooter::rocketAAM);
        t.Field("coolDown", &AAMShooter::coolDown);
        t.Field("isInfinityBallistic", &AAMShooter::isInfinityBallistic);
        t.Field("m_Aircraft", &AAMShooter::m_Aircraft);
        t.Method("OnFire", &AAMShooter::OnFire);
    }
};

namespace {
const bool registered = engine::RegisterType<AAMShooter>("AAMShooter", AAMShooterTypeRegistration::Build);
} // namespace

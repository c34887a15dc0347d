/*
 * Holds the flight, damage and crash steps that the aircraft kinds share. Awake looks up the
 * collider, rigid body and art, and later steps skip whichever is missing. Bullets wear down the
 * hit points until OnHitByBullet calls OnDroping, while a collision calls it directly; isCrashed
 * makes the crash steps run once. A bomb burst is a chain of tasks, each dropping one bomb,
 * waiting, and starting the next with a smaller count.
 */
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GamePlay/Mode Play/TurnRaidMode.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace {
constexpr float BURST_GAP_MIN = 0.1f;
constexpr float BURST_GAP_MAX = 0.4f;
// How far past level the art's up must point before it changes side, so a climb straight up does
// not flicker between the two.
constexpr float UPRIGHT_DEAD_BAND = 0.05f;
} // namespace

void Aircraft::Awake() {
    thisCollider = engine::Ref<engine::PolygonCollider2D>(GetComponent<engine::PolygonCollider2D>());
    m_Rigidbody2D = engine::Ref<engine::Rigidbody2D>(GetComponent<engine::Rigidbody2D>());
    if (engine::Transform* art = transform().Find("Body"))
        body = engine::Ref<engine::SpriteRenderer>(art->GetComponent<engine::SpriteRenderer>());
}

void Aircraft::KeepBodyUpright() {
    // Side-view art turned past the vertical would fly upside down: it is mirrored across the flight
    // line instead. Only the picture changes; the body and its colliders keep their heading.
    engine::SpriteRenderer* art = body.Get();
    if (!art) return;
    // Near 1 in level flight, 0 in a vertical climb and -1 upside down. Flipping the sprite does
    // not turn its transform, so the result cannot feed back into this test.
    const float up = art->transform().up().y;
    if (up < -UPRIGHT_DEAD_BAND)
        art->flipY = true;
    else if (up > UPRIGHT_DEAD_BAND)
        art->flipY = false;
}

void Aircraft::Update() {
    KeepBodyUpright();
    // In the aircraft mission the collider follows the result alone, whatever switched it before.
    if (const VNAircraftMode* mode = VNAircraftMode::instance.Get())
        if (engine::PolygonCollider2D* collider = thisCollider.Get()) collider->SetEnabled(!mode->isGameOver);
}

void Aircraft::Moving() {
    // This local is the rigid body and hides the sprite member of the same name.
    engine::Rigidbody2D* body = m_Rigidbody2D.Get();
    if (!body) return;
    engine::Vector3 up = transform().up();
    body->SetVelocity(engine::Vector2(up.x, up.y) * stats.moveSpeed);
}

void Aircraft::OnHitByBullet(int damage) {
    if (isCrashed) return;
    // Damage is widened so that the subtraction is not done in int. With 30 points left, a hit of
    // 30 crashes the aircraft and one of 29 leaves 1.
    if (stats.healthPoint - static_cast<long long>(damage) <= 0) {
        OnDroping();
        return;
    }
    stats.healthPoint -= damage;
}

void Aircraft::OnDroping() {
    if (isCrashed) return;
    // Set before the steps below, so a call that comes back in through one of them returns at once
    // and the crash is counted once.
    isCrashed = true;
    if (GMController* gm = GMController::instance.Get()) gm->SumPPInt(stats.keyAircraftCrashed, 1);
    // A speed of 10 becomes 15. ChangeMoveSpeed is ignored from here on, so a mode cannot undo it.
    stats.moveSpeed *= CRASH_SPEED_FACTOR;
    if (engine::Animator* animator = thisAircraft.Get()) animator->SetTrigger("Crashed");
    if (exploreEffect) {
        engine::GameObject* effect =
            engine::Instantiate(*exploreEffect, transform().position(), transform().rotation());
        if (effect) engine::Destroy(effect, EXPLOSION_LIFETIME);
    }
}

void Aircraft::DroppingBomb(int t) {
    // Bound to this aircraft whoever asks (a mode, an animation event), so the burst ends with it.
    engine::World::RunAs(this, [&] { StartingDropping(t, stats.bombPerDrop).Forget(); });
}

// A count of 3 runs as three calls with 3, 2 and 1; the last still waits but starts nothing. The
// release point is looked up again for each bomb, so losing it ends the burst.
engine::Task<void> Aircraft::StartingDropping(int t, int count) {
    engine::Transform* release = tfBombLib.Get();
    if (!release) co_return;
    // Drawn anew for each bomb, so one burst can mix both templates. An empty template skips its
    // bomb but not the wait or the rest of the burst.
    const engine::TemplateRef& chosen = engine::Random::Range(0, 2) == 0 ? bombWater : bombNor;
    if (chosen) engine::Instantiate(*chosen, release->position(), release->rotation());
    co_await engine::Delay(engine::Random::Range(BURST_GAP_MIN, BURST_GAP_MAX));
    if (count >= 2) StartingDropping(t, count - 1).Forget();
}

// From aircraftDestroyed 3, two steps lower it to 1 and the third calls SpawnAircraft, leaving the
// counter untouched here.
void Aircraft::TurnStep(TurnRaidMode* mode) {
    if (!mode) return;
    if (mode->aircraftDestroyed < 2)
        mode->SpawnAircraft();
    else
        mode->aircraftDestroyed -= 1;
}

void Aircraft::ChangeMoveSpeed(float sp) {
    if (!isCrashed) stats.moveSpeed = sp;
}

void Aircraft::DestroyAircraft() {
    engine::Destroy(&gameObject());
}

void Aircraft::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject.Get();
    if (other && other->CompareTag("Neutral")) return;
    // Does nothing for an aircraft already crashed, which is still removed below. It must come
    // before the removal because the explosion is placed from this object's transform.
    OnDroping();
    if (engine::PolygonCollider2D* collider = thisCollider.Get()) collider->SetEnabled(false);
    engine::Destroy(&gameObject());
}

// Declared a friend in the class because stats is protected and has to be named here.
struct AircraftTypeRegistration {
    static void Build(engine::TypeBuilder<Aircraft>& t) {
        t.Base<engine::Behaviour>();
        t.Field("stats", &Aircraft::stats);
        t.Field("exploreEffect", &Aircraft::exploreEffect);
        t.Field("bombNor", &Aircraft::bombNor);
        t.Field("bombWater", &Aircraft::bombWater);
        t.Field("pool", &Aircraft::pool);
        t.Field("thisAircraft", &Aircraft::thisAircraft);
        t.Field("tfBombLib", &Aircraft::tfBombLib);
        t.Field("isCrashed", &Aircraft::isCrashed);
        t.Method("OnHitByBullet", &Aircraft::OnHitByBullet);
        t.Method("OnDroping", &Aircraft::OnDroping);
        t.Method("DroppingBomb", &Aircraft::DroppingBomb);
        t.Method("ChangeMoveSpeed", &Aircraft::ChangeMoveSpeed);
        t.Method("DestroyAircraft", &Aircraft::DestroyAircraft);
    }
};

namespace {
const bool registered = engine::RegisterType<Aircraft>("Aircraft", AircraftTypeRegistration::Build);
} // namespace

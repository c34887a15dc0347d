#include "GameScripts/GamePlay/Ballistic/SamRocket.h"

#include "GameScripts/GameManager/ReturnToPool.h"
#include "GameScripts/GamePlay/Ballistic/Projectile.h"
#include "GameScripts/Ultils/TransformUtils.h"

#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RaycastHit2D.h"

void SamRocket::Awake() {
    rocketGuildPoint.Reset();
    animatorThis = GetComponent<engine::Animator>();
}

void SamRocket::OnEnable() {
    if (animatorThis) animatorThis->SetBool("Idle", true);
    if (rocketEngine) rocketEngine->SetActive(false);
    isFire = false;
    // A reused missile starts afresh: no guide point of an earlier flight, no turn carried over.
    rocketGuildPoint.Reset();
    timeCount = 0;
}

void SamRocket::OnDisable() {
    // Back in the pool (after a hit too): the flame goes out, and the guide point would otherwise
    // stay in the scene for ever.
    if (rocketEngine) rocketEngine->SetActive(false);
    DropGuidePoint();
}

void SamRocket::Start() {
    Projectile::CountUse(stats.keyBallisticUsed);
}

void SamRocket::Fire() {
    if (asThis) asThis->PlayOneShot(acStartFire);
    Invoke("DelayFire", RAIL_WAIT);
    if (rocketEngine) rocketEngine->SetActive(true);
}

void SamRocket::InitRockeGuildPoint(engine::Transform* point) {
    rocketGuildPoint = point;
}

void SamRocket::DelayFire() {
    transform().SetParent(nullptr, true);
    isFire = true;
    if (animatorThis) {
        animatorThis->SetBool("Idle", false);
        animatorThis->SetTrigger("Flying");
    }
    if (asThis) asThis->PlayOneShot(acFlying);
    if (_returnToPool) _returnToPool->Relase(stats.orbit);
}

void SamRocket::Update() {
    if (!isFire) return;
    transform().Translate({stats.speed * engine::Time::deltaTime(), 0, 0}, engine::Transform::Space::Self);
    Steer();
    RayCastHit();
}

void SamRocket::Steer() {
    engine::Transform* guide = rocketGuildPoint.Get();
    if (!guide) return;
    engine::Vector3 me = transform().position();
    engine::Vector3 point = guide->position();
    if (point.y - me.y <= 3) {
        DropGuidePoint();
        return;
    }
    engine::Vector2 aim{point.x + 20, point.y};
    float angle = TransformUtils::AngleBetweenTwoPoints(me, aim) + 180;
    float from = transform().rotation();
    // Rotations about z only: the spherical interpolation is the shorter arc, factor clamped to 0..1.
    transform().SetRotation(from +
                            engine::Mathf::DeltaAngle(from, angle) * engine::Mathf::Clamp01(timeCount));
    timeCount = TURN_RATE * engine::Time::deltaTime();
}

void SamRocket::RayCastHit() {
    std::optional<engine::RaycastHit2D> hit =
        Projectile::CastBack(transform(), stats.speed * engine::Time::deltaTime());
    if (!hit || !hit->collider) return;
    engine::Transform* hitObject = hit->transform();
    if (!hitObject || hitObject->gameObject().CompareTag("Weapon")) return;
    // A hit aircraft sends the missile back to its pool, which puts its flame out.
    Projectile::Strike(*hit, sparkCollider, transform().rotation(), stats.damage, _returnToPool.Get());
}

void SamRocket::DropGuidePoint() {
    if (engine::Transform* guide = rocketGuildPoint.Get()) engine::Destroy(&guide->gameObject());
    rocketGuildPoint.Reset();
}

void RegisterSamRocket(engine::TypeBuilder<SamRocket>& t) {
    t.Base<engine::Behaviour>();
    t.Field("stats", &SamRocket::stats);
    t.Field("sparkCollider", &SamRocket::sparkCollider);
    t.Field("direction", &SamRocket::direction);
    t.Field("asThis", &SamRocket::asThis);
    t.Field("acStartFire", &SamRocket::acStartFire);
    t.Field("acFlying", &SamRocket::acFlying);
    t.Field("rocketEngine", &SamRocket::rocketEngine);
    t.Field("_returnToPool", &SamRocket::_returnToPool);
    t.Method("Fire", &SamRocket::Fire);
    t.Method("DelayFire", &SamRocket::DelayFire);
}

namespace {
const bool registered = engine::RegisterType<SamRocket>("SamRocket", &RegisterSamRocket);
} // namespace

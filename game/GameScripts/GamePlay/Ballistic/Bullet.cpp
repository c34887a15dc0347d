/*
 * Flies a pooled bullet whose speed and ally tag come from its shooter. OnEnable starts the return
 * timer and the trail, Update moves the bullet by realSpeed, and RayCastBallistic checks the
 * stretch just flown. Hits on allies and neutral objects are dropped there; the rest go to
 * Projectile::Strike with the pool handle.
 */
#include "GameScripts/GamePlay/Ballistic/Bullet.h"

#include "GameScripts/GameManager/ReturnToPool.h"
#include "GameScripts/GamePlay/Ballistic/Projectile.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/render/TrailRenderer.h"

void Bullet::SetSpeed(float speed) {
    // Builds on stats.speed rather than on the last realSpeed, so reuse does not add up: with a
    // base of 100, a carrier at 30 gives 130 and a later one at 20 gives 120.
    realSpeed = stats.speed + speed;
}

void Bullet::Awake() {
    if (!_returnToPool) _returnToPool = engine::Ref<ReturnToPool>(GetComponent<ReturnToPool>());
}

void Bullet::OnEnable() {
    // Every activation sets the timer anew, because the same bullet object is taken from the pool
    // again and again.
    if (ReturnToPool* back = _returnToPool.Get()) back->Relase(stats.orbit);
    // Bound to this projectile, not to the weapon whose take activated it.
    if (trailRenderer) engine::World::RunAs(this, [&] { Projectile::TrailOnSoon(trailRenderer).Forget(); });
}

void Bullet::OnDisable() {
    // Emission stops here and comes back through TrailOnSoon, so the jump to the next muzzle
    // leaves no line.
    if (engine::TrailRenderer* trail = trailRenderer.Get()) trail->emitting = false;
}

void Bullet::Start() {
    realSpeed = stats.speed;
    Projectile::CountUse(stats.keyBallisticUsed);
}

void Bullet::Update() {
    transform().Translate({realSpeed * engine::Time::deltaTime(), 0, 0});
    RayCastBallistic();
}

void Bullet::RayCastBallistic() {
    // The length repeats the product used for the move in Update, carrier speed included: 130 x
    // 0.02 = 2.6 units. Change both together, or the ray leaves gaps or reaches behind the flown
    // stretch.
    std::optional<engine::RaycastHit2D> hit =
        Projectile::CastBack(transform(), realSpeed * engine::Time::deltaTime());
    if (!hit || !hit->collider) return;
    engine::Transform* hitObject = hit->transform();
    if (!hitObject) return;
    const std::string& tag = hitObject->gameObject().tag;
    // Returning here leaves the bullet in flight with no spark. The ray gives one hit, so a target
    // behind an ally on the same stretch is not looked at this frame.
    if (tag == allyTag || tag == "Neutral") return;
    Projectile::Strike(*hit, sparkCollider, transform().rotation(), stats.damage, _returnToPool.Get());
}

struct BulletTypeRegistration {
    static void Build(engine::TypeBuilder<Bullet>& t) {
        t.Base<engine::Behaviour>();
        t.Field("stats", &Bullet::stats);
        t.Field("_returnToPool", &Bullet::_returnToPool);
        t.Field("sparkCollider", &Bullet::sparkCollider);
        t.Field("direction", &Bullet::direction);
        // Scene data knows this field as "AllyTag", not by the member's own spelling.
        t.Field("AllyTag", &Bullet::allyTag);
        t.Field("trailRenderer", &Bullet::trailRenderer);
        t.Method("SetSpeed", &Bullet::SetSpeed);
    }
};

namespace {
const bool registered = engine::RegisterType<Bullet>("Bullet", BulletTypeRegistration::Build);
} // namespace

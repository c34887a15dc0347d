/*
 * Flies a pooled shell and tests its path for hits. Each activation starts the timed return to the
 * pool and schedules the trail, then every Update moves the shell and passes the same distance to
 * HitTest. Projectile supplies the ray and the strike, so this class decides only what to pass
 * through.
 */
#include "GameScripts/GamePlay/Ballistic/Ballistic.h"

#include "GameScripts/GameManager/ReturnToPool.h"
#include "GameScripts/GamePlay/Ballistic/Projectile.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/render/TrailRenderer.h"

void Ballistic::Awake() {
    // OnEnable needs this reference to start the return timer, so it is filled in beforehand.
    if (!_returnToPool) _returnToPool = engine::Ref<ReturnToPool>(GetComponent<ReturnToPool>());
}

void Ballistic::OnEnable() {
    if (ReturnToPool* back = _returnToPool.Get()) back->Relase(stats.orbit);
    // Bound to this projectile, not to the weapon whose take activated it.
    if (trailRenderer) engine::World::RunAs(this, [&] { Projectile::TrailOnSoon(trailRenderer).Forget(); });
}

void Ballistic::OnDisable() {
    // The trail is silenced before the shell is reused; otherwise it could draw a streak from the
    // old position to the new muzzle.
    if (engine::TrailRenderer* trail = trailRenderer.Get()) trail->emitting = false;
}

void Ballistic::Start() {
    Projectile::CountUse(stats.keyBallisticUsed);
}

void Ballistic::Update() {
    float step = stats.speed * engine::Time::deltaTime();
    transform().Translate({step, 0, 0});
    // The move comes first and the ray looks back over it: at speed 100 and a frame of 0.02 s both
    // are 2 units, so a thin collider inside that stretch is not jumped over.
    HitTest(step);
}

void Ballistic::HitTest(float length) {
    std::optional<engine::RaycastHit2D> hit = Projectile::CastBack(transform(), length);
    if (!hit || !hit->collider) return;
    engine::Transform* hitObject = hit->transform();
    // Returning before Strike means that a ground weapon causes no spark, no damage and no return
    // to the pool.
    if (!hitObject || hitObject->gameObject().CompareTag("Weapon")) return;
    Projectile::Strike(*hit, sparkCollider, transform().rotation(), stats.damage, _returnToPool.Get());
}

struct BallisticTypeRegistration {
    static void Build(engine::TypeBuilder<Ballistic>& t) {
        t.Base<engine::Behaviour>();
        t.Field("stats", &Ballistic::stats);
        t.Field("sparkCollider", &Ballistic::sparkCollider);
        t.Field("direction", &Ballistic::direction);
        t.Field("_returnToPool", &Ballistic::_returnToPool);
        t.Field("trailRenderer", &Ballistic::trailRenderer);
    }
};

namespace {
const bool registered = engine::RegisterType<Ballistic>("Ballistic", BallisticTypeRegistration::Build);
} // namespace

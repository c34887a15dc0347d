/*
 * Stateless helpers that a projectile calls from its own start-up and frame code. CastBack yields
 * the hit that the caller may filter and then pass to Strike, which leaves the spark before it
 * looks for an aircraft, so a hit on other things still shows.
 */
#include "GameScripts/GamePlay/Ballistic/Projectile.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/ReturnToPool.h"
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/TrailRenderer.h"

void Projectile::CountUse(const std::string& key) {
    if (GMController* gm = GMController::instance.Get()) gm->SumPPInt(key, 1);
}

void Projectile::LeaveSpark(const engine::TemplateRef& spark, engine::Vector2 point, float rotation) {
    if (!spark) return;
    if (engine::GameObject* copy = engine::Instantiate(*spark, engine::Vector3(point), rotation))
        engine::Destroy(copy, SPARK_LIFETIME);
}

std::optional<engine::RaycastHit2D> Projectile::CastBack(const engine::Transform& t, float length) {
    engine::Vector3 back = -t.right();
    // With length = speed * frame time the ray ends about where the frame began: 30 units/s over
    // 0.02 s tests the last 0.6 units.
    return engine::Physics2D::Raycast(t.position(), back, length);
}

engine::Task<void> Projectile::TrailOnSoon(engine::Ref<engine::TrailRenderer> trail) {
    co_await engine::DelayFrame(2);
    // Looked up only after the wait, since the trail may be gone by then.
    if (engine::TrailRenderer* t = trail.Get()) t->emitting = true;
}

void Projectile::Strike(const engine::RaycastHit2D& hit, const engine::TemplateRef& spark, float rotation,
                        int damage, ReturnToPool* back) {
    LeaveSpark(spark, hit.point, rotation);
    engine::Collider2D* collider = hit.collider.Get();
    Aircraft* aircraft = collider ? collider->GetComponent<Aircraft>() : nullptr;
    if (!aircraft) return;
    aircraft->OnHitByBullet(damage);
    if (back) back->Relase();
}

#pragma once
// What shells, bullets and bombs share: the statistics counter of a projectile's first use, the
// hit spark left where a ray met something, and the trail switched on once the projectile has left
// its spawn point. Frame loop only.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/tasks/Task.h"

#include <optional>
#include <string>

class ReturnToPool;
namespace engine {
class Collider2D;
class TrailRenderer;
class Transform;
struct RaycastHit2D;
} // namespace engine

class Projectile {
public:
    // Seconds a hit spark stays.
    static constexpr float SPARK_LIFETIME = 2;

    // Raises the stored counter `key` by 1 while the central game state exists.
    static void CountUse(const std::string& key);
    // A copy of `spark` at the hit point (z 0), turned like the projectile, removed after SPARK_LIFETIME.
    static void LeaveSpark(const engine::TemplateRef& spark, engine::Vector2 point, float rotation);
    // The stretch just flown: a ray from the projectile's position back along its own -x axis.
    static std::optional<engine::RaycastHit2D> CastBack(const engine::Transform& t, float length);
    // A hit that counts: the spark, then the damage and the projectile's immediate return when the
    // collider's own object is an aircraft.
    static void Strike(const engine::RaycastHit2D& hit, const engine::TemplateRef& spark, float rotation,
                       int damage, ReturnToPool* back);
    // Two frames after a take the projectile has left the spawn point; the trail starts then, so it
    // never draws a streak from where the projectile was parked.
    static engine::Task<void> TrailOnSoon(engine::Ref<engine::TrailRenderer> trail);
};

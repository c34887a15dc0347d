/*
 * Exposes the circle's radius to reflection, routes writes through one setter that filters the
 * value, and hands the shape over as a single circle at the collider's offset.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/internal/PhysicsInternal.h"

namespace engine {

namespace {
const bool registered =
    RegisterType<CircleCollider2D>("CircleCollider2D", [](TypeBuilder<CircleCollider2D>& t) {
        t.Base<Collider2D>();
        t.Property<float>(
            "radius", [](const CircleCollider2D& c) { return c.radius(); },
            [](CircleCollider2D& c, float v) { c.SetRadius(v); }, {0, 1e5});
    });
} // namespace

void CircleCollider2D::SetRadius(float value) {
    (void)registered;
    if (!std::isfinite(value)) {
        Log::Error("CircleCollider2D.radius on " + gameObject().Path() + ": not finite; ignored");
        return;
    }
    // A negative radius is mirrored, so -2 is stored as 2, and setting -2 again then returns
    // before ShapeChanged.
    value = std::fabs(value);
    if (value == radiusValue) return;
    radiusValue = value;
    ShapeChanged();
}

void CircleCollider2D::BuildGeometry(physics_internal::Geometry& out) const {
    out.circles.push_back({offset(), radiusValue});
}

} // namespace engine

/*
 * Stores a box size and turns it into a four-corner polygon. SetSize keeps the size finite and
 * non-negative and calls ShapeChanged, so a change reaches existing fixtures.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/internal/PhysicsInternal.h"

namespace engine {

namespace {
const bool registered = RegisterType<BoxCollider2D>("BoxCollider2D", [](TypeBuilder<BoxCollider2D>& t) {
    t.Base<Collider2D>();
    t.Property<Vector2>(
        "size", [](const BoxCollider2D& c) { return c.size(); },
        [](BoxCollider2D& c, Vector2 v) { c.SetSize(v); });
});
} // namespace

void BoxCollider2D::SetSize(Vector2 value) {
    (void)registered;
    if (!physics_internal::Finite(value)) {
        Log::Error("BoxCollider2D.size on " + gameObject().Path() + ": not finite; ignored");
        return;
    }
    // The sign is dropped, so (-2, 1) counts as (2, 1) and causes no rebuild if that is already
    // set.
    value = {std::fabs(value.x), std::fabs(value.y)};
    if (value == sizeValue) return;
    sizeValue = value;
    ShapeChanged();
}

void BoxCollider2D::BuildGeometry(physics_internal::Geometry& out) const {
    Vector2 h = sizeValue * 0.5f;
    Vector2 o = offset();
    // Size (2, 1) at zero offset gives x from -1 to 1 and y from -0.5 to 0.5, counter-clockwise.
    out.polygons.push_back(
        {o + Vector2{-h.x, -h.y}, o + Vector2{h.x, -h.y}, o + Vector2{h.x, h.y}, o + Vector2{-h.x, h.y}});
}

} // namespace engine

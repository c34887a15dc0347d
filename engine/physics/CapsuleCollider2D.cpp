/*
 * Describes a capsule as two end circles joined by a rectangle, or as one circle when it is not
 * longer than wide. The setters reject bad values, skip unchanged ones and call ShapeChanged;
 * BuildGeometry derives the parts from size and direction.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/internal/PhysicsInternal.h"

namespace engine {

namespace {
const bool registered =
    RegisterType<CapsuleCollider2D>("CapsuleCollider2D", [](TypeBuilder<CapsuleCollider2D>& t) {
        t.Base<Collider2D>();
        t.Property<Vector2>(
            "size", [](const CapsuleCollider2D& c) { return c.size(); },
            [](CapsuleCollider2D& c, Vector2 v) { c.SetSize(v); });
        t.Property<CapsuleDirection2D>(
            "direction", [](const CapsuleCollider2D& c) { return c.direction(); },
            [](CapsuleCollider2D& c, CapsuleDirection2D v) { c.SetDirection(v); });
    });
} // namespace

void CapsuleCollider2D::SetSize(Vector2 value) {
    (void)registered;
    if (!physics_internal::Finite(value)) {
        Log::Error("CapsuleCollider2D.size on " + gameObject().Path() + ": not finite; ignored");
        return;
    }
    value = {std::fabs(value.x), std::fabs(value.y)};
    if (value == sizeValue) return;
    sizeValue = value;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D value) {
    int v = static_cast<int>(value);
    // A cast from an integer can hold a value outside the enum, so the range is checked here.
    if (v != 0 && v != 1) {
        Log::Error("CapsuleCollider2D.direction on " + gameObject().Path() + ": " + std::to_string(v) +
                   " is not 0 (Vertical) or 1 (Horizontal); ignored");
        return;
    }
    if (value == directionValue) return;
    directionValue = value;
    ShapeChanged();
}

void CapsuleCollider2D::BuildGeometry(physics_internal::Geometry& out) const {
    const bool vertical = directionValue == CapsuleDirection2D::Vertical;
    // Work along the capsule's long axis, then lay it the right way.
    float across = vertical ? sizeValue.x : sizeValue.y;
    float along = vertical ? sizeValue.y : sizeValue.x;
    float r = across * 0.5f;
    // Distance from the middle to each cap centre. The default (0.5, 1) vertical gives r 0.25 and
    // half 0.25, so the tips lie 0.5 from the middle.
    float half = std::max(0.0f, along * 0.5f - r);
    Vector2 o = offset();
    auto place = [&](float a, float c) { return vertical ? o + Vector2{c, a} : o + Vector2{a, c}; };
    // A vertical (2, 1) ends here with half 0 and one circle of radius 0.5.
    if (half <= 1e-6f) {
        // Not longer than wide: a circle as wide as the smaller side allows.
        out.circles.push_back({o, std::min(across, along) * 0.5f});
        return;
    }
    out.circles.push_back({place(-half, 0), r});
    out.circles.push_back({place(half, 0), r});
    // The corners run counter-clockwise when horizontal but clockwise when vertical, because place
    // swaps the axes. Code that reads the polygons must not depend on the winding.
    out.polygons.push_back({place(-half, -r), place(half, -r), place(half, r), place(-half, r)});
}

} // namespace engine

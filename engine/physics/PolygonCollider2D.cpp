/*
 * Turns an outline of points into convex pieces and hands them to the physics adapter as polygons.
 * The outline as given and the pieces derived from it are stored side by side, and every change of
 * points through the setter refreshes both before the base class is told that the shape changed.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/internal/PhysicsInternal.h"

namespace engine {

namespace {
const bool registered =
    RegisterType<PolygonCollider2D>("PolygonCollider2D", [](TypeBuilder<PolygonCollider2D>& t) {
        t.Base<Collider2D>();
        t.Property<std::vector<Vector2>>(
            "points", [](const PolygonCollider2D& c) { return c.points(); },
            [](PolygonCollider2D& c, std::vector<Vector2> v) { c.SetPoints(std::move(v)); });
    });
} // namespace

PolygonCollider2D::PolygonCollider2D() {
    (void)registered;
    // A unit square of four counter-clockwise corners already meets the rules for a piece, so it
    // serves as its own decomposition.
    pointList = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    pieces = {pointList};
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> value) {
    bool usedHull = false;
    // Must run before the move below, which empties value.
    pieces = physics_internal::DecomposePolygon(value, usedHull);
    pointList = std::move(value);
    // Points can be set before the component has an owner, when there is no object path to print.
    std::string where = owner ? " on " + gameObject().Path() : std::string();
    if (usedHull)
        Log::Warning("PolygonCollider2D" + where + ": the outline crosses itself; using its convex hull");
    else if (pieces.empty() && !pointList.empty())
        Log::Warning("PolygonCollider2D" + where + ": the outline has no area; it makes no contacts");
    ShapeChanged();
}

void PolygonCollider2D::BuildGeometry(physics_internal::Geometry& out) const {
    Vector2 o = offset();
    for (const auto& piece : pieces) {
        std::vector<Vector2> p;
        p.reserve(piece.size());
        for (auto v : piece)
            p.push_back(v + o);
        out.polygons.push_back(std::move(p));
    }
}

} // namespace engine

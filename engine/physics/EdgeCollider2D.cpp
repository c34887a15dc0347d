/*
 * Keeps a list of points, at first a one-unit horizontal segment, which the reflected property and
 * SetPoints replace as a whole, and which BuildGeometry turns into one chain.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/core/Reflection.h"
#include "engine/physics/internal/PhysicsInternal.h"

namespace engine {

namespace {
const bool registered = RegisterType<EdgeCollider2D>("EdgeCollider2D", [](TypeBuilder<EdgeCollider2D>& t) {
    t.Base<Collider2D>();
    t.Property<std::vector<Vector2>>(
        "points", [](const EdgeCollider2D& c) { return c.points(); },
        [](EdgeCollider2D& c, std::vector<Vector2> v) { c.SetPoints(std::move(v)); });
});
} // namespace

EdgeCollider2D::EdgeCollider2D() {
    (void)registered;
    pointList = {{-0.5f, 0}, {0.5f, 0}};
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> value) {
    pointList = std::move(value);
    ShapeChanged();
}

// The offset is added to a copy, so points() keeps returning the values as set.
void EdgeCollider2D::BuildGeometry(physics_internal::Geometry& out) const {
    std::vector<Vector2> chain;
    chain.reserve(pointList.size());
    for (auto v : pointList)
        chain.push_back(v + offset());
    out.chains.push_back(std::move(chain));
}

} // namespace engine

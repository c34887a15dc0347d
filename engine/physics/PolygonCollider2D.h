#pragma once
// A simple polygon (convex or not, either winding). Concave outlines and outlines with more corners
// than Box2D takes are split into convex pieces once, when the points change.
#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D();
    const std::vector<Vector2>& points() const { return pointList; }
    void SetPoints(std::vector<Vector2> value);

protected:
    void BuildGeometry(physics_internal::Geometry& out) const override;

private:
    std::vector<Vector2> pointList;
    std::vector<std::vector<Vector2>> pieces; // convex, counter-clockwise, at most 8 corners each
};

} // namespace engine

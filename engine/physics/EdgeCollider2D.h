#pragma once
// An open chain of segments, solid from both sides, with no mass. Points closer than Box2D's
// tolerance are merged; fewer than two distinct points make no shape (logged once).
#include "engine/physics/Collider2D.h"

#include <vector>

namespace engine {

class EdgeCollider2D : public Collider2D {
public:
    EdgeCollider2D();
    const std::vector<Vector2>& points() const { return pointList; }
    void SetPoints(std::vector<Vector2> value);

protected:
    void BuildGeometry(physics_internal::Geometry& out) const override;

private:
    std::vector<Vector2> pointList;
};

} // namespace engine

/*
 * Declares a circle shape with radius 0.5 by default, in local units, centred on the inherited
 * offset.
 */
#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radiusValue; }
    void SetRadius(float value);

protected:
    void BuildGeometry(physics_internal::Geometry& out) const override;

private:
    float radiusValue = 0.5f;
};

} // namespace engine

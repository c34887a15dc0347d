#pragma once
// A capsule made of two circles and a box between them.
#include "engine/physics/Collider2D.h"

namespace engine {

enum class CapsuleDirection2D { Vertical = 0, Horizontal = 1 };

class CapsuleCollider2D : public Collider2D {
public:
    Vector2 size() const { return sizeValue; } // full width and height, caps included
    void SetSize(Vector2 value);
    CapsuleDirection2D direction() const { return directionValue; }
    void SetDirection(CapsuleDirection2D value);

protected:
    void BuildGeometry(physics_internal::Geometry& out) const override;

private:
    Vector2 sizeValue{0.5f, 1};
    CapsuleDirection2D directionValue = CapsuleDirection2D::Vertical;
};

} // namespace engine

#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return sizeValue; } // full width and height, local units
    void SetSize(Vector2 value);

protected:
    void BuildGeometry(physics_internal::Geometry& out) const override;

private:
    Vector2 sizeValue{1, 1};
};

} // namespace engine

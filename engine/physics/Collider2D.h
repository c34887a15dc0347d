#pragma once
// Base of the 2D colliders. A collider belongs to the Rigidbody2D on its object or the nearest
// parent; without one it gets a static body of its own. Shapes follow the transform, including its
// lossy scale (circles take the larger axis).
//
// Switching the collider off (SetEnabled(false)) keeps its body moving but removes it from contacts
// and queries; the touches it had end with exit messages at once, and switching it on while still
// overlapping raises enter again. An inactive object has no shapes at all.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"

#include <memory>

namespace engine {

class Rigidbody2D;

namespace physics_internal {
struct ColliderState;
struct Geometry;
} // namespace physics_internal

class Collider2D : public Behaviour {
public:
    Collider2D();
    ~Collider2D() override;

    // Shape offset in the collider's local (scaled) space.
    Vector2 offset() const { return offsetValue; }
    void SetOffset(Vector2 value);
    bool isTrigger() const { return triggerValue; }
    void SetIsTrigger(bool value);
    float friction() const { return frictionValue; }
    void SetFriction(float value);
    float bounciness() const { return bouncinessValue; } // restitution, 0..1
    void SetBounciness(float value);

    // The body this collider belongs to (nullptr without one, or while inactive).
    Rigidbody2D* attachedRigidbody() const;
    bool OverlapPoint(Vector2 worldPoint) const;
    // Touching after the last step (solid or trigger).
    bool IsTouching(const Collider2D& other) const;

protected:
    void InternalOnEnable() override;
    void InternalOnDisable() override;
    void InternalOnDestroy() override;
    // Subclasses call this when their shape settings change.
    void ShapeChanged();
    // The shape in the collider's local space, offset included.
    virtual void BuildGeometry(physics_internal::Geometry& out) const = 0;

private:
    friend struct Physics2D::Impl;
    Vector2 offsetValue;
    bool triggerValue = false;
    float frictionValue = 0.4f;
    float bouncinessValue = 0;
    std::unique_ptr<physics_internal::ColliderState> state;
};

} // namespace engine

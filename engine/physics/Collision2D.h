#pragma once
// What contact handlers receive. Everything is seen from the receiving side: `otherCollider` is the
// receiver's own collider, `collider` is the one it touched.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <span>

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct ContactPoint2D {
    Vector2 point;  // world position
    Vector2 normal; // unit; points from `collider` towards `otherCollider` (the way the receiver is pushed)
    float separation = 0; // negative while the shapes overlap, in world units
};

struct Collision2D {
    static constexpr int MAX_CONTACTS = 8;

    Ref<Collider2D> collider;        // the other side's collider
    Ref<Collider2D> otherCollider;   // the receiver's collider
    Ref<Rigidbody2D> rigidbody;      // the body of `collider`; empty for a collider without one
    Ref<Rigidbody2D> otherRigidbody; // the body of `otherCollider`
    Ref<GameObject> gameObject;      // the object of `collider`
    // Velocity of the other side relative to the receiver, at the contact. On enter it is taken
    // before the solver ran, so it measures the impact.
    Vector2 relativeVelocity;
    // Solid contacts only; empty for exits.
    int contactCount = 0;
    std::array<ContactPoint2D, MAX_CONTACTS> contactPoints{};

    std::span<const ContactPoint2D> contacts() const {
        return {contactPoints.data(), static_cast<size_t>(contactCount)};
    }
    // Index out of range gives a zero point.
    ContactPoint2D GetContact(int index) const;
    // The transform of the other side's body object, or of its collider's object without a body.
    Transform* transform() const;
};

} // namespace engine

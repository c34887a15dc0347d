#pragma once
// One result of a Physics2D ray cast.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Ref<Collider2D> collider;
    Ref<Rigidbody2D> rigidbody; // the collider's body; empty for a collider without a Rigidbody2D
    Ref<GameObject> gameObject; // the collider's own object
    Vector2 point;
    Vector2 normal;     // surface normal; for a ray that starts inside, the reverse of the ray
    float distance = 0; // from the origin, world units; 0 when the ray starts inside
    float fraction = 0; // distance / the (clamped) length of the cast

    // The hit object as game code usually means it: the body's object when the collider has a
    // Rigidbody2D, else the collider's own object. nullptr once that object is gone.
    Transform* transform() const;
};

} // namespace engine

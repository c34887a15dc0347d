/*
 * Looks up contact points and the other side's transform; bad indexes and vanished objects give
 * default or null results.
 */
#include "engine/physics/Collision2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

ContactPoint2D Collision2D::GetContact(int index) const {
    if (index < 0 || index >= contactCount) return {};
    return contactPoints[static_cast<size_t>(index)];
}

Transform* Collision2D::transform() const {
    // The body comes first because its collider may sit on a child object.
    if (Rigidbody2D* rb = rigidbody.Get()) return &rb->transform();
    if (Collider2D* c = collider.Get()) return &c->transform();
    return nullptr;
}

} // namespace engine

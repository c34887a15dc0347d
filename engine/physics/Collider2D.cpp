/*
 * Holds the settings common to the 2D shapes and passes changes on to the physics side. The
 * lifecycle callbacks tell Physics2D's Impl about the collider. Once a state exists, the setters
 * update the fixtures through it, in place for material and trigger settings and by a rebuild when
 * the shape changes. Without a state, a setter just stores the value.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/PhysicsInternal.h"

namespace engine {

namespace {
const bool registered = RegisterType<Collider2D>("Collider2D", [](TypeBuilder<Collider2D>& t) {
    using C = Collider2D;
    t.Base<Behaviour>();
    t.Property<Vector2>(
        "offset", [](const C& c) { return c.offset(); }, [](C& c, Vector2 v) { c.SetOffset(v); });
    t.Property<bool>(
        "isTrigger", [](const C& c) { return c.isTrigger(); }, [](C& c, bool v) { c.SetIsTrigger(v); });
    t.Property<float>(
        "friction", [](const C& c) { return c.friction(); }, [](C& c, float v) { c.SetFriction(v); });
    t.Property<float>(
        "bounciness", [](const C& c) { return c.bounciness(); }, [](C& c, float v) { c.SetBounciness(v); });
});
} // namespace

Collider2D::Collider2D() {
    (void)registered;
}
Collider2D::~Collider2D() {
    // Also unhooks a collider that is deleted without InternalOnDestroy having run.
    if (state && state->impl) state->impl->OnColliderDestroyed(*this);
}

void Collider2D::InternalOnEnable() {
    Physics2D::Get().impl().OnColliderEnabled(*this);
}
void Collider2D::InternalOnDisable() {
    if (state && state->impl) state->impl->OnColliderDisabled(*this);
}
void Collider2D::InternalOnDestroy() {
    if (state && state->impl) state->impl->OnColliderDestroyed(*this);
}

void Collider2D::ShapeChanged() {
    // Without a body nothing is rebuilt and the new values wait in the fields.
    if (state && state->impl && state->body) state->impl->BuildFixtures(*state);
}

void Collider2D::SetOffset(Vector2 value) {
    if (!physics_internal::Finite(value)) {
        Log::Error("Collider2D.offset on " + gameObject().Path() + ": not finite; ignored");
        return;
    }
    if (value == offsetValue) return;
    offsetValue = value;
    ShapeChanged();
}

void Collider2D::SetIsTrigger(bool value) {
    if (value == triggerValue) return;
    triggerValue = value;
    if (!state) return;
    // UpdateContacts reads this copy to tell trigger pairs from solid ones.
    state->trigger = value;
    for (b2Fixture* f : state->fixtures)
        f->SetSensor(value);
    if (state->impl) state->impl->WakeAround(*state);
}

void Collider2D::SetFriction(float value) {
    if (!std::isfinite(value) || value == frictionValue) return;
    frictionValue = value;
    if (!state) return;
    // The field keeps the raw value and the fixture gets it clamped: -1 reads back as -1 but acts
    // as 0.
    for (b2Fixture* f : state->fixtures)
        f->SetFriction(std::max(0.0f, value));
    // Box2D mixes friction when a contact is made, so existing contacts keep the old value until
    // reset. The list holds the whole body's contacts, other colliders' included.
    if (state->body && state->body->body)
        for (b2ContactEdge* e = state->body->body->GetContactList(); e; e = e->next)
            e->contact->ResetFriction();
}

void Collider2D::SetBounciness(float value) {
    if (!std::isfinite(value) || value == bouncinessValue) return;
    bouncinessValue = value;
    if (!state) return;
    // Clamped for Box2D alone: 1.5 is stored, but the restitution becomes 1.
    for (b2Fixture* f : state->fixtures)
        f->SetRestitution(std::clamp(value, 0.0f, 1.0f));
    if (state->body && state->body->body)
        for (b2ContactEdge* e = state->body->body->GetContactList(); e; e = e->next)
            e->contact->ResetRestitution();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    // Uses the body physics assigned, which may have no Rigidbody2D; without one the parents are
    // searched.
    if (state && state->body) return state->body->rigidbody;
    return GetComponentInParent<Rigidbody2D>();
}

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    if (!state || !state->live || !physics_internal::Finite(worldPoint)) return false;
    for (b2Fixture* f : state->fixtures)
        if (f->TestPoint(physics_internal::ToB2(worldPoint))) return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    // Answers from the recorded pairs, so an overlap made since the last step does not show.
    if (!state || !other.state || !state->impl) return false;
    return state->impl->IsTouching(*state, *other.state);
}

} // namespace engine

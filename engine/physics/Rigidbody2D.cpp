/*
 * Keeps a body's settings in plain fields and mirrors them into a Box2D body while one exists.
 * Setters that take numbers reject non-finite input with a log line, store the value, then forward
 * it if there is a body. Getters of pose and velocity prefer the live body and fall back to the
 * transform or the stored value. Component hooks create and tear down the body through the Impl of
 * Physics2D, which also handles teleports, type changes and mass updates. Angles are degrees here
 * and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/internal/PhysicsInternal.h"

namespace engine {

using physics_internal::FromB2;
using physics_internal::ToB2;

namespace {

// Runs during static initialisation. The property lambdas go through the public setters, so values
// written by reflection meet the same checks as calls from game code.
const bool registered = RegisterType<Rigidbody2D>("Rigidbody2D", [](TypeBuilder<Rigidbody2D>& t) {
    using R = Rigidbody2D;
    t.Property<RigidbodyType2D>(
        "bodyType", [](const R& r) { return r.bodyType(); },
        [](R& r, RigidbodyType2D v) { r.SetBodyType(v); });
    t.Property<float>(
        "mass", [](const R& r) { return r.mass(); }, [](R& r, float v) { r.SetMass(v); }, {0, 1e6});
    t.Property<float>(
        "drag", [](const R& r) { return r.drag(); }, [](R& r, float v) { r.SetDrag(v); });
    t.Property<float>(
        "angularDrag", [](const R& r) { return r.angularDrag(); },
        [](R& r, float v) { r.SetAngularDrag(v); });
    t.Property<float>(
        "gravityScale", [](const R& r) { return r.gravityScale(); },
        [](R& r, float v) { r.SetGravityScale(v); });
    t.Property<bool>(
        "freezeRotation", [](const R& r) { return r.freezeRotation(); },
        [](R& r, bool v) { r.SetFreezeRotation(v); });
    t.Property<Vector2>(
        "velocity", [](const R& r) { return r.velocity(); }, [](R& r, Vector2 v) { r.SetVelocity(v); });
    t.Property<float>(
        "angularVelocity", [](const R& r) { return r.angularVelocity(); },
        [](R& r, float v) { r.SetAngularVelocity(v); });
    t.Method("WakeUp", &R::WakeUp);
    t.Method("Sleep", &R::Sleep);
});

bool CheckFinite(const Rigidbody2D& rb, const char* what, float v) {
    if (std::isfinite(v)) return true;
    Log::Error(std::string("Rigidbody2D.") + what + " on " + rb.gameObject().Path() +
               ": not a finite number; ignored");
    return false;
}
// Stops at the first bad component, so a vector with two bad values logs one line.
bool CheckFinite(const Rigidbody2D& rb, const char* what, Vector2 v) {
    return CheckFinite(rb, what, v.x) && CheckFinite(rb, what, v.y);
}

} // namespace

Rigidbody2D::Rigidbody2D() {
    (void)registered;
}
Rigidbody2D::~Rigidbody2D() {
    // Normally torn down by InternalOnDestroy; a body made early for a collider can outlive that.
    if (state && state->body && state->impl) state->impl->DestroyBodyState(*this);
}

void Rigidbody2D::InternalAwake() {
    Physics2D::Get().impl().EnsureBody(*this);
}
void Rigidbody2D::InternalOnEnable() {
    Physics2D::Get().impl().EnsureBody(*this);
}
// Deliver comes after the teardown so that messages recorded while the body goes away are handed
// out now, outside any step.
void Rigidbody2D::InternalOnDisable() {
    if (state && state->impl) {
        state->impl->TearDownBody(*this);
        state->impl->Deliver();
    }
}
void Rigidbody2D::InternalOnDestroy() {
    if (state && state->impl) {
        // Taken before DestroyBodyState so that the Deliver call does not rely on the state still
        // being there.
        Physics2D::Impl* im = state->impl;
        im->DestroyBodyState(*this);
        im->Deliver();
    }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    // An enum can hold any number cast into it, for example from reflection, so the range is
    // checked before the value is stored.
    int v = static_cast<int>(value);
    if (v < 0 || v > 2) {
        Log::Error("Rigidbody2D.bodyType on " + gameObject().Path() + ": " + std::to_string(v) +
                   " is not 0 (Dynamic), 1 (Kinematic) or 2 (Static); ignored");
        return;
    }
    if (type == value) return;
    type = value;
    if (state && state->body) state->impl->ChangeBodyType(*state, value);
}

void Rigidbody2D::SetMass(float kilograms) {
    // The negated test also catches NaN, for which every comparison is false.
    if (!(kilograms > 0) || !std::isfinite(kilograms)) {
        Log::Error("Rigidbody2D.mass on " + gameObject().Path() + " must be above 0 (got " +
                   std::to_string(kilograms) + "); keeping " + std::to_string(massValue));
        return;
    }
    massValue = kilograms;
    // Only marks the mass as stale. Code here that depends on current mass data calls
    // ApplyMassIfDirty first.
    if (state) state->massDirty = true;
}

void Rigidbody2D::SetDrag(float value) {
    if (!CheckFinite(*this, "drag", value)) return;
    // Negative drag becomes 0, so damping can never add speed: -2 is stored as 0.
    dragValue = std::max(0.0f, value);
    if (state && state->body) state->body->SetLinearDamping(dragValue);
}

void Rigidbody2D::SetAngularDrag(float value) {
    if (!CheckFinite(*this, "angularDrag", value)) return;
    angularDragValue = std::max(0.0f, value);
    if (state && state->body) state->body->SetAngularDamping(angularDragValue);
}

void Rigidbody2D::SetGravityScale(float value) {
    if (!CheckFinite(*this, "gravityScale", value)) return;
    gravityScaleValue = value;
    if (state && state->body) {
        state->body->SetGravityScale(value);
        // Box2D does not apply gravity to a sleeping body, so one resting at scale 0 would
        // otherwise stay put after a change to 1.
        state->body->SetAwake(true);
    }
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    if (freezeRotationValue == value) return;
    freezeRotationValue = value;
    if (state && state->body) {
        state->body->SetFixedRotation(value); // resets the mass data
        state->impl->ApplyMass(*state);
    }
}

Vector2 Rigidbody2D::velocity() const {
    return state && state->body ? FromB2(state->body->GetLinearVelocity()) : velocityValue;
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    if (!CheckFinite(*this, "velocity", value)) return;
    velocityValue = value;
    if (state && state->body) state->body->SetLinearVelocity(ToB2(value));
}

float Rigidbody2D::angularVelocity() const {
    return state && state->body ? state->body->GetAngularVelocity() * RAD2DEG : angularVelocityValue;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!CheckFinite(*this, "angularVelocity", degreesPerSecond)) return;
    // While rotation is frozen the request is stored as 0 and the body is left alone, so asking
    // for 90 now does not start a spin after unfreezing.
    angularVelocityValue = freezeRotationValue ? 0.0f : degreesPerSecond;
    if (state && state->body && !freezeRotationValue)
        state->body->SetAngularVelocity(degreesPerSecond * DEG2RAD);
}

Vector2 Rigidbody2D::position() const {
    if (state && state->body) return FromB2(state->body->GetPosition());
    return transform().position();
}

void Rigidbody2D::SetPosition(Vector2 value) {
    if (!CheckFinite(*this, "position", value)) return;
    Transform& t = transform();
    // The transform must be written first: TeleportBody receives no target, only the state. The z
    // coordinate is kept, as physics is 2D.
    t.SetPosition({value.x, value.y, t.position().z});
    if (state && state->body) state->impl->TeleportBody(*state);
}

float Rigidbody2D::rotation() const {
    if (state && state->body) return state->body->GetAngle() * RAD2DEG;
    return transform().rotation();
}

void Rigidbody2D::SetRotation(float degrees) {
    if (!CheckFinite(*this, "rotation", degrees)) return;
    transform().SetRotation(degrees);
    if (state && state->body) state->impl->TeleportBody(*state);
}

void Rigidbody2D::MovePosition(Vector2 target) {
    if (!CheckFinite(*this, "MovePosition", target)) return;
    if (!state || !state->body) {
        Transform& t = transform();
        t.SetPosition({target.x, target.y, t.position().z});
        return;
    }
    // Only records the target for the next step; a second call before then replaces the first.
    // Without a body the transform moves at once instead.
    state->hasMovePosition = true;
    state->movePosition = target;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (!CheckFinite(*this, "MoveRotation", degrees)) return;
    if (!state || !state->body) {
        transform().SetRotation(degrees);
        return;
    }
    state->hasMoveRotation = true;
    state->moveRotation = degrees;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // Without a body the force is dropped, not kept for later as a velocity would be.
    if (!CheckFinite(*this, "AddForce", force) || !state || !state->body) return;
    if (mode == ForceMode2D::Impulse) {
        // An impulse changes velocity at once by impulse / mass (6 on a mass of 2 adds 3), so a
        // pending mass must be applied first. A plain force is only accumulated until the step.
        state->impl->ApplyMassIfDirty(*state);
        state->body->ApplyLinearImpulseToCenter(ToB2(force), true);
    } else {
        state->body->ApplyForceToCenter(ToB2(force), true);
    }
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
    if (!CheckFinite(*this, "AddForceAtPosition", force) ||
        !CheckFinite(*this, "AddForceAtPosition", worldPoint) || !state || !state->body)
        return;
    // Needed in both modes, because the torque arm is measured from the centre of mass.
    state->impl->ApplyMassIfDirty(*state);
    if (mode == ForceMode2D::Impulse)
        state->body->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
    else
        state->body->ApplyForce(ToB2(force), ToB2(worldPoint), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (!CheckFinite(*this, "AddTorque", torque) || !state || !state->body) return;
    if (mode == ForceMode2D::Impulse) {
        state->impl->ApplyMassIfDirty(*state);
        state->body->ApplyAngularImpulse(torque, true);
    } else {
        state->body->ApplyTorque(torque, true);
    }
}

bool Rigidbody2D::IsSleeping() const {
    return state && state->body && !state->body->IsAwake();
}
void Rigidbody2D::WakeUp() {
    if (state && state->body) state->body->SetAwake(true);
}
void Rigidbody2D::Sleep() {
    // Box2D also zeroes the velocities and pending forces of a body put to sleep.
    if (state && state->body) state->body->SetAwake(false);
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
    if (!state || !state->body) return transform().position();
    state->impl->ApplyMassIfDirty(*state);
    return FromB2(state->body->GetWorldCenter());
}

float Rigidbody2D::inertia() const {
    if (!state || !state->body || state->body->GetType() != b2_dynamicBody) return 0;
    state->impl->ApplyMassIfDirty(*state);
    b2MassData md;
    state->body->GetMassData(&md);
    // Box2D reports inertia about the body's origin; the parallel-axis term moves it to the centre
    // of mass. With I = 20, mass 2 and centre (3, 0) the result is 20 - 2 * 9 = 2.
    return md.I - md.mass * b2Dot(md.center, md.center);
}

} // namespace engine

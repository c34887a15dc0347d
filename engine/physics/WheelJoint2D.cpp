/*
 * Holds a wheel joint's settings and passes changes on to Physics2D::Impl, which owns the work on
 * the Box2D joint. Each setter stores its value and calls Changed, which either flags the joint
 * for remaking or applies the motor and spring at once. Settings made before state exists are
 * simply kept in the fields. The lifecycle hooks report enabling, disabling and destruction to the
 * same Impl.
 */
#include "engine/physics/WheelJoint2D.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/PhysicsInternal.h"

namespace engine {

namespace {
const bool registered = [] {
    RegisterStruct<JointMotor2D>("JointMotor2D", [](StructBuilder<JointMotor2D>& s) {
        s.Field("motorSpeed", &JointMotor2D::motorSpeed);
        s.Field("maxMotorTorque", &JointMotor2D::maxMotorTorque);
    });
    RegisterType<WheelJoint2D>("WheelJoint2D", [](TypeBuilder<WheelJoint2D>& t) {
        using W = WheelJoint2D;
        t.Base<Behaviour>();
        t.Field("connectedBody", &W::connectedBody);
        t.Property<Vector2>(
            "anchor", [](const W& w) { return w.anchor(); }, [](W& w, Vector2 v) { w.SetAnchor(v); });
        t.Property<Vector2>(
            "connectedAnchor", [](const W& w) { return w.connectedAnchor(); },
            [](W& w, Vector2 v) { w.SetConnectedAnchor(v); });
        t.Property<bool>(
            "autoConfigureConnectedAnchor", [](const W& w) { return w.autoConfigureConnectedAnchor(); },
            [](W& w, bool v) { w.SetAutoConfigureConnectedAnchor(v); });
        t.Property<Vector2>(
            "axis", [](const W& w) { return w.axis(); }, [](W& w, Vector2 v) { w.SetAxis(v); });
        t.Property<float>(
            "frequency", [](const W& w) { return w.frequency(); }, [](W& w, float v) { w.SetFrequency(v); });
        t.Property<float>(
            "dampingRatio", [](const W& w) { return w.dampingRatio(); },
            [](W& w, float v) { w.SetDampingRatio(v); });
        t.Property<bool>(
            "enableCollision", [](const W& w) { return w.enableCollision(); },
            [](W& w, bool v) { w.SetEnableCollision(v); });
        t.Property<bool>(
            "useMotor", [](const W& w) { return w.useMotor(); }, [](W& w, bool v) { w.SetUseMotor(v); });
        // Speed and torque are separate properties here, and writing them leaves useMotor alone,
        // unlike SetMotor, which also switches the motor on.
        t.Property<float>(
            "motorSpeed", [](const W& w) { return w.motorSpeed(); },
            [](W& w, float v) { w.SetMotorSpeed(v); });
        t.Property<float>(
            "maxMotorTorque", [](const W& w) { return w.maxMotorTorque(); },
            [](W& w, float v) { w.SetMaxMotorTorque(v); });
    });
    return true;
}();

bool Usable(const WheelJoint2D& j, const char* what, float v) {
    if (std::isfinite(v)) return true;
    Log::Error(std::string("WheelJoint2D.") + what + " on " + j.gameObject().Path() +
               ": not finite; ignored");
    return false;
}
} // namespace

WheelJoint2D::WheelJoint2D() {
    (void)registered;
}
WheelJoint2D::~WheelJoint2D() {
    // InternalOnDestroy makes the same call; the checks skip this one if there is no link to the
    // physics any more.
    if (state && state->impl) state->impl->OnJointDestroyed(*this);
}

void WheelJoint2D::InternalOnEnable() {
    // Goes through Physics2D::Get() because state may not exist yet; the other hooks need a state
    // and do nothing without one.
    Physics2D::Get().impl().OnJointEnabled(*this);
}
void WheelJoint2D::InternalOnDisable() {
    if (state && state->impl) state->impl->OnJointDisabled(*this);
}
void WheelJoint2D::InternalOnDestroy() {
    if (state && state->impl) state->impl->OnJointDestroyed(*this);
}

// Pass true for a setting that the live joint cannot take over, such as an anchor, the axis or
// enableCollision, and false for the motor and spring values.
void WheelJoint2D::Changed(bool remake) {
    if (!state || !state->impl) return;
    if (remake) {
        // Nothing is rebuilt here, so changing anchor and axis together just sets the same flag
        // twice.
        state->remake = true;
        state->warned = false;
        return;
    }
    // Both are pushed whichever one changed, so setters need not say which.
    state->impl->ApplyJointMotor(*state);
    state->impl->ApplyJointSpring(*state);
}

void WheelJoint2D::SetAnchor(Vector2 value) {
    // Both components are checked before the store, so a bad y cannot leave a half-updated anchor.
    if (!Usable(*this, "anchor", value.x) || !Usable(*this, "anchor", value.y)) return;
    anchorValue = value;
    Changed(true);
}
void WheelJoint2D::SetConnectedAnchor(Vector2 value) {
    if (!Usable(*this, "connectedAnchor", value.x) || !Usable(*this, "connectedAnchor", value.y)) return;
    connectedAnchorValue = value;
    Changed(true);
}
void WheelJoint2D::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigure = value;
    Changed(true);
}
void WheelJoint2D::SetAxis(Vector2 value) {
    if (!Usable(*this, "axis", value.x) || !Usable(*this, "axis", value.y)) return;
    // Stored with the length it was given; it is not normalised here.
    axisValue = value;
    Changed(true);
}
void WheelJoint2D::SetFrequency(float hertz) {
    if (!Usable(*this, "frequency", hertz)) return;
    // Negative input becomes 0 and is not reported, unlike a non-finite value.
    frequencyValue = std::max(0.0f, hertz);
    Changed(false);
}
void WheelJoint2D::SetDampingRatio(float value) {
    if (!Usable(*this, "dampingRatio", value)) return;
    dampingRatioValue = std::max(0.0f, value);
    Changed(false);
}
void WheelJoint2D::SetEnableCollision(bool value) {
    collideConnected = value;
    Changed(true);
}
void WheelJoint2D::SetUseMotor(bool value) {
    motorOn = value;
    Changed(false);
}
void WheelJoint2D::SetMotorSpeed(float degreesPerSecond) {
    if (!Usable(*this, "motorSpeed", degreesPerSecond)) return;
    // The sign is kept, as it gives the direction of rotation; only the torque limit is clamped.
    motorValue.motorSpeed = degreesPerSecond;
    Changed(false);
}
void WheelJoint2D::SetMaxMotorTorque(float value) {
    if (!Usable(*this, "maxMotorTorque", value)) return;
    motorValue.maxMotorTorque = std::max(0.0f, value);
    Changed(false);
}
void WheelJoint2D::SetMotor(JointMotor2D value) {
    if (!Usable(*this, "motor", value.motorSpeed) || !Usable(*this, "motor", value.maxMotorTorque)) return;
    // Both parts have passed the check by now, so a rejected motor changes nothing. {360, -5} is
    // stored as {360, 0}, and the motor is turned on even if it was off.
    motorValue = {value.motorSpeed, std::max(0.0f, value.maxMotorTorque)};
    motorOn = true;
    Changed(false);
}

float WheelJoint2D::jointSpeed() const {
    // Box2D works in radians per second, so about 3.14 is returned as 180. The result is 0 while
    // no Box2D joint exists.
    return state && state->b2joint ? state->b2joint->GetJointAngularSpeed() * RAD2DEG : 0.0f;
}
float WheelJoint2D::jointTranslation() const {
    return state && state->b2joint ? state->b2joint->GetJointTranslation() : 0.0f;
}
Rigidbody2D* WheelJoint2D::attachedRigidbody() const {
    // Looked up on each call instead of cached, so it follows components being added or removed.
    return GetComponent<Rigidbody2D>();
}

} // namespace engine

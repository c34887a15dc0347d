#pragma once
// A wheel: the connected body turns freely about the anchor and slides along the suspension axis
// against a spring. Put the joint on the chassis (it needs a Rigidbody2D on its object) and make
// the wheel its connectedBody; without a connected body the wheel end is fixed in the world.
//
// Motor sign: a positive motorSpeed turns the connected body (the wheel) counter-clockwise relative
// to the chassis. On the ground a counter-clockwise wheel rolls towards -x, so positive speeds drive
// a vehicle to the left and negative speeds to the right.
//
// Suspension: frequency in Hz and dampingRatio (0..1). frequency 0 means a rigid axle (the wheel
// keeps its place along the axis), not a free slide.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"

#include <memory>

namespace engine {

class Rigidbody2D;

namespace physics_internal {
struct JointState;
}

// Motor settings as one value (kept by game components and applied with SetMotor).
struct JointMotor2D {
    float motorSpeed = 0;         // degrees per second
    float maxMotorTorque = 10000; // newton-metres
};

class WheelJoint2D : public Behaviour {
public:
    WheelJoint2D();
    ~WheelJoint2D() override;

    // The wheel. A plain field: a change is picked up before the next step (the joint is remade).
    Ref<Rigidbody2D> connectedBody;

    // Where the wheel is held, in the chassis object's local space.
    Vector2 anchor() const { return anchorValue; }
    void SetAnchor(Vector2 value);
    // The matching point in the connected body's local space (world space without one). While
    // autoConfigureConnectedAnchor is on it is computed from `anchor` when the joint is made.
    Vector2 connectedAnchor() const { return connectedAnchorValue; }
    void SetConnectedAnchor(Vector2 value);
    bool autoConfigureConnectedAnchor() const { return autoConfigure; }
    void SetAutoConfigureConnectedAnchor(bool value);
    // Suspension direction in the chassis object's local space.
    Vector2 axis() const { return axisValue; }
    void SetAxis(Vector2 value);
    float frequency() const { return frequencyValue; }
    void SetFrequency(float hertz);
    float dampingRatio() const { return dampingRatioValue; }
    void SetDampingRatio(float value);
    bool enableCollision() const { return collideConnected; } // chassis and wheel collide
    void SetEnableCollision(bool value);

    bool useMotor() const { return motorOn; }
    void SetUseMotor(bool value);
    float motorSpeed() const { return motorValue.motorSpeed; } // degrees per second
    void SetMotorSpeed(float degreesPerSecond);
    float maxMotorTorque() const { return motorValue.maxMotorTorque; }
    void SetMaxMotorTorque(float value);
    JointMotor2D motor() const { return motorValue; }
    // Sets both motor values and turns the motor on.
    void SetMotor(JointMotor2D value);

    // Wheel turn rate relative to the chassis, degrees per second (0 before the joint exists; it is
    // made at the first step after both bodies exist).
    float jointSpeed() const;
    // Wheel offset along the axis, world units.
    float jointTranslation() const;
    Rigidbody2D* attachedRigidbody() const;

protected:
    void InternalOnEnable() override;
    void InternalOnDisable() override;
    void InternalOnDestroy() override;

private:
    friend struct Physics2D::Impl;
    void Changed(bool remake);
    Vector2 anchorValue;
    Vector2 connectedAnchorValue;
    bool autoConfigure = true;
    Vector2 axisValue{0, 1};
    float frequencyValue = 2;
    float dampingRatioValue = 0.7f;
    bool collideConnected = false;
    bool motorOn = false;
    JointMotor2D motorValue;
    std::unique_ptr<physics_internal::JointState> state;
};

} // namespace engine

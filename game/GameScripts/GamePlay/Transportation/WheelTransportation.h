#pragma once
// One driven wheel of the truck: sets its joint's motor. The truck's speeds count positive towards
// +x; the joint's motor rolls a wheel towards -x for a positive speed, so the sign is turned here.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/WheelJoint2D.h"

class WheelTransportation : public engine::Behaviour {
public:
    // The motor holds the wheel still with this torque when the truck stops.
    static constexpr float MOTOR_TORQUE = 1000;

    engine::Ref<engine::WheelJoint2D> wheelJoint2D;
    engine::JointMotor2D jointMotor2D;

    // Torque MOTOR_TORQUE, then the motor as the scene sets it, applied to the joint.
    void Start() override;
    // Motor speed from `speed` (degrees per second, positive towards +x), torque unchanged.
    void AddForce(float speed);
};

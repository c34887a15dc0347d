/*
 * Keeps the motor setting as a member and hands the whole of it to the joint on each change, so
 * the torque set in Start goes along with every later speed.
 */
#include "GameScripts/GamePlay/Transportation/WheelTransportation.h"

#include "engine/core/Reflection.h"

void WheelTransportation::Start() {
    jointMotor2D.maxMotorTorque = MOTOR_TORQUE;
    if (engine::WheelJoint2D* joint = wheelJoint2D.Get()) joint->SetMotor(jointMotor2D);
}

void WheelTransportation::AddForce(float speed) {
    // A truck speed of 300 becomes -300.
    jointMotor2D.motorSpeed = -speed;
    if (engine::WheelJoint2D* joint = wheelJoint2D.Get()) joint->SetMotor(jointMotor2D);
}

namespace {
const bool registered = engine::RegisterType<WheelTransportation>(
    "WheelTransportation", [](engine::TypeBuilder<WheelTransportation>& t) {
        t.Base<engine::Behaviour>();
        t.Field("wheelJoint2D", &WheelTransportation::wheelJoint2D);
        t.Field("jointMotor2D", &WheelTransportation::jointMotor2D);
    });
} // namespace

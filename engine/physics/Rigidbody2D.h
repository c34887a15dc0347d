#pragma once
// A body of the 2D physics. Colliders on its object and on its children (down to the next
// Rigidbody2D) are its shapes. The body exists while its object is active; values set while it does
// not are kept and applied when it is created.
//
// Units: positions in world units, angles in degrees, angular velocity in degrees per second,
// mass in kilograms; forces in newtons, torque in newton-metres (Box2D's own units).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics2D.h"

#include <memory>

namespace engine {

namespace physics_internal {
struct BodyState;
}

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public Component {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return type; }
    void SetBodyType(RigidbodyType2D value);
    bool isKinematic() const { return type == RigidbodyType2D::Kinematic; }

    // Total mass; the shapes only place the centre of mass and scale the inertia.
    float mass() const { return massValue; }
    void SetMass(float kilograms);
    float drag() const { return dragValue; } // linear damping, 1/s
    void SetDrag(float value);
    float angularDrag() const { return angularDragValue; }
    void SetAngularDrag(float value);
    float gravityScale() const { return gravityScaleValue; }
    void SetGravityScale(float value);
    bool freezeRotation() const { return freezeRotationValue; }
    void SetFreezeRotation(bool value);

    Vector2 velocity() const;
    void SetVelocity(Vector2 value);
    float angularVelocity() const; // degrees per second, counter-clockwise positive
    void SetAngularVelocity(float degreesPerSecond);

    // The body's pose (the transform's until the body exists). The setters teleport.
    Vector2 position() const;
    void SetPosition(Vector2 value);
    float rotation() const;
    void SetRotation(float degrees);
    // Moves the body to the target during the next step, sweeping through contacts; its velocity is
    // restored afterwards. One step covers at most Box2D's per-step translation limit (README.md).
    void MovePosition(Vector2 target);
    void MoveRotation(float degrees);

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();
    Vector2 worldCenterOfMass() const;
    // Rotational inertia about the centre of mass, kg*m^2 (0 unless dynamic).
    float inertia() const;

protected:
    void InternalAwake() override;
    void InternalOnEnable() override;
    void InternalOnDisable() override;
    void InternalOnDestroy() override;

private:
    friend struct Physics2D::Impl;
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    float massValue = 1;
    float dragValue = 0;
    float angularDragValue = 0.05f;
    float gravityScaleValue = 1;
    bool freezeRotationValue = false;
    Vector2 velocityValue;          // used while the body does not exist
    float angularVelocityValue = 0; // degrees per second, same
    std::unique_ptr<physics_internal::BodyState> state;
};

} // namespace engine

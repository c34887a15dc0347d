#pragma once
// The MiG-21's flight controls, on the aircraft's own object: the turning stick turns it by
// Direction / 5 degrees per second (clockwise for a push to the right), the speed stick sets its
// speed to (Direction + 130) / 7 + 17 units per second every frame, the gun fires while its button
// is held and each press of the rocket button fires one volley. The sticks and buttons are the
// scene objects "RotationAircraftCtrl", "SpeedAircraftCtrl", "GunShot" and "AAMShot". Once the
// aircraft has crashed the console does nothing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

class AAMShooter;
class Aircraft;
class Joystick2d;
class MachineGun;
class PointerConsole;

class AircraftConsole : public engine::Behaviour {
private:
    engine::Ref<Joystick2d> jstRotation;
    engine::Ref<Joystick2d> jstSpeed;
    engine::Ref<Aircraft> m_aircraft;
    engine::Ref<PointerConsole> m_consoleGunshot;
    engine::Ref<PointerConsole> m_consoleAMMShot;

public:
    engine::Ref<MachineGun> machineGun;
    engine::Ref<AAMShooter> aamShooter;

    static constexpr float TURN_DIVISOR = 5;
    static constexpr float SPEED_STICK_OFFSET = 130;
    static constexpr float SPEED_DIVISOR = 7;
    static constexpr float SPEED_BASE = 17;

    // Degrees per second, clockwise positive, and units per second, for a stick offset.
    static float TurnRate(float direction) { return direction / TURN_DIVISOR; }
    static float SpeedFor(float direction) {
        return (direction + SPEED_STICK_OFFSET) / SPEED_DIVISOR + SPEED_BASE;
    }

protected:
    void Start() override;
    void Update() override;

private:
    friend struct AircraftConsoleTypeRegistration;
    void SetUpConsole();
    void ConsoleShooting();
};

#pragma once
// The steering of a homing F-4: each physics step, while the MiG-21's radar is on and the aircraft
// mission is not decided, the F-4's heading closes the step's time (a fraction) of the angle to the
// one that points its nose (up axis) at the MiG-21. While the radar is off it keeps its heading;
// once the MiG-21 is gone it steers no more. The MiG-21 is the scene object named "Mig21".
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

class MIG21;

class AutoAircraft : public engine::Behaviour {
public:
    static constexpr const char* TARGET_NAME = "Mig21";
    static constexpr float RAD_TO_DEG = 57.29578f;

    // The heading (degrees about z) whose up axis points from `from` to `to`.
    static float HeadingTowards(engine::Vector2 from, engine::Vector2 to);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    friend struct AutoAircraftTypeRegistration;
    // atan2(a - b) in degrees; nothing calls it.
    float AngleBetweenTwoPoints(engine::Vector2 a, engine::Vector2 b);

    engine::Ref<MIG21> a_target;
};

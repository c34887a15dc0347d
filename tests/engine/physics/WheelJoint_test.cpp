/*
 * Steps small 2D worlds and checks a wheel joint by its visible results: spin, travel, sag and
 * position. Two setups are used: a vehicle on flat ground with two sprung wheels and optional
 * motors, and a single wheel hung from a static frame. Bodies are placed first, then the joint is
 * connected and anchored, and the world must be stepped before results are read. Motor speeds are
 * in degrees per second, and positive means counter-clockwise, which drives the vehicle towards
 * -x.
 */
#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physics_test;

namespace {

// Index 0 is the rear wheel at x = -0.8 and index 1 the front wheel at x = 0.8; joints[i] holds
// wheels[i]. The pointers refer to objects made in the World given to MakeVehicle, so use them
// only while that World exists.
struct Vehicle {
    GameObject* chassis = nullptr;
    GameObject* wheels[2] = {nullptr, nullptr};
    WheelJoint2D* joints[2] = {nullptr, nullptr};
};

// A 2 x 0.5 chassis on two wheels of radius 0.4 standing on long flat ground (top at y = 0.5).
Vehicle MakeVehicle(World& world, bool useMotor, float motorSpeed, float torque, float frequency = 4) {
    MakeBox(world, "Ground", {0, 0}, {400, 1}, std::nullopt);
    Vehicle v;
    v.chassis = &MakeBox(world, "Chassis", {0, 1.5f}, {2, 0.5f}, RigidbodyType2D::Dynamic);
    const float xs[2] = {-0.8f, 0.8f};
    for (int i = 0; i < 2; ++i) {
        // The centre height 0.9 is the ground top 0.5 plus the radius 0.4, so the wheels start
        // just touching the ground.
        GameObject& w = MakeCircle(world, i == 0 ? "RearWheel" : "FrontWheel", {xs[i], 0.9f}, 0.4f,
                                   RigidbodyType2D::Dynamic);
        w.GetComponent<Rigidbody2D>()->SetMass(0.5f);
        w.GetComponent<Collider2D>()->SetFriction(0.9f);
        auto& j = v.chassis->AddComponent<WheelJoint2D>();
        j.connectedBody = w.GetComponent<Rigidbody2D>();
        // The anchor is relative to the chassis: its centre at y = 1.5 minus 0.6 gives 0.9, the
        // height of the wheel's centre. Change these heights together.
        j.SetAnchor({xs[i], -0.6f});
        j.SetFrequency(frequency);
        j.SetMotorSpeed(motorSpeed);
        j.SetMaxMotorTorque(torque);
        j.SetUseMotor(useMotor);
        v.wheels[i] = &w;
        v.joints[i] = &j;
    }
    return v;
}

} // namespace

TEST(WheelJoint, PositiveMotorSpeedTurnsTheWheelCounterClockwise) {
    World world;
    // Without gravity the suspension carries no load, so the wheel stays at its anchor and the
    // position checks below can be tight.
    Physics2D::SetGravity({0, 0});
    GameObject& frame = MakeBox(world, "Frame", {0, 0}, {1, 1}, RigidbodyType2D::Static);
    GameObject& wheel = MakeCircle(world, "Wheel", {0, -2}, 0.5f, RigidbodyType2D::Dynamic);
    auto& joint = frame.AddComponent<WheelJoint2D>();
    joint.connectedBody = wheel.GetComponent<Rigidbody2D>();
    joint.SetAnchor({0, -2});
    joint.SetMotor({90, 1000}); // turns the motor on
    EXPECT_TRUE(joint.useMotor());
    // These 50 steps make up one second. The rotation check below counts 49 of them, about 88
    // degrees, and its tolerance of 3 allows for one step more or less.
    world.StepFrames(50, STEP);
    EXPECT_NEAR(joint.jointSpeed(), 90, 0.5f);
    EXPECT_NEAR(wheel.GetComponent<Rigidbody2D>()->angularVelocity(), 90, 0.5f);
    // One second at 90 degrees per second, counter-clockwise: the transform's angle went up.
    EXPECT_NEAR(wheel.transform().rotation(), 90 * 49 * STEP, 3);
    EXPECT_NEAR(Pos(wheel).x, 0, 1e-3f);
    EXPECT_NEAR(Pos(wheel).y, -2, 1e-3f);
}

TEST(WheelJoint, MotorisedVehicleDrivesTheWayTheSignSays) {
    struct Case {
        const char* label;
        float motorSpeed;
        float expectDirection; // sign of the chassis' travel in x
    };
    const Case cases[] = {
        {"positive speed: wheels counter-clockwise, drives to -x", 360, -1},
        {"negative speed: wheels clockwise, drives to +x", -360, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        World world;
        Vehicle v = MakeVehicle(world, true, c.motorSpeed, 1000);
        world.StepFrames(25, STEP); // settle on the suspension
        float x0 = Pos(*v.chassis).x;
        world.StepFrames(100, STEP);
        float travelled = Pos(*v.chassis).x - x0;
        // The product is positive only if the travel has the expected sign: -3 * -1 = 3 passes, 3
        // * -1 = -3 fails.
        EXPECT_GT(travelled * c.expectDirection, 2.0f) << "travelled " << travelled;
        // Rolling without much slip: about one wheel turn per 2*pi*r.
        float rollingSpeed = std::fabs(c.motorSpeed) * DEG2RAD * 0.4f;
        // At 360 degrees per second and radius 0.4 the wheel rolls about 2.51 per second, so the
        // two seconds allow about 5.13 at most.
        EXPECT_LT(std::fabs(travelled), rollingSpeed * 2.0f + 0.1f);
        // A chassis lying on the ground would have its centre at 0.5 + 0.25 = 0.75, while it
        // starts at 1.5; 1.0 tells the two apart.
        EXPECT_GT(Pos(*v.chassis).y, 1.0f) << "still on its wheels";
        for (auto* w : v.wheels)
            EXPECT_GT(w->GetComponent<Rigidbody2D>()->angularVelocity() * -c.expectDirection, 0);
    }
}

TEST(WheelJoint, MotorAtSpeedZeroHoldsTheVehicle) {
    // Gravity tilted by 10 degrees towards +x is a 10 degree slope: a free vehicle rolls away, one
    // whose motors hold speed 0 with torque 1000 stays (its wheels are locked and do not slide).
    const float tilt = 10 * DEG2RAD;
    struct Case {
        const char* label;
        bool useMotor;
        bool slope;
        bool expectStill;
    };
    const Case cases[] = {
        {"flat ground, motor speed 0", true, false, true},
        {"slope, motor speed 0", true, true, true},
        {"slope, motor off", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        World world;
        Vehicle v = MakeVehicle(world, c.useMotor, 0, 1000);
        world.StepFrames(25, STEP);
        // The tilt turns gravity without changing its strength: about (1.70, -9.66), still 9.81
        // long.
        if (c.slope) Physics2D::SetGravity({9.81f * std::sin(tilt), -9.81f * std::cos(tilt)});
        float x0 = Pos(*v.chassis).x;
        world.StepFrames(150, STEP);
        float moved = Pos(*v.chassis).x - x0;
        if (c.expectStill) {
            EXPECT_NEAR(moved, 0, 0.02f);
            for (auto* w : v.wheels)
                EXPECT_NEAR(w->GetComponent<Rigidbody2D>()->angularVelocity(), 0, 1);
        } else {
            // Sliding without friction would cover about 0.5 * 1.70 * 3 * 3 = 7.7 in these three
            // seconds. Spinning up the wheels takes some of that, so 1.0 is a loose lower bound.
            EXPECT_GT(moved, 1.0f);
        }
    }
}

TEST(WheelJoint, FrequencyZeroIsARigidAxleAndAboveZeroASpring) {
    struct Case {
        const char* label;
        float frequency;
        float expectTranslation;
    };
    // A wheel of 1 kg hanging from a fixed frame: a spring of frequency f sags by g / (2 pi f)^2.
    const float sag = 9.81f / std::pow(2 * PI * 2, 2.0f);
    const Case cases[] = {
        {"rigid", 0, 0},
        {"2 Hz spring", 2, -sag},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        World world;
        GameObject& frame = MakeBox(world, "Frame", {0, 0}, {1, 1}, RigidbodyType2D::Static);
        GameObject& wheel = MakeCircle(world, "Wheel", {0, -2}, 0.3f, RigidbodyType2D::Dynamic);
        auto& joint = frame.AddComponent<WheelJoint2D>();
        joint.connectedBody = wheel.GetComponent<Rigidbody2D>();
        joint.SetAnchor({0, -2});
        joint.SetFrequency(c.frequency);
        // The damping lets the bounce die out within the 150 steps, so the checks see the wheel at
        // rest.
        joint.SetDampingRatio(0.7f);
        world.StepFrames(150, STEP);
        EXPECT_NEAR(joint.jointTranslation(), c.expectTranslation, 0.01f);
        EXPECT_NEAR(Pos(wheel).y, -2 + c.expectTranslation, 0.01f);
        EXPECT_NEAR(Pos(wheel).x, 0, 1e-3f) << "the axis is vertical";
    }
}

TEST(WheelJoint, ConnectedBodyIsPickedUpWhenItChangesAndMissingBodiesAreLogged) {
    World world;
    Physics2D::SetGravity({0, 0});
    LogCapture cap;
    GameObject& frame = MakeBox(world, "Frame", {0, 0}, {1, 1}, RigidbodyType2D::Static);
    GameObject& a = MakeCircle(world, "A", {0, -2}, 0.3f, RigidbodyType2D::Dynamic);
    GameObject& b = MakeCircle(world, "B", {3, -2}, 0.3f, RigidbodyType2D::Dynamic);
    auto& joint = frame.AddComponent<WheelJoint2D>();
    joint.connectedBody = a.GetComponent<Rigidbody2D>();
    joint.SetAnchor({0, -2});
    joint.SetMotor({180, 1000});
    world.StepFrames(20, STEP);
    EXPECT_NEAR(a.GetComponent<Rigidbody2D>()->angularVelocity(), 180, 1);
    // Only the field is assigned, so the joint has to notice the new body while stepping. B stands
    // at x = 3, hence the new anchor; the motor is not set again and must carry over.
    joint.connectedBody = b.GetComponent<Rigidbody2D>();
    joint.SetAnchor({3, -2});
    world.StepFrames(20, STEP);
    EXPECT_NEAR(b.GetComponent<Rigidbody2D>()->angularVelocity(), 180, 1);

    // This object has no Rigidbody2D of its own. Two steps are run because a message repeated on
    // every step would then count 2.
    GameObject& loose = world.CreateGameObject("Loose");
    loose.AddComponent<WheelJoint2D>().connectedBody = b.GetComponent<Rigidbody2D>();
    world.StepFrames(2, STEP);
    EXPECT_EQ(cap.Count(LogType::Error, "needs a Rigidbody2D"), 1) << "logged once, not every step";

    // The wheel's object going inactive takes the joint down; back again, the joint is remade.
    b.SetActive(false);
    world.StepFrames(2, STEP);
    EXPECT_EQ(joint.jointSpeed(), 0);
    b.SetActive(true);
    world.StepFrames(20, STEP);
    EXPECT_NEAR(joint.jointSpeed(), 180, 1);
}

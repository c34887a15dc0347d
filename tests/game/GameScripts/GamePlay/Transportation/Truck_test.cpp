// The truck and its parts: hold buttons, engine pitch, wheel motors, time-out and wreck, the arrival;
// the bomber's drop pattern; a timed bomb that finds the truck.
#include "TransportFixture.h"

#include "GameScripts/GamePlay/Ballistic/BombTiming.h"
#include "GameScripts/GamePlay/Transportation/HandlePointerDown.h"
#include "GameScripts/GamePlay/Transportation/WheelTransportation.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/WheelJoint2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/PointerEventData.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using namespace transport_test;

// Calls the handlers directly, so no canvas or pointer position is involved. One event object
// serves both buttons.
struct Buttons {
    HandlePointerDown* left;
    HandlePointerDown* right;
    engine::ui::PointerEventData e;
    void Down(HandlePointerDown* h) { h->OnPointerDown(e); }
    void Up(HandlePointerDown* h) { h->OnPointerUp(e); }
};

// Each test calls this before its first step, so both handles are set by the time the truck
// starts.
Buttons AddButtons(Drive& d) {
    auto* left = &d.world.CreateGameObject("Left").AddComponent<HandlePointerDown>();
    auto* right = &d.world.CreateGameObject("Right").AddComponent<HandlePointerDown>();
    d.truck->moveLeftHandle = left;
    d.truck->moveRightHandle = right;
    return {left, right, {}};
}

// The press before any listener exists is not counted later, so two listeners and one further
// press give exactly 2.
TEST(HandlePointerDown, AnnouncesPressAndReleaseToEverySubscriberAndNeedsNone) {
    Drive d;
    auto& h = d.world.CreateGameObject("Hold").AddComponent<HandlePointerDown>();
    engine::ui::PointerEventData e;
    h.OnPointerDown(e); // nobody listens: nothing happens
    int downs = 0, ups = 0;
    h.onPointerDown.AddListener([&] { ++downs; });
    h.onPointerDown.AddListener([&] { ++downs; });
    h.onPointerUp.AddListener([&] { ++ups; });
    h.OnPointerDown(e);
    h.OnPointerUp(e);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 1);
}

// The truck keeps one current speed and does not track which buttons are held. A press sets it to
// 500 or -500, and a release of either button sets it to 0.
TEST(Transportation, EitherReleaseStopsTheTruckEvenWithTheOtherButtonHeld) {
    Drive d;
    Buttons b = AddButtons(d);
    d.world.Step(DT);
    b.Down(b.right);
    EXPECT_EQ(d.truck->currentSpeed, 500);
    b.Down(b.left);
    EXPECT_EQ(d.truck->currentSpeed, -500) << "the last press drives";
    b.Up(b.right);
    EXPECT_EQ(d.truck->currentSpeed, 0) << "left still held, yet stopped";
    // Left is still held from before. Pressing right drives at 500 again, and releasing left then
    // stops the truck with right still down.
    b.Down(b.right);
    b.Up(b.left);
    EXPECT_EQ(d.truck->currentSpeed, 0);
}

// Driving right adds 0.01 per frame up to 2; idling and reversing take 0.01 off per frame, down to
// 1. Counting frames and not seconds is what the mixed step lengths check.
TEST(Transportation, EnginePitchClimbsOneHundredthPerFrameWhileDrivingRightOnly) {
    Drive d;
    Buttons b = AddButtons(d);
    auto& sound = d.truckObject->AddComponent<engine::AudioSource>();
    d.truck->audioSource = &sound;
    d.world.Step(DT);
    EXPECT_FLOAT_EQ(d.truck->pitchValueEngine, 1);
    b.Down(b.right);
    // Per frame, whatever the frame's length.
    for (int i = 0; i < 99; ++i)
        d.world.Step(i % 2 ? DT : 0.05f);
    EXPECT_NEAR(d.truck->pitchValueEngine, 1.99f, 1e-3f);
    // Without the limit these 20 frames would take 1.99 to 2.19.
    d.world.StepFrames(20, DT);
    EXPECT_FLOAT_EQ(d.truck->pitchValueEngine, 2) << "held at 2";
    // The computed value has to reach the audio source too, not only the truck's own field.
    EXPECT_FLOAT_EQ(sound.pitch(), 2);
    b.Up(b.right);
    d.world.StepFrames(99, DT);
    EXPECT_NEAR(d.truck->pitchValueEngine, 1.01f, 1e-3f);
    d.world.Step(DT);
    EXPECT_NEAR(d.truck->pitchValueEngine, 1, 1e-4f) << "back at 1 after 100 frames";
    // From about 1, 50 frames to the right give 1.5, and 10 frames in reverse take that to 1.40.
    b.Down(b.right);
    d.world.StepFrames(50, DT);
    b.Down(b.left);
    d.world.StepFrames(10, DT);
    EXPECT_NEAR(d.truck->pitchValueEngine, 1.40f, 1e-3f) << "reversing lowers it like idling";
}

// A wheel on a chassis, both bodies without gravity, so the motor is all that acts.
struct Axle {
    engine::WheelJoint2D* joint;
    WheelTransportation* wheel;
};

// The joint sits on the chassis and the wheel component on the wheel's own object, with the joint
// linking the two bodies. sceneSpeed stands for the motor speed set in scene data.
Axle AddWheel(Drive& d, float sceneSpeed) {
    auto& chassis = *d.truckObject;
    // A second wheel reuses the chassis body made for the first, so both joints act on the same
    // truck.
    if (!chassis.GetComponent<engine::Rigidbody2D>())
        chassis.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
    auto& w = d.world.CreateGameObject("Wheel");
    w.AddComponent<engine::Rigidbody2D>().SetGravityScale(0);
    auto& joint = chassis.AddComponent<engine::WheelJoint2D>();
    joint.connectedBody = w.GetComponent<engine::Rigidbody2D>();
    auto& wt = w.AddComponent<WheelTransportation>();
    wt.wheelJoint2D = &joint;
    // The 5 differs from the 1000 that the test expects, so a torque of 1000 can only come from
    // the wheel's own code.
    wt.jointMotor2D = {sceneSpeed, 5};
    // The truck passes its speed on through this list; a wheel left out of it would answer neither
    // buttons nor Dead.
    d.truck->wheels.push_back(&wt);
    return {&joint, &wt};
}

TEST(WheelTransportation, FirstFrameAppliesTheSceneMotorWithTorque1000AndSpeedsKeepIt) {
    Drive d;
    Axle a = AddWheel(d, 30);
    d.world.Step(DT);
    EXPECT_TRUE(a.joint->useMotor());
    EXPECT_EQ(a.joint->maxMotorTorque(), 1000);
    // Despite its name, AddForce sets a motor speed: 400 arrives at the joint as -400, and the
    // torque stays at 1000.
    a.wheel->AddForce(400);
    EXPECT_EQ(a.joint->motorSpeed(), -400) << "positive truck speeds roll towards +x";
    EXPECT_EQ(a.joint->maxMotorTorque(), 1000);
}

// Dead has to stop the wheels, paint the sprites and shut out later button presses. Two wheels and
// two sprites show that it goes through both lists and does not stop at the first entry.
TEST(Transportation, TimeOutHoldsTheWheelsForGoodAndDeadBlackensEverySprite) {
    Drive d;
    Buttons b = AddButtons(d);
    Axle a1 = AddWheel(d, 0);
    Axle a2 = AddWheel(d, 0);
    auto& body =
        d.world.CreateGameObject("Body", &d.truckObject->transform()).AddComponent<engine::SpriteRenderer>();
    auto& cab =
        d.world.CreateGameObject("Cab", &d.truckObject->transform()).AddComponent<engine::SpriteRenderer>();
    // Half transparent on purpose: the black that Dead paints has alpha 1, so the old alpha must
    // be replaced along with the colour.
    body.color = {0.4f, 0.5f, 0.2f, 0.5f};
    d.truck->renderers = {&body, &cab};
    d.world.Step(DT);
    b.Down(b.right);
    d.world.Step(DT);
    // The wheels have to be turning before Dead, or the zero speed below would prove nothing.
    EXPECT_EQ(a1.joint->motorSpeed(), -500);
    d.truck->Dead();
    for (Axle a : {a1, a2}) {
        EXPECT_EQ(a.joint->motorSpeed(), 0);
        // Speed 0 with the torque still at 1000 makes the motor hold the wheel. With no torque it
        // could roll freely.
        EXPECT_EQ(a.joint->maxMotorTorque(), 1000);
    }
    EXPECT_EQ(body.color, (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(cab.color, (engine::Color{0, 0, 0, 1}));
    // Kept for comparison: if the button still worked, the five frames below would raise the pitch
    // by 0.05.
    const float pitch = d.truck->pitchValueEngine;
    b.Down(b.right);
    d.world.StepFrames(5, DT);
    EXPECT_EQ(a1.joint->motorSpeed(), 0) << "a dead truck answers no button";
    EXPECT_EQ(d.truck->pitchValueEngine, pitch);
}

// A drive ready to be won. The end point gets a trigger zone and keeps the tag that Drive gave it,
// and the reward of 4 to 5 pays exactly 4.
struct Arrival {
    Drive d;
    engine::BoxCollider2D* zone;
    Arrival() {
        zone = &d.endPoint->AddComponent<engine::BoxCollider2D>();
        zone->SetIsTrigger(true);
        d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100, 5, 0, 0, {{WeaponType::AAABullet, 4, 5}})});
        d.world.Step(DT);
        // Read after the start and before any victory, so Gained counts only what this drive pays.
        shells = engine::PlayerPrefs::GetInt("AAABullet");
    }
    int shells = 0;
    int Gained() const { return engine::PlayerPrefs::GetInt("AAABullet") - shells; }
    // Hands the zone straight to the truck's trigger handler, so the truck needs neither a body
    // nor a collider here.
    void Enter() { d.truck->OnTriggerEnter2D(*zone); }
};

// Three conditions are tried in turn: the drive must be running, the zone must carry the end
// point's tag, and the drive must not have been decided already.
TEST(Transportation, ArrivalInTheEndZoneWinsOnceAndOnlyDuringTheDrive) {
    Arrival a;
    a.Enter();
    EXPECT_FALSE(a.d.SuccessShown()) << "before the start an arrival is ignored";
    EXPECT_FALSE(a.d.mode->isGameOver);
    a.d.mode->OnPlay();
    auto& other = a.d.world.CreateGameObject("Rock").AddComponent<engine::BoxCollider2D>();
    a.d.truck->OnTriggerEnter2D(other);
    EXPECT_FALSE(a.d.mode->isGameOver) << "an untagged zone is no end point";
    a.Enter();
    // Gives the success panel time to appear after the victory.
    a.d.Advance(0.3f);
    EXPECT_TRUE(a.d.SuccessShown());
    EXPECT_TRUE(a.d.mode->isGameOver);
    EXPECT_EQ(a.Gained(), 4);
    a.Enter();
    EXPECT_EQ(a.Gained(), 4) << "a second entry draws nothing";
}

// Waits the same 0.3 s after which the winning test sees its panel, so a panel still hidden here
// means that no victory began.
TEST(Transportation, AWreckRollingIntoTheEndZoneWinsNothing) {
    Arrival a;
    a.d.mode->OnPlay();
    a.d.truck->Dead();
    a.Enter();
    a.d.Advance(0.3f);
    EXPECT_FALSE(a.d.SuccessShown());
    EXPECT_EQ(a.Gained(), 0);
}

// Flat land on the "Land" layer and a bomber 40 units above it.
struct DropRange {
    // No mode controller is added; the bomber gets its row directly, which keeps clock and reward
    // out of these tests.
    Drive d;
    engine::GameObject* left;
    engine::GameObject* right;
    explicit DropRange(int minBombs, int maxBombs, float leftX = 0, float rightX = 30) {
        auto& land = d.world.CreateGameObject("Land");
        land.layer = engine::Layers::NameToLayer("Land");
        // The land reaches far beyond the longest pattern: the last start is at x 30 and the
        // farthest bomb falls 3 x 3 steps of 10 on, at x 120.
        land.AddComponent<engine::EdgeCollider2D>().SetPoints({{-500, 0}, {500, 0}});
        // The roof lies between the bomber at 40 and the land at 0 but is not on the Land layer. A
        // search for the ground that ignored layers would stop at its top, y 20.5.
        auto& decoy = d.world.CreateGameObject("Roof");
        decoy.transform().SetPosition({0, 20, 0});
        decoy.AddComponent<engine::BoxCollider2D>().SetSize({1000, 1});
        d.bomber->transform().SetPosition({0, 40, 0});
        left = &d.world.CreateGameObject("LeftLimit");
        right = &d.world.CreateGameObject("RightLimit");
        left->transform().SetPosition({leftX, 40, 0});
        right->transform().SetPosition({rightX, 40, 0});
        d.bomber->leftLimit = &left->transform();
        d.bomber->rightLimit = &right->transform();
        // Sets a turn of 4 s along with the bomb range, and the drop times below rest on that.
        d.bomber->SetLevelData(Row(VanChuyenLevel::Rookie, 90, 100, 4, minBombs, maxBombs));
        d.world.Step(DT);
    }
};

// Bomb i lands i x k steps of 10 from the first, with k from 1 to 3. With a start at x 12, bomb 2
// and k = 3, it lands at 12 + 60 = 72, so n is 6 and 6 / 2 gives back 3.
TEST(BombingFollow, DropsTwoToFourBombsOnTheLandStepsOfTenApart) {
    engine::Random::InitState(11);
    DropRange r(2, 4);
    std::set<size_t> counts;
    std::set<int> multiples;
    // Enough drops for each bomb count and each value of k to turn up, which the two sets at the
    // end require.
    for (int drop = 0; drop < 300; ++drop) {
        const std::vector<engine::Vector2> at = r.d.bomber->Drop();
        counts.insert(at.size());
        ASSERT_GE(at.size(), 2u);
        ASSERT_LE(at.size(), 4u);
        const float start = at[0].x;
        EXPECT_GE(start, 0);
        EXPECT_LE(start, 30);
        for (size_t i = 0; i < at.size(); ++i) {
            EXPECT_NEAR(at[i].y, 0, 1e-3) << "on the land, under the roof that is not land";
            const float steps = (at[i].x - start) / 10;
            const int n = static_cast<int>(std::lround(steps));
            EXPECT_NEAR(steps, n, 1e-3);
            // The first bomb is the origin of the pattern, and a remainder by 0 is undefined, so
            // it is left out.
            if (i == 0) continue;
            ASSERT_EQ(n % static_cast<int>(i), 0) << "bomb " << i << " lands i x k steps on";
            multiples.insert(n / static_cast<int>(i));
        }
    }
    EXPECT_EQ(counts, (std::set<size_t>{2, 3, 4}));
    EXPECT_EQ(multiples, (std::set<int>{1, 2, 3}));
}

// The limits -5 and 5 and a single bomb per drop keep the pattern simple, so only the following
// and the timing are under test.
TEST(BombingFollow, FollowsItsTargetWhilePlayingAndDropsEveryTimeTurn) {
    DropRange r(1, 1, -5, 5);
    // A plain object named Marker takes the place of the bomb, so drops can be counted by name
    // without any blast.
    r.d.bomber->prefabBombTiming = engine::Template::FromJson({{"name", "Marker"}}, "marker");
    r.d.truckObject->transform().SetPosition({25, 1, 0});
    // Ten seconds is more than two turns of 4 s, so a bomber that ran while idle would have moved
    // towards the truck by now.
    r.d.Advance(10);
    EXPECT_EQ(r.d.bomber->transform().position().x, 0) << "idle until played";
    int markers = 0;
    r.d.bomber->SetPlay(true);
    std::vector<float> dropTimes;
    // 12.5 s takes in the drops at 4, 8 and 12 s and ends well before the one due at 16 s.
    for (float t = 0; t < 12.5f; t += DT) {
        r.d.world.Step(DT);
        int now = 0;
        r.d.world.ForEachObject([&](engine::GameObject& g) { now += g.name == "Marker"; });
        // A drop is noted in the frame where the count rises, so several markers in one frame
        // would still count as one drop.
        if (now > markers) dropTimes.push_back(t);
        markers = now;
    }
    // Only x follows the truck: the bomber keeps its height of 40 although the truck is at y 1.
    EXPECT_EQ(r.d.bomber->transform().position(), engine::Vector3(25, 40, 0));
    ASSERT_EQ(dropTimes.size(), 3u) << "at 4, 8 and 12 s";
    EXPECT_NEAR(dropTimes[0], 4, 0.05f);
    EXPECT_NEAR(dropTimes[1] - dropTimes[0], 4, 0.05f);
    r.d.bomber->SetPlay(false);
    // Longer than one turn of 4 s, so a timer still running would have added a marker.
    r.d.Advance(5);
    int after = 0;
    r.d.world.ForEachObject([&](engine::GameObject& g) { after += g.name == "Marker"; });
    EXPECT_EQ(after, markers);
}

// A range of 3 to 2 replaces the valid 2 to 4 from the constructor. The bomber must then drop
// nothing and not fall back on the earlier range, yet it still takes over the turn of 3 s.
TEST(BombingFollow, AReversedBombRangeIsRefusedAndDropsNothing) {
    DropRange r(2, 4);
    r.d.bomber->SetLevelData(Row(VanChuyenLevel::Peak, 90, 100, 3, 3, 2));
    EXPECT_EQ(r.d.log.Errors(), 1);
    EXPECT_TRUE(r.d.bomber->Drop().empty()) << "no division by a zero spread";
    EXPECT_EQ(r.d.bomber->timing, 3);
}

// A truck body on the "Player" layer with a timed bomb `offset` units from it.
struct Blast {
    Drive d;
    engine::GameObject* bomb = nullptr;
    explicit Blast(float offset) {
        d.truckObject->layer = engine::Layers::NameToLayer("Player");
        // Kinematic, so gravity does not pull the truck away from the origin and the distances
        // below stay exact.
        d.truckObject->AddComponent<engine::Rigidbody2D>().SetBodyType(engine::RigidbodyType2D::Kinematic);
        // A width of 8 centred on the truck reaches 4 units to each side.
        d.truckObject->AddComponent<engine::BoxCollider2D>().SetSize({8, 3});
        auto& body = d.world.CreateGameObject("Body", &d.truckObject->transform())
                         .AddComponent<engine::SpriteRenderer>();
        d.truck->renderers = {&body};
        d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100)});
        d.world.Step(DT);
        // The drive is running before the bomb exists, so the blast has something to decide.
        d.mode->OnPlay();
        bomb = &d.world.CreateGameObject("Bomb");
        bomb->transform().SetPosition({offset, 0, 0});
        bomb->AddComponent<BombTiming>();
    }
};

TEST(BombTiming, ABlastThatFindsTheTruckWrecksItAndLosesTheDrive) {
    Blast b(5.5f); // the box reaches 4, the blast 5.5 - 3 = 2.5
    // Long enough for the bomb to go off.
    b.d.Advance(6.1f);
    EXPECT_TRUE(b.d.truck->isDead);
    EXPECT_EQ(b.d.truck->renderers[0]->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_TRUE(b.d.mode->isGameOver);
    b.d.Advance(2.1f);
    EXPECT_TRUE(b.d.FailShown()) << "2000 ms after the blast";
    EXPECT_EQ(b.d.log.Errors(), 0);
}

// At 7.2 the blast reaches back to 7.2 - 3 = 4.2 and misses the edge of the box at 4 by 0.2. In
// the second half the bomb sits right on the truck, so only the earlier victory can spare it.
TEST(BombTiming, ABlastOutOfReachOrAfterTheVictoryLeavesTheTruck) {
    {
        Blast b(7.2f);
        b.d.Advance(6.1f);
        EXPECT_FALSE(b.d.truck->isDead);
        EXPECT_FALSE(b.d.mode->isGameOver);
    }
    {
        Blast b(0);
        b.d.mode->Victory();
        // Covers the blast and more than 2 s after it, the time in which a failure panel would
        // appear.
        b.d.Advance(8.5f);
        EXPECT_FALSE(b.d.truck->isDead) << "the drive was decided";
        EXPECT_FALSE(b.d.FailShown());
    }
}

} // namespace

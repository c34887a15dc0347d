// The MiG-21's flight controls: the speed and turn formulas by a table, the gun held by its button,
// one volley per rocket press, the used-up press during the cool-down, the crashed aircraft, and
// the homing F-4's steering towards the MiG-21.
#include "../Ballistic/BattleFixture.h"

#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GamePlay/Aircraft/AAMShooter.h"
#include "GameScripts/GamePlay/Aircraft/AutoAircraft.h"
#include "GameScripts/GamePlay/Aircraft/F4Phantom2D.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Aircraft/MachineGun.h"
#include "GameScripts/GamePlay/Console/AircraftConsole.h"
#include "GameScripts/GamePlay/Console/Joystick2d.h"
#include "GameScripts/GamePlay/Console/PointerConsole.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace battle_test;
using engine::Json;

// Names a component on another scene object by its path, which is how the JSON builders below wire
// sticks, guns and launchers together. The path must match the names in the loaded scene, counted
// from the root object, as in "Mig21/Gun".
Json Ref(const std::string& path, const std::string& component) {
    return {{"ref", path}, {"component", component}};
}

// The handle refers to the stick's own child, so the path is built from the same name:
// Stick("GunStick") would point at "GunStick/Knob".
Json Stick(const std::string& name) {
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"}},
              {{"type", "Joystick2d"}, {"handle", Ref(name + "/Knob", "RectTransform")}}}},
            {"children", {{{"name", "Knob"}, {"components", {{{"type", "RectTransform"}}}}}}}};
}

Json Button(const std::string& name) {
    return {{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", "PointerConsole"}}}}};
}

// The order of the components matters: Chase reaches the MIG21 entry as components[2] to change
// its speed. The console is optional and is appended last, so that index holds with or without it.
Json MigJson(bool withConsole = true) {
    Json components = {
        {{"type", "Rigidbody2D"}, {"gravityScale", 0}},
        {{"type", "PolygonCollider2D"}, {"points", Box(2, 8)}},
        {{"type", "MIG21"},
         {"stats", {{"keyAircraftCrashed", "Mig21Dropped"}, {"moveSpeed", 20}, {"healthPoint", 50}}}}};
    if (withConsole)
        components.push_back({{"type", "AircraftConsole"},
                              {"machineGun", Ref("Mig21/Gun", "MachineGun")},
                              {"aamShooter", Ref("Mig21/Launcher", "AAMShooter")}});
    // A local rotation of 90 degrees turns the child's right axis onto the aircraft's up axis,
    // which is its nose direction. The launcher gets the same turn.
    Json gun = {{"name", "Gun"},
                {"rotation", 90},
                {"components",
                 {{{"type", "MachineGun"}, {"attackSpeed", 10}, {"m_Aircraft", Ref("Mig21", "Aircraft")}}}}};
    // There is one muzzle, the launcher itself, so a volley costs one rocket and the stock goes
    // from 50 to 49.
    Json launcher = {{"type", "AAMShooter"},
                     {"pool", Ref("RocketPool", "Pooling")},
                     {"coolDown", 2},
                     {"tfFire", Json::array({Json{{"ref", "Mig21/Launcher"}}})}};
    Json launcherObject = {{"name", "Launcher"}, {"rotation", 90}, {"components", Json::array({launcher})}};
    return {{"name", "Mig21"},
            {"tag", "Weapon"},
            {"components", components},
            {"children", Json::array({gun, launcherObject})}};
}

// The full cockpit scene: both sticks, both buttons, the rocket pool, the ammunition ledger and
// the MiG with its console. The raw pointers belong to the world's objects and are valid only as
// long as those objects live.
struct Cockpit : Battle {
    MIG21* mig = nullptr;
    Joystick2d* turn = nullptr;
    Joystick2d* speed = nullptr;
    PointerConsole* gunButton = nullptr;
    PointerConsole* rocketButton = nullptr;

    Cockpit() {
        Load(Json::array({Stick("RotationAircraftCtrl"),
                          Stick("SpeedAircraftCtrl"),
                          Button("GunShot"),
                          Button("AAMShot"),
                          {{"name", "RocketPool"}, {"components", {{{"type", "Pooling"}}}}},
                          {{"name", "Ledger"}, {"components", {{{"type", "Ammunition"}}}}},
                          MigJson()}));
        // The pool's template is set in code after loading but before the first frame, so it is in
        // place when the components first run.
        world.Find("RocketPool")->GetComponent<Pooling>()->poolObject =
            Tpl({{"name", "Rocket"}, {"components", {{{"type", "ReturnToPool"}}, {{"type", "Bullet"}}}}},
                "rocket");
        mig = world.Find("Mig21")->GetComponent<MIG21>();
        turn = world.Find("RotationAircraftCtrl")->GetComponent<Joystick2d>();
        speed = world.Find("SpeedAircraftCtrl")->GetComponent<Joystick2d>();
        gunButton = world.Find("GunShot")->GetComponent<PointerConsole>();
        rocketButton = world.Find("AAMShot")->GetComponent<PointerConsole>();
        world.StepFrames(1, DT);
        // Written after the first frame, so the tests count down from exactly 50 whatever was
        // stored before.
        engine::PlayerPrefs::SetInt("RocketAAM", 50);
    }
    // Moves the knob directly instead of going through pointer events, so a test can set an exact
    // stick value.
    static void Push(Joystick2d* stick, float x) { stick->handle->SetAnchoredPosition({x, 0}); }
    MachineGun& Gun() { return *world.Find("Mig21/Gun")->GetComponent<MachineGun>(); }
};

struct SpeedCase {
    float stick;
    float speed;
};

class ConsoleSpeed : public testing::TestWithParam<SpeedCase> {};

// The expected speed is (stick + 130) / 7 + 17. A stick at -130 gives the minimum of 17, and 70
// gives 200 / 7 + 17, about 45.6. The frame-driven result and the static formula are both checked,
// so they cannot drift apart.
TEST_P(ConsoleSpeed, SetsTheAircraftSpeedFromTheSpeedStickEveryFrame) {
    Cockpit c;
    Cockpit::Push(c.speed, GetParam().stick);
    c.world.StepFrames(1, DT);
    EXPECT_NEAR(c.mig->GetMoveSpeed(), GetParam().speed, 1e-3f);
    EXPECT_NEAR(AircraftConsole::SpeedFor(GetParam().stick), GetParam().speed, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleSpeed,
                         testing::Values(SpeedCase{0, 130.0f / 7 + 17}, SpeedCase{-130, 17},
                                         SpeedCase{130, 260.0f / 7 + 17}, SpeedCase{70, 200.0f / 7 + 17}));

struct TurnCase {
    float stick;
    float degreesAfterOneSecond;
};

class ConsoleTurn : public testing::TestWithParam<TurnCase> {};

// The turn rate is -stick / 5 degrees per second, so 125 gives -25. DeltaAngle compares headings
// across the wrap at 360. The tolerance of 0.05 is smaller than one frame's turn in the moving
// cases (0.2 degrees at 10 degrees per second), so a skipped or doubled frame fails.
TEST_P(ConsoleTurn, TurnsByTheStickOverFiveDegreesPerSecondClockwiseForAPushRight) {
    Cockpit c;
    const float before = c.mig->transform().rotation();
    Cockpit::Push(c.turn, GetParam().stick);
    c.Advance(1.0f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(before, c.mig->transform().rotation()),
                GetParam().degreesAfterOneSecond, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleTurn,
                         testing::Values(TurnCase{50, -10}, TurnCase{-50, 10}, TurnCase{0, 0},
                                         TurnCase{125, -25}));

TEST(AircraftConsole, TheGunFiresWhileItsButtonIsHeld) {
    Cockpit c;
    c.gunButton->IsPress = true;
    c.world.StepFrames(1, DT);
    EXPECT_TRUE(c.Gun().isShooting);
    c.gunButton->IsPress = false;
    c.world.StepFrames(1, DT);
    EXPECT_FALSE(c.Gun().isShooting);
}

TEST(AircraftConsole, AHeldRocketButtonFiresOneVolleyAndAPressDuringTheCoolDownIsUsedUp) {
    Cockpit c;
    c.rocketButton->IsPress = true;
    // The flag is set once and nothing here releases it; the console clears it itself, so five
    // frames still give one volley.
    c.world.StepFrames(5, DT);
    EXPECT_EQ(Battle::Stored("RocketAAM"), 49);
    EXPECT_FALSE(c.rocketButton->IsPress);
    c.Advance(1.0f);
    // About 1.1 of the 2 seconds have passed, so this press is refused, yet its flag is cleared
    // like that of a successful one.
    c.rocketButton->IsPress = true;
    c.world.StepFrames(1, DT);
    EXPECT_FALSE(c.rocketButton->IsPress);
    c.Advance(1.5f);
    // The cool-down is over, but the press was spent on the refused shot.
    EXPECT_EQ(Battle::Stored("RocketAAM"), 49);
    c.rocketButton->IsPress = true;
    c.world.StepFrames(1, DT);
    EXPECT_EQ(Battle::Stored("RocketAAM"), 48);
}

TEST(AircraftConsole, DoesNothingOnceTheAircraftHasCrashed) {
    Cockpit c;
    c.gunButton->IsPress = true;
    // This frame passes the held button on to the gun before the crash; without it isShooting
    // would not be set for the check at the end.
    c.world.StepFrames(1, DT);
    c.mig->OnDroping();
    // Both values are read after the crash, so whatever OnDroping itself changes is not blamed on
    // the console.
    const float speedAfterCrash = c.mig->GetMoveSpeed();
    const float heading = c.mig->transform().rotation();
    // Each input would show if the console still listened: this stick would turn the aircraft by
    // -10 degrees in half a second, and the speed stick would set 17.
    Cockpit::Push(c.turn, 100);
    Cockpit::Push(c.speed, -130);
    c.gunButton->IsPress = false;
    c.rocketButton->IsPress = true;
    c.Advance(0.5f);
    EXPECT_FLOAT_EQ(c.mig->GetMoveSpeed(), speedAfterCrash);
    EXPECT_FLOAT_EQ(c.mig->transform().rotation(), heading);
    // The gun keeps its last order; the crashed carrier keeps it from firing.
    EXPECT_TRUE(c.Gun().isShooting);
    EXPECT_EQ(Battle::Stored("RocketAAM"), 50);
}

TEST(AircraftConsole, MissingControlsAreASceneErrorAndTheRestStillWorks) {
    Battle b;
    // The capture has to exist before the scene loads, or errors logged during loading would be
    // missed.
    engine::LogCapture capture;
    b.Load(Json::array({Stick("SpeedAircraftCtrl"), MigJson()}));
    b.world.StepFrames(1, DT);
    b.world.Find("SpeedAircraftCtrl/Knob")
        ->GetComponent<engine::ui::RectTransform>()
        ->SetAnchoredPosition({-130, 0});
    b.world.StepFrames(1, DT);
    // The stats say 20 and a centred stick would give about 35.6, so 17 proves that the speed
    // stick works without the other controls.
    EXPECT_NEAR(b.world.Find("Mig21")->GetComponent<MIG21>()->GetMoveSpeed(), 17.0f, 1e-3f);
    // A count of one after two frames shows that the missing control is not reported again each
    // frame.
    EXPECT_EQ(capture.Count(engine::LogType::Error, "RotationAircraftCtrl"), 1);
    EXPECT_EQ(capture.Count(engine::LogType::Error, "AAMShot"), 1);
}

// ---- the homing F-4 ----------------------------------------------------------------------------------

struct Chase : Battle {
    MIG21* mig = nullptr;
    F4Phantom2D* f4 = nullptr;

    // Puts the F-4 at rest with the MiG 100 units to the east. Neither aircraft moves, so the
    // bearing stays fixed and the heading can be worked out exactly. With withMig false, mig stays
    // null and may not be used.
    explicit Chase(bool withMig = true) {
        Json objects = Json::array();
        if (withMig) {
            // Built without its console, since this scene has no sticks or buttons for it to find.
            Json m = MigJson(false);
            m["position"] = {100, 0, 0};
            m["components"][2]["stats"]["moveSpeed"] = 0; // a target that holds still
            objects.push_back(m);
        }
        objects.push_back(
            {{"name", "F4"},
             {"tag", "Aircraft"},
             {"components",
              {{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
               {{"type", "F4Phantom2D"}, {"stats", {{"keyAircraftCrashed", "F4Dropped"}, {"moveSpeed", 0}}}},
               {{"type", "AutoAircraft"}}}}});
        Load(objects);
        if (withMig) {
            mig = world.Find("Mig21")->GetComponent<MIG21>();
            mig->RadarOn = true;
        }
        f4 = world.Find("F4")->GetComponent<F4Phantom2D>();
    }
    float Heading() { return f4->transform().rotation(); }
};

TEST(AutoAircraft, WantedHeadingPointsTheNoseAtTheTarget) {
    // The up axis of heading h is (-sin h, cos h).
    for (engine::Vector2 to : {engine::Vector2{10, 0}, engine::Vector2{0, 10}, engine::Vector2{-3, -4}}) {
        // Comparing direction vectors instead of angles avoids the wrap at 360 degrees. The target
        // (10, 0) gives -90, whose up axis is (1, 0); for (-3, -4) the up axis has to be (-0.6,
        // -0.8).
        const float h = AutoAircraft::HeadingTowards({0, 0}, to) / AutoAircraft::RAD_TO_DEG;
        const float len = std::sqrt(to.x * to.x + to.y * to.y);
        EXPECT_NEAR(-std::sin(h), to.x / len, 1e-4f);
        EXPECT_NEAR(std::cos(h), to.y / len, 1e-4f);
    }
}

TEST(AutoAircraft, EachStepClosesTheStepTimeFractionOfTheAngleAndConverges) {
    Chase c;
    c.world.StepFrames(1, DT);
    // Target due east: wanted heading -90; one step of 0.02 closes 2 % of it.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, c.Heading()), -1.8f, 1e-3f);
    c.world.StepFrames(99, DT);
    // Each step leaves 98 % of the remaining angle, so after 100 steps 0.98^100, about 13 %, is
    // left and the heading is near -78. The 250 steps that follow bring the rest below 0.1
    // degrees.
    EXPECT_NEAR(engine::Mathf::DeltaAngle(0, c.Heading()), -90.0f * (1 - std::pow(0.98f, 100.0f)), 0.05f);
    c.Advance(5.0f);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(-90, c.Heading()), 0.0f, 0.5f);
}

TEST(AutoAircraft, KeepsItsHeadingWhileTheRadarIsOffOrTheMissionIsDecided) {
    Chase c;
    // Switched off before the first frame, so the heading is still exactly 0 and any steering
    // would show.
    c.mig->RadarOn = false;
    c.Advance(1.0f);
    EXPECT_FLOAT_EQ(c.Heading(), 0.0f);
    // The radar goes back on so that the decided mission is the one thing left that can stop the
    // steering.
    c.mig->RadarOn = true;
    auto& mode = c.world.CreateGameObject("Mode").AddComponent<VNAircraftMode>();
    mode.SetEnabled(false);
    mode.isGameOver = true;
    c.Advance(1.0f);
    EXPECT_FLOAT_EQ(c.Heading(), 0.0f);
}

TEST(AutoAircraft, StopsSteeringOnceTheMiG21IsGone) {
    Chase c;
    c.Advance(0.2f);
    const float heading = c.Heading();
    EXPECT_LT(heading, -1.0f);
    // Destruction takes effect at the end of the frame, so the F-4 steers once more in the next
    // step. After that step c.mig points to a removed object and may not be used.
    engine::Destroy(&c.mig->gameObject());
    c.world.StepFrames(1, DT); // removed at the end of this frame
    const float atRemoval = c.Heading();
    c.Advance(1.0f);
    // Headings towards the east are negative, so a smaller value means that the last frame still
    // turned.
    EXPECT_LT(atRemoval, heading);
    EXPECT_FLOAT_EQ(c.Heading(), atRemoval);
}

TEST(AutoAircraft, WithoutAMiG21InTheSceneItLogsAndFliesStraight) {
    engine::LogCapture capture;
    Chase c(false);
    c.Advance(0.5f);
    EXPECT_FLOAT_EQ(c.Heading(), 0.0f);
    // One warning after half a second of frames: the missing target is reported once, not on each
    // update.
    EXPECT_EQ(capture.Count(engine::LogType::Warning, "Mig21"), 1);
}

} // namespace

// The SAM-2 launcher: arming the rail, launch, re-arm and the still window after a launch, radar
// mode, and the faults it must not have (spending a missile it cannot fire, arming while removed).
#include "WeaponBattle.h"

#include "GameScripts/GamePlay/Ballistic/SamRocket.h"
#include "GameScripts/GamePlay/Controller/WeaponManager.h"
#include "GameScripts/GamePlay/Weapon/Sam.h"

using namespace weapontest;

namespace {

// Adds to the battle strip what the launcher tests share: access to Sam1, a launch that waits for
// the missile to leave, and scene edits made before loading.
struct Launcher : Battle {
    Sam& Launcher1() { return *Get("Sam1").GetComponent<Sam>(); }
    // Attack, then step until the fire event has launched the missile; returns the launch time.
    float LaunchNow() {
        Send("Sam1", "OnAttack");
        // The rail empties some frames after the attack, so this steps until Rocket() is null. It
        // gives up after 100 frames (2 s), so callers check the rail or the stock themselves.
        for (int f = 0; f < 100 && Launcher1().Rocket(); ++f)
            Frames(1);
        return engine::Time::time();
    }
    // The re-arm comes one second before the cooldown is over: 5 gives a new missile 4 s after the
    // launch, 3 gives one after 2 s.
    static engine::Json WithCooldown(float cooldown) {
        engine::Json scene = BattleJson();
        Override(scene, "Sam1", "Sam", {{"stats", {{"cooldown", cooldown}}}});
        return scene;
    }
    // A radar pad with its pointer at (x, y).
    static void AddRadar(engine::Json& scene, float x, float y) {
        // The pad finds its pointer by object name, so the name here and the ref below must stay
        // the same.
        scene["objects"].push_back({{"name", "RadarPointer"}, {"position", {x, y, 0}}});
        scene["objects"].push_back(
            {{"name", "RadarPad"},
             {"components", {{{"type", "Sam2DragControl"}, {"pointer_Radar", {{"ref", "RadarPointer"}}}}}}});
    }
};

TEST(SamLaunch, TheFirstFrameMountsAMissileOnTheRailWithoutSpendingIt) {
    Launcher b;
    StoreAll(5);
    b.Load();
    b.Frames(1);
    engine::GameObject* missile = b.Launcher1().Rocket();
    ASSERT_NE(missile, nullptr);
    EXPECT_NE(missile->GetComponent<SamRocket>(), nullptr);
    EXPECT_EQ(missile->transform().parent(), &b.Barrel("Sam1"));
    EXPECT_EQ(missile->transform().localPosition(), (engine::Vector3{11.5f, 1, 0}));
    EXPECT_FLOAT_EQ(missile->transform().localRotation(), 0);
    // Arming only mounts the missile; the stock drops at the launch.
    EXPECT_EQ(Stock("Sam2Bullet"), 5);
}

TEST(SamLaunch, StandsStillForTheLaunchWindowAndReArmsACooldownLessOneSecondLater) {
    Launcher b;
    StoreAll(5);
    b.Load(Launcher::WithCooldown(5));
    b.Frames(1);
    Sam& sam = b.Launcher1();
    engine::GameObject* first = sam.Rocket();
    const float launched = b.LaunchNow();
    EXPECT_EQ(Stock("Sam2Bullet"), 4);
    EXPECT_EQ(sam.Rocket(), nullptr);
    EXPECT_TRUE(first->GetComponent<SamRocket>()->IsFlying() || first->activeInHierarchy());
    // Still (shooting) for 1.4 s.
    sam.ChangeShootingAngleValue(1);
    // The stick still asks for a turn, so an angle that stays at 40 shows that the launch window
    // holds the barrel.
    b.Barrel("Sam1").SetLocalRotation(40);
    b.Advance(1.3f);
    EXPECT_TRUE(sam.isShooting);
    EXPECT_FLOAT_EQ(b.BarrelAngle("Sam1"), 40);
    b.Advance(0.2f);
    EXPECT_FALSE(sam.isShooting);
    // Re-armed at 4 s.
    while (engine::Time::time() - launched < 3.9f)
        b.Frames(1);
    // 3.9 s after the launch the rail is still empty; the next 0.2 s cross the 4 s mark. The stock
    // stays at 4 because mounting the second missile spends nothing.
    EXPECT_EQ(sam.Rocket(), nullptr);
    b.Advance(0.2f);
    ASSERT_NE(sam.Rocket(), nullptr);
    EXPECT_EQ(Stock("Sam2Bullet"), 4);
    EXPECT_EQ(b.Warnings(), 0);
}

TEST(SamLaunch, WithNoMissileLeftTheReArmWarnsAndTheRailStaysEmpty) {
    Launcher b;
    StoreAll(5);
    // Set after StoreAll, which would overwrite it. The launch takes this single missile without a
    // warning; only the re-arm finds the stock empty.
    engine::PlayerPrefs::SetInt("Sam2Bullet", 1);
    b.Load(Launcher::WithCooldown(3));
    b.Frames(1);
    b.LaunchNow();
    EXPECT_EQ(Stock("Sam2Bullet"), 0);
    EXPECT_EQ(b.Warnings(), 0);
    // The re-arm is due at 2 s, so at 2.2 s its warning has come and is still on the screen to be
    // counted.
    b.Advance(2.2f);
    EXPECT_EQ(b.Launcher1().Rocket(), nullptr);
    EXPECT_EQ(b.Warnings(), 1);
}

TEST(SamLaunch, AnAttackOnAnEmptyRailSpendsNothingAndEndsShooting) {
    Launcher b;
    StoreAll(5);
    b.Load(Launcher::WithCooldown(5));
    b.Frames(1);
    b.LaunchNow();
    // 1.5 s is past the 1.4 s launch window but well before the re-arm at 4 s, so the attack meets
    // an idle launcher with an empty rail.
    b.Advance(1.5f);
    ASSERT_EQ(b.Launcher1().Rocket(), nullptr);
    b.Send("Sam1", "OnAttack");
    EXPECT_EQ(Stock("Sam2Bullet"), 4);
    EXPECT_FALSE(b.Launcher1().isShooting);
    EXPECT_EQ(b.Warnings(), 0);
}

TEST(SamLaunch, ARefusedSpendFiresNothingAndEndsShooting) {
    Launcher b;
    StoreAll(5);
    b.Load();
    b.Frames(1);
    ASSERT_NE(b.Launcher1().Rocket(), nullptr);
    // Stock spent elsewhere after the rail was armed.
    engine::PlayerPrefs::SetInt("Sam2Bullet", 0);
    b.Send("Sam1", "OnAttack");
    // Half a second gives the fire event time to come, so a missile still on the rail means the
    // launch was refused and not merely pending.
    b.Advance(0.5f);
    EXPECT_NE(b.Launcher1().Rocket(), nullptr);
    EXPECT_FALSE(b.Launcher1().isShooting);
    EXPECT_EQ(b.Warnings(), 1);
}

// The parameter is the missile stock. With 0, arming would raise a warning; with 3, it would mount
// a missile. Each value catches one way of arming a launcher that is about to go.
class SamRemoved : public testing::TestWithParam<int> {};

TEST_P(SamRemoved, ALauncherRemovedAtItsFirstFrameArmsNothingAndWarnsOfNothing) {
    Launcher b;
    StoreAll(5);
    engine::PlayerPrefs::SetInt("Sam2Count", 0);
    engine::PlayerPrefs::SetInt("Sam2Bullet", GetParam());
    b.Load();
    b.Frames(2);
    EXPECT_EQ(b.Find("Sam1"), nullptr);
    EXPECT_TRUE(b.world.FindObjectsOfType<SamRocket>(true).empty());
    EXPECT_EQ(b.Warnings(), 0);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutMissiles, SamRemoved, testing::Values(0, 3));

// The missile is switched off but stays a child of the barrel, so the same object can be shown
// again when the launcher returns.
TEST(SamDestroyed, TheRailMissileHidesAndComesBackWithTheLauncher) {
    Launcher b;
    StoreAll(10);
    b.Load();
    b.Frames(1);
    engine::GameObject* missile = b.Launcher1().Rocket();
    ASSERT_NE(missile, nullptr);
    b.Send("Sam1", "OnDestroyed");
    EXPECT_FALSE(missile->activeSelf());
    EXPECT_EQ(missile->transform().parent(), &b.Barrel("Sam1"));
    // The return takes 11 waits of 1 s, each up to one frame late, so 11.22 s at most; 11.4 s is
    // past that.
    b.Advance(11.4f);
    EXPECT_TRUE(b.ConsoleShown("Sam1"));
    EXPECT_TRUE(missile->activeSelf());
}

// ---- radar mode ------------------------------------------------------------------------------------

struct RadarCase {
    float pointerX, pointerY; // relative to the rail's pivot
    float start;              // barrel angle
    Turn turn;
};
// googletest finds PrintTo by argument-dependent lookup and uses it to describe the parameter when
// a case fails.
void PrintTo(const RadarCase& c, std::ostream* os) {
    *os << "pointer at (" << c.pointerX << ", " << c.pointerY << ") barrel " << c.start;
}

class Radar : public testing::TestWithParam<RadarCase> {};

TEST_P(Radar, TurnsTowardsThePointerAndIgnoresTheStick) {
    const RadarCase& c = GetParam();
    Launcher b;
    StoreAll(5);
    engine::Json scene = BattleJson();
    Override(scene, "Sam1", "Sam",
             {{"stats", {{"shootAngleHighest", 170}, {"shootAngleLowest", 10}, {"spinSpeed", 50}}}});
    // The rail's pivot is 3.4 units above the launcher at x 14.
    Launcher::AddRadar(scene, 14 + c.pointerX, 3.4f + c.pointerY);
    b.Load(scene);
    b.Frames(1);
    WeaponManager::instance->isRadarSam2ON = true;
    b.Barrel("Sam1").SetLocalRotation(c.start);
    // A positive stick value raises this barrel, so an expected turn up gets -1 and an expected
    // turn down gets 1. If the stick still counted, the barrel would go the wrong way and the case
    // would fail.
    b.Launcher1().ChangeShootingAngleValue(c.turn == Turn::Up ? -1 : 1); // against the expected way
    // A frame's aim turn comes before its aim is chosen: the turn shows in the second frame.
    b.Frames(1);
    const float before = b.BarrelAngle("Sam1");
    b.Frames(1);
    const float moved = b.BarrelAngle("Sam1") - before;
    switch (c.turn) {
    case Turn::Up:
        EXPECT_GT(moved, 0);
        break;
    case Turn::Down:
        EXPECT_LT(moved, 0);
        break;
    case Turn::None:
        EXPECT_FLOAT_EQ(moved, 0);
        break;
    }
}

// The expected turn is the sign of the pointer's angle less the barrel's: 45 - 30 is up, 45 - 60
// is down, 135 - 100 is up, 90 - 120 is down.
INSTANTIATE_TEST_SUITE_P(PointerPlaces, Radar,
                         testing::Values(RadarCase{10, 10, 30, Turn::Up},      // at 45 degrees
                                         RadarCase{10, 10, 60, Turn::Down},    // at 45 degrees
                                         RadarCase{-10, 10, 100, Turn::Up},    // at 135 degrees
                                         RadarCase{0, 20, 120, Turn::Down},    // straight up
                                         RadarCase{10, 10, 170, Turn::Down})); // from the upper limit

TEST(Radar, ARadarLaunchLeavesAGuidePointWhereThePointerIs) {
    Launcher b;
    StoreAll(5);
    engine::Json scene = BattleJson();
    Launcher::AddRadar(scene, 60, 45);
    b.Load(scene);
    b.Frames(1);
    WeaponManager::instance->isRadarSam2ON = true;
    // Taken before the launch, because Rocket() is null once the missile has left the rail.
    auto* missile = b.Launcher1().Rocket()->GetComponent<SamRocket>();
    b.LaunchNow();
    ASSERT_TRUE(missile->rocketGuildPoint);
    EXPECT_NEAR(missile->rocketGuildPoint->position().x, 60, 0.5f);
    EXPECT_NEAR(missile->rocketGuildPoint->position().y, 45, 0.01f);
}

// This scene has no radar pad, so nothing gives the barrel an aim and it must stay exactly where
// it was put.
TEST(Radar, TheStickHasNoEffectInRadarMode) {
    Launcher b;
    StoreAll(5);
    b.Load();
    b.Frames(1);
    WeaponManager::instance->isRadarSam2ON = true;
    b.Barrel("Sam1").SetLocalRotation(40);
    b.Launcher1().ChangeShootingAngleValue(1);
    b.Frames(10);
    EXPECT_FLOAT_EQ(b.BarrelAngle("Sam1"), 40);
    WeaponManager::instance->isRadarSam2ON = false;
    // The stick value is sent again because input from before or during radar mode is not kept.
    b.Launcher1().ChangeShootingAngleValue(1);
    b.Frames(10);
    EXPECT_GT(b.BarrelAngle("Sam1"), 40);
}

TEST(Radar, TheFrameAfterRadarModeEndsTheBarrelStops) {
    Launcher b;
    StoreAll(5);
    b.Load();
    b.Frames(1);
    b.Barrel("Sam1").SetLocalRotation(25);
    b.Launcher1().ChangeShootingAngleValue(1);
    b.Frames(5);
    EXPECT_GT(b.BarrelAngle("Sam1"), 25);
    // A spell of radar mode, then off: the input from before does not come back.
    WeaponManager::instance->isRadarSam2ON = true;
    b.Frames(3);
    WeaponManager::instance->isRadarSam2ON = false;
    // A frame turns the barrel before it chooses the next aim, so this first frame may still
    // finish an old turn. The resting angle is read only after it.
    b.Frames(1);
    const float stopped = b.BarrelAngle("Sam1");
    b.Frames(20);
    EXPECT_FLOAT_EQ(b.BarrelAngle("Sam1"), stopped);
    // After that the stick turns it again.
    b.Launcher1().ChangeShootingAngleValue(1);
    b.Frames(5);
    EXPECT_GT(b.BarrelAngle("Sam1"), stopped);
}

TEST(Radar, WithoutRadarModeTheMissileFliesUnguided) {
    Launcher b;
    StoreAll(5);
    b.Load();
    b.Frames(1);
    auto* missile = b.Launcher1().Rocket()->GetComponent<SamRocket>();
    b.LaunchNow();
    EXPECT_FALSE(missile->rocketGuildPoint);
    // By now the missile has left the barrel's hierarchy and flies on its own, with no guide point
    // set.
    b.Advance(1.2f);
    EXPECT_TRUE(missile->IsFlying());
    EXPECT_EQ(missile->transform().parent(), nullptr);
}

} // namespace

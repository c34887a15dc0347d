// The aircraft guns and their zones: the gun's firing loop and its stock, free fire, refusals and
// their warnings, the rocket volley and its cool-down, the enemy fire zones and the flag zone.
#include "../Ballistic/BattleFixture.h"

#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GamePlay/Aircraft/AAMShooter.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Aircraft/MachineGun.h"
#include "GameScripts/GamePlay/Aircraft/RouteAAMShooter.h"
#include "GameScripts/GamePlay/Aircraft/RouteAutoAircraft.h"
#include "GameScripts/GamePlay/Aircraft/RouteMachineGunShooter.h"
#include "GameScripts/GamePlay/Ballistic/Bullet.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/physics/BoxCollider2D.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using engine::Json;

// Both pools get this template, so a rocket in these tests is a Bullet as well and Flying() finds
// either kind.
Json ShotJson() {
    return {{"name", "Shot"},
            {"components",
             {{{"type", "ReturnToPool"}},
              {{"type", "Bullet"}, {"stats", {{"damage", 5}, {"orbit", 0.5}, {"speed", 100}}}}}}};
}

// A reference to a component by its object's path, with children separated by slashes; the string
// must match a name in the scene built below.
Json Ref(const std::string& path, const std::string& component) {
    return {{"ref", path}, {"component", component}};
}

// A MiG-21 carrying a gun and a launcher with two launch points, pools for both, and a ledger
// whose warnings are objects named "Warning".
struct Guns : Battle {
    // These three point at components the world owns. They are looked up after Load, so they are
    // not usable before the constructor has finished.
    MIG21* plane = nullptr;
    MachineGun* gun = nullptr;
    AAMShooter* launcher = nullptr;

    // Fields given here are laid over the defaults of the gun and the launcher. Without a ledger
    // the scene has no Ammunition at all, which is how the tests check that firing depends on one.
    explicit Guns(Json gunFields = Json::object(), Json launcherFields = Json::object(),
                  bool withLedger = true) {
        Json gunComponent = {{"type", "MachineGun"},
                             {"pool", Ref("ShotPool", "Pooling")},
                             {"allyTag", "Weapon"},
                             {"attackSpeed", 0.25},
                             {"m_Aircraft", Ref("Mig21", "MIG21")}};
        // Assignment by key replaces a default or adds a new field: {"attackSpeed", 0} takes the
        // place of 0.25, while isInfinityBallistic is simply added.
        for (auto& [k, v] : gunFields.items())
            gunComponent[k] = v;
        Json launcherComponent = {
            {"type", "AAMShooter"},
            {"pool", Ref("RocketPool", "Pooling")},
            {"keyRocket", "Weapon"},
            {"coolDown", 2},
            {"tfFire", {{{"ref", "Mig21/Launcher/Left"}}, {{"ref", "Mig21/Launcher/Right"}}}},
            {"m_Aircraft", Ref("Mig21", "MIG21")}};
        for (auto& [k, v] : launcherFields.items())
            launcherComponent[k] = v;
        // The plane is turned by -90 and both weapons by +90 inside it, so their world rotation is
        // 0. The gun's local offset (0, 4) becomes (4, 0) in the world, which puts it at (14, 20),
        // level with the plane. The launch points end up 2 above and 2 below the launcher.
        Json objects = Json::array(
            {{{"name", "ShotPool"}, {"components", {{{"type", "Pooling"}}}}},
             {{"name", "RocketPool"}, {"components", {{{"type", "Pooling"}}}}},
             {{"name", "Mig21"},
              {"tag", "Weapon"},
              {"position", {10, 20, 0}},
              {"rotation", -90},
              {"components",
               {{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                {{"type", "PolygonCollider2D"}, {"points", Box(2, 8)}},
                {{"type", "MIG21"},
                 {"stats",
                  {{"keyAircraftCrashed", "Mig21Dropped"}, {"moveSpeed", 30}, {"healthPoint", 50}}}}}},
              {"children",
               {{{"name", "Gun"}, {"position", {0, 4, 0}}, {"rotation", 90}, {"components", {gunComponent}}},
                {{"name", "Launcher"},
                 {"rotation", 90},
                 {"components", {launcherComponent}},
                 {"children",
                  {{{"name", "Left"}, {"position", {0, 2, 0}}},
                   {{"name", "Right"}, {"position", {0, -2, 0}}}}}}}}}});
        if (withLedger) objects.push_back({{"name", "Ledger"}, {"components", {{{"type", "Ammunition"}}}}});
        Load(objects);
        // The lookup finds nothing when the ledger was left out, so the warning set-up is skipped
        // in that case.
        if (Ammunition* ledger = world.FindObjectOfType<Ammunition>()) {
            ledger->txtNoMoreBullet = Tpl({{"name", "Warning"}}, "warning");
            ledger->tfTextNoMoreBullet = &ledger->transform();
        }
        // The pools are given their templates before any frame is stepped, so a copy can be made
        // as early as the first pass of the gun's loop.
        world.Find("ShotPool")->GetComponent<Pooling>()->poolObject = Tpl(ShotJson(), "shot");
        world.Find("RocketPool")->GetComponent<Pooling>()->poolObject = Tpl(ShotJson(), "rocket");
        plane = world.Find("Mig21")->GetComponent<MIG21>();
        gun = world.Find("Mig21/Gun")->GetComponent<MachineGun>();
        launcher = world.Find("Mig21/Launcher")->GetComponent<AAMShooter>();
    }

    // Gun rounds and rockets are not told apart here, so a test that counts them should fire only
    // one of the two weapons.
    std::vector<Bullet*> Flying() { return world.FindObjectsOfType<Bullet>(); }
};

// Writes the stored counts directly, under the same keys the tests read back through
// Battle::Stored. Both are set on each call, so the weapon not under test has a known stock too.
void Stock(int bullets, int rockets) {
    engine::PlayerPrefs::SetInt("Bullet23mm", bullets);
    engine::PlayerPrefs::SetInt("RocketAAM", rockets);
}

// ---- the gun -------------------------------------------------------------------------------------

TEST(MachineGun, FiresOneBulletPerIntervalWhileShootingAndSpendsOneRoundEach) {
    // The first frame runs with isShooting still false, so the loop's opening pass fires nothing
    // and the timing below counts from there.
    Guns g;
    g.world.StepFrames(1, DT);
    Stock(100, 0);
    g.gun->isShooting = true;
    // The order is seen at the loop's next pass, 0.25 s after the first one (13 frames of 0.02 s),
    // then every 0.25 s.
    g.world.StepFrames(12, DT);
    // 12 frames are 0.24 s, just short of the interval; the 13th reaches 0.26 s and fires.
    EXPECT_EQ(Battle::Stored("Bullet23mm"), 100);
    g.world.StepFrames(1, DT);
    EXPECT_EQ(Battle::Stored("Bullet23mm"), 99);
    // Three more intervals of 13 frames each add three shots to the first one, which makes four.
    g.world.StepFrames(13 * 3, DT);
    const int fired = 100 - Battle::Stored("Bullet23mm");
    EXPECT_EQ(fired, 4);
    g.gun->isShooting = false;
    // A full second would hold several more passes, so an unchanged count shows that clearing the
    // flag is enough to stop the gun.
    g.Advance(1.0f);
    EXPECT_EQ(100 - Battle::Stored("Bullet23mm"), fired);
}

// Here the flag is set before the first frame, so the loop's opening pass already fires and one
// frame gives exactly one bullet.
TEST(MachineGun, PlacesEachBulletAtTheGunWithTheCarrierSideTag) {
    Guns g;
    Stock(100, 0);
    g.gun->isShooting = true;
    g.world.StepFrames(1, DT);
    std::vector<Bullet*> shots = g.Flying();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->AllyTag(), "Weapon");
    // The gun points along the aircraft's heading (+x here).
    EXPECT_NEAR(shots[0]->transform().rotation(), 0.0f, 1e-3f);
    // Only y is compared, because the plane flies along x and takes the gun with it.
    EXPECT_NEAR(shots[0]->transform().position().y, 20.0f, 1e-3f);
}

// The stock is zero from the start, so a shot that still consulted it would be refused and leave a
// warning. In 0.6 s the loop passes at about 0.26 s and 0.52 s, hence at least two bullets.
TEST(MachineGun, FreeFireSpendsNothing) {
    Guns g(Json::object({{"isInfinityBallistic", true}}));
    g.world.StepFrames(1, DT);
    Stock(0, 0);
    g.gun->isShooting = true;
    g.Advance(0.6f);
    EXPECT_GE(g.Flying().size(), 2u);
    EXPECT_EQ(Battle::Stored("Bullet23mm"), 0);
    EXPECT_EQ(g.Count("Warning"), 0);
}

TEST(MachineGun, WithoutStockRefusesTheShotWithTheLedgerWarningAndTheCheckWarning) {
    Guns g;
    g.world.StepFrames(1, DT);
    Stock(0, 0);
    g.gun->isShooting = true;
    g.world.StepFrames(14, DT); // one pass of the loop
    EXPECT_TRUE(g.Flying().empty());
    // Both warnings belong to a single refused shot: the 14 frames contain one pass, and the next
    // would come only around frame 26.
    EXPECT_EQ(g.Count("Warning"), 2);
    EXPECT_EQ(Battle::Stored("Bullet23mm"), 0);
}

// Free fire lifts the need for stock but not the need for an Ammunition object in the scene.
TEST(MachineGun, DoesNotFireWithoutALedgerEvenForFree) {
    Guns g(Json::object({{"isInfinityBallistic", true}}), Json::object(), false);
    g.world.StepFrames(1, DT);
    g.gun->isShooting = true;
    g.Advance(0.6f);
    EXPECT_TRUE(g.Flying().empty());
}

TEST(MachineGun, ACrashedCarrierDoesNotFire) {
    Guns g;
    g.world.StepFrames(1, DT);
    Stock(100, 0);
    // The plane is brought down before the order to shoot, and the flag stays true throughout, so
    // it is the carrier's state that holds the gun back.
    g.plane->OnDroping();
    g.gun->isShooting = true;
    g.Advance(0.6f);
    EXPECT_TRUE(g.Flying().empty());
    EXPECT_EQ(Battle::Stored("Bullet23mm"), 100);
}

TEST(MachineGun, StopsOnceTheAircraftMissionIsDecided) {
    Guns g;
    auto& mode = g.world.CreateGameObject("Mode").AddComponent<VNAircraftMode>();
    mode.isGameOver = true;
    // Its first frame would start a mission; this test only needs the flag.
    mode.SetEnabled(false);
    g.world.StepFrames(1, DT);
    Stock(100, 0);
    g.gun->isShooting = true;
    g.Advance(0.6f);
    EXPECT_TRUE(g.Flying().empty());
    EXPECT_EQ(Battle::Stored("Bullet23mm"), 100);
}

// With an interval of 0 the loop must still give up control once per pass, or the frame would
// never end. Ten frames therefore spend ten rounds.
TEST(MachineGun, WithoutAnIntervalFiresOncePerFrameAndTheLoopGoesOn) {
    Guns g(Json::object({{"attackSpeed", 0}}));
    g.world.StepFrames(1, DT);
    Stock(100, 0);
    g.gun->isShooting = true;
    g.world.StepFrames(10, DT);
    EXPECT_EQ(100 - Battle::Stored("Bullet23mm"), 10);
}

// ---- the rocket launcher ---------------------------------------------------------------------------

TEST(AAMShooter, FiresOneRocketFromEachLaunchPointWithTheLauncherRotation) {
    Guns g;
    g.world.StepFrames(1, DT);
    Stock(0, 10);
    g.launcher->OnFire();
    std::vector<Bullet*> rockets = g.Flying();
    ASSERT_EQ(rockets.size(), 2u);
    EXPECT_EQ(Battle::Stored("RocketAAM"), 8);
    // One at each launch point, in list order (the pool hands out the newest copy first).
    const engine::Vector3 left = g.world.Find("Mig21/Launcher/Left")->transform().position();
    const engine::Vector3 right = g.world.Find("Mig21/Launcher/Right")->transform().position();
    // Local offsets of +2 and -2 across a launcher whose world rotation is 0 leave the points 4
    // apart in y.
    EXPECT_NEAR(std::fabs(left.y - right.y), 4.0f, 1e-3f);
    for (Bullet* r : rockets) {
        EXPECT_EQ(r->AllyTag(), "Weapon");
        EXPECT_NEAR(r->transform().rotation(), 0.0f, 1e-3f);
        const engine::Vector3 at = r->transform().position();
        const bool onLeft = std::fabs(at.x - left.x) < 1e-3f && std::fabs(at.y - left.y) < 1e-3f;
        const bool onRight = std::fabs(at.x - right.x) < 1e-3f && std::fabs(at.y - right.y) < 1e-3f;
        // Comparing the two flags for inequality demands exactly one match, so a rocket at neither
        // point fails.
        EXPECT_TRUE(onLeft != onRight) << at.x << ", " << at.y;
    }
    EXPECT_TRUE(g.launcher->IsCoolingDown());
}

// With one rocket in stock the first launch point fires and the second is refused, yet the
// launcher blocks as after a full volley.
TEST(AAMShooter, AVolleyCutShortByStockStillStartsTheCoolDown) {
    Guns g;
    g.world.StepFrames(1, DT);
    Stock(0, 1);
    g.launcher->OnFire();
    EXPECT_EQ(g.Flying().size(), 1u);
    EXPECT_EQ(Battle::Stored("RocketAAM"), 0);
    // The ledger's own warning and the check's.
    EXPECT_EQ(g.Count("Warning"), 2);
    EXPECT_TRUE(g.launcher->IsCoolingDown());
}

// The call at 1.9 s is refused and spends nothing. It does not restart the wait either: at 2.1 s
// the launcher is free again and the second volley takes the stock from 8 to 6.
TEST(AAMShooter, BlocksForCoolDownWholeSeconds) {
    Guns g;
    g.world.StepFrames(1, DT);
    Stock(0, 10);
    g.launcher->OnFire();
    g.Advance(1.9f);
    g.launcher->OnFire();
    EXPECT_EQ(Battle::Stored("RocketAAM"), 8);
    g.Advance(0.2f);
    EXPECT_FALSE(g.launcher->IsCoolingDown());
    g.launcher->OnFire();
    EXPECT_EQ(Battle::Stored("RocketAAM"), 6);
}

// Both volleys are fired in the same frame, so even a block of one frame would leave 8 instead of
// 6.
TEST(AAMShooter, ACoolDownOfZeroBlocksNothing) {
    Guns g(Json::object(), Json::object({{"coolDown", 0}}));
    g.world.StepFrames(1, DT);
    Stock(0, 10);
    g.launcher->OnFire();
    g.launcher->OnFire();
    EXPECT_EQ(Battle::Stored("RocketAAM"), 6);
}

// Free fire is on, so lack of stock cannot be the reason for the refusal.
TEST(AAMShooter, WithoutALedgerNothingHappensAndNoCoolDownStarts) {
    Guns g(Json::object(), Json::object({{"isInfinityBallistic", true}}), false);
    g.world.StepFrames(1, DT);
    g.launcher->OnFire();
    EXPECT_TRUE(g.Flying().empty());
    EXPECT_FALSE(g.launcher->IsCoolingDown());
}

// Unlike the gun, the launcher does not heed isGameOver: the same flag that silences the gun's
// loop leaves the volley whole.
TEST(AAMShooter, FiresEvenOnceTheMissionIsDecided) {
    Guns g;
    auto& mode = g.world.CreateGameObject("Mode").AddComponent<VNAircraftMode>();
    mode.SetEnabled(false);
    mode.isGameOver = true;
    g.world.StepFrames(1, DT);
    Stock(0, 10);
    g.launcher->OnFire();
    EXPECT_EQ(g.Flying().size(), 2u);
}

// ---- zones ---------------------------------------------------------------------------------------

engine::Collider2D& Body(Battle& b, const std::string& name, const std::string& tag) {
    auto& go = b.world.CreateGameObject(name);
    go.tag = tag;
    return go.AddComponent<engine::BoxCollider2D>();
}

// The guns have no pool or carrier, which is enough because only their isShooting flag is read and
// their loops never run.
TEST(RouteMachineGunShooter, ForeignBodiesTurnAllGunsOnAndAnyForeignExitTurnsThemAllOff) {
    Battle b;
    auto& zone = b.world.CreateGameObject("Zone").AddComponent<RouteMachineGunShooter>();
    zone.allyTag = "Aircraft";
    MachineGun& left = b.world.CreateGameObject("GunL").AddComponent<MachineGun>();
    MachineGun& right = b.world.CreateGameObject("GunR").AddComponent<MachineGun>();
    zone.m_MachineGun = {&left, &right};
    engine::Collider2D& ally = Body(b, "Ally", "Aircraft");
    engine::Collider2D& neutral = Body(b, "Cloud", "Neutral");
    engine::Collider2D& mig = Body(b, "Mig", "Weapon");
    // An untagged body counts as foreign, whereas one tagged "Neutral" is passed over like an
    // ally.
    engine::Collider2D& other = Body(b, "Other", "Untagged");

    zone.OnTriggerEnter2D(ally);
    zone.OnTriggerEnter2D(neutral);
    EXPECT_FALSE(left.isShooting || right.isShooting);
    zone.OnTriggerEnter2D(mig);
    EXPECT_TRUE(left.isShooting && right.isShooting);
    zone.OnTriggerEnter2D(other);
    zone.OnTriggerExit2D(ally);
    EXPECT_TRUE(left.isShooting && right.isShooting);
    // One of two foreign bodies leaves: every gun stops, the other one is still inside.
    zone.OnTriggerExit2D(other);
    EXPECT_FALSE(left.isShooting || right.isShooting);
}

// The zone judges by its own allyTag, not by the side of the launcher it commands. That is why a
// "Weapon" body sets off a launcher whose rockets are themselves tagged "Weapon".
TEST(RouteAAMShooter, AForeignEntryFiresOneVolleyRefusedDuringTheCoolDown) {
    Guns g;
    auto& zone = g.world.CreateGameObject("Zone").AddComponent<RouteAAMShooter>();
    zone.allyTag = "Aircraft";
    zone.m_AAMShooter = g.launcher;
    g.world.StepFrames(1, DT);
    Stock(0, 10);
    zone.OnTriggerEnter2D(Body(g, "Friend", "Aircraft"));
    EXPECT_EQ(Battle::Stored("RocketAAM"), 10);
    engine::Collider2D& foe = Body(g, "Foe", "Weapon");
    zone.OnTriggerEnter2D(foe);
    EXPECT_EQ(Battle::Stored("RocketAAM"), 8);
    // No time has passed since the first volley, so the 2 s cool-down refuses this one and the
    // stock stays at 8.
    zone.OnTriggerEnter2D(foe);
    EXPECT_EQ(Battle::Stored("RocketAAM"), 8);
}

// AllyTag has the opposite sense to allyTag in the two zones above: it names the bodies this zone
// reacts to, and others are ignored on entry and on exit.
TEST(RouteAutoAircraft, KeepsWhetherABodyOfItsTagIsInside) {
    Battle b;
    auto& zone = b.world.CreateGameObject("Zone").AddComponent<RouteAutoAircraft>();
    zone.AllyTag = "Weapon";
    engine::Collider2D& mig = Body(b, "Mig", "Weapon");
    engine::Collider2D& f4 = Body(b, "F4", "Aircraft");
    zone.OnTriggerEnter2D(f4);
    EXPECT_FALSE(zone.isTriggerEnter);
    // Stay alone raises the flag, with no Enter for this body beforehand.
    zone.OnTriggerStay2D(mig);
    EXPECT_TRUE(zone.isTriggerEnter);
    zone.OnTriggerExit2D(f4);
    EXPECT_TRUE(zone.isTriggerEnter);
    zone.OnTriggerExit2D(mig);
    EXPECT_FALSE(zone.isTriggerEnter);
}

} // namespace

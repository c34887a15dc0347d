// The aircraft class tree: hits, the crash that happens once, counters, speeds and removals by kind,
// contacts, bomb bursts, the side-view bomber's cycle, escorts, exit line and turn step, and the
// engine effect.
#include "../Ballistic/BattleFixture.h"

#include "GameScripts/GamePlay/Aircraft/AircraftEngine.h"
#include "GameScripts/GamePlay/Aircraft/AircraftHorizontalView.h"
#include "GameScripts/GamePlay/Aircraft/B52.h"
#include "GameScripts/GamePlay/Aircraft/F4Phantom2D.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/OstraMode.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using engine::Json;

// Builds one aircraft with a gravity-free body, a collider and the component of the wanted kind.
// The child's position has the plane's own position added, so it is written in world coordinates:
// a plane at y 20 has its BombBay at y 17.
Json AircraftJson(const std::string& type, const std::string& key, float speed, int hp,
                  Json extra = Json::object(), engine::Vector2 at = {0, 0}, float rotation = 0) {
    Json kind = {
        {"type", type},
        {"stats",
         {{"keyAircraftCrashed", key}, {"moveSpeed", speed}, {"healthPoint", hp}, {"bombPerDrop", 1}}}};
    // Entries are set by key, so an extra named "stats" would replace the whole default block
    // instead of being merged into it.
    for (auto& [k, v] : extra.items())
        kind[k] = v;
    return {{"name", "Plane"},
            {"tag", "Aircraft"},
            {"position", {at.x, at.y, 0}},
            {"rotation", rotation},
            {"components",
             {{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
              {{"type", "PolygonCollider2D"}, {"points", Box(10, 4)}},
              kind}},
            {"children", {{{"name", "BombBay"}, {"position", {at.x, at.y - 3, 0}}}}}};
}

// Templates are asset keys in scene data; tests hand them over in code instead.
void Arm(Aircraft& a, const char* normal = "Bomb", const char* water = "Bomb") {
    // Both bomb templates are called "Bomb" by default, so counting that name covers either
    // choice. Tests that must tell them apart pass two names.
    a.exploreEffect = Battle::Tpl({{"name", "Explosion"}}, "explosion");
    a.bombNor = Battle::Tpl({{"name", normal}}, "normal bomb");
    a.bombWater = Battle::Tpl({{"name", water}}, "water bomb");
    // Only the side-view class has an escort template. For the other kinds the cast gives null and
    // the step is skipped.
    if (auto* side = dynamic_cast<AircraftHorizontalView*>(&a))
        side->f4Phantom2 = Battle::Tpl({{"name", "Escort"}}, "escort");
}

// Hands out the templates right after loading, before the test steps the world, so they are in
// place when the first frame runs.
engine::Scene& LoadArmed(Battle& b, const Json& objects) {
    engine::Scene& scene = b.Load(objects);
    for (Aircraft* a : b.world.FindObjectsOfType<Aircraft>())
        Arm(*a);
    return scene;
}

// Returns a reference, so call it only while a plane is loaded and alive. The check records a
// missing plane but does not stop the dereference.
Aircraft& Only(Battle& b) {
    auto* a = b.world.FindObjectOfType<Aircraft>();
    EXPECT_NE(a, nullptr);
    return *a;
}

// Create it before the crash it has to count, since its counters start from there.
GamePlayController& Screen(Battle& b) {
    return b.world.CreateGameObject("PlayScreen").AddComponent<GamePlayController>();
}

// ---- hits ----------------------------------------------------------------------------------------

struct HitCase {
    int hp;
    std::vector<int> hits;
    bool crashed;
    // Hit points after all the hits. The lethal hit is not subtracted: with 30 points and hits of
    // 10 and 25, the first leaves 20, and the second crashes the plane and leaves it at 20.
    int hpAfter;
};

class AircraftHits : public testing::TestWithParam<HitCase> {};

TEST_P(AircraftHits, LowerHitPointsUntilALethalHitCrashesItWithoutLoweringThem) {
    const HitCase c = GetParam();
    Battle b;
    LoadArmed(b, Json::array({AircraftJson("F4Phantom2D", "F4Dropped", 0, c.hp)}));
    Aircraft& plane = Only(b);
    for (int d : c.hits)
        plane.OnHitByBullet(d);
    EXPECT_EQ(plane.isCrashed, c.crashed);
    EXPECT_EQ(StatsReader::Of(plane).healthPoint, c.hpAfter);
}

// A hit equal to the remaining points is lethal, so 30 against 30 crashes while 29 leaves 1. In
// the row 40, 5, 5 the hits after the crash change nothing.
INSTANTIATE_TEST_SUITE_P(Table, AircraftHits,
                         testing::Values(HitCase{30, {10}, false, 20}, HitCase{30, {29}, false, 1},
                                         HitCase{30, {30}, true, 30}, HitCase{30, {10, 25}, true, 20},
                                         HitCase{30, {40, 5, 5}, true, 30},
                                         HitCase{30, {10, 10, 10}, true, 10}));

// ---- the crash, by kind ------------------------------------------------------------------------

struct CrashCase {
    const char* type;
    const char* key;
    // Seconds from the crash to the removal, provided that nothing touches the aircraft earlier.
    float removeAfter;
    // Factor applied to the speed at the crash. From 10, a factor of 3 gives 30.
    float speedFactor;
    // Expected counts on the play screen. The three side-view rows share a class and differ only
    // in their key, so there the key decides which counter rises.
    int b52Kills, f4Kills;
};

// GoogleTest finds this function by the type's namespace and uses it in messages. Without it a
// struct is printed as raw bytes.
void PrintTo(const CrashCase& c, std::ostream* os) {
    *os << c.type << " " << c.key;
}

class AircraftCrash : public testing::TestWithParam<CrashCase> {};

TEST_P(AircraftCrash, HappensOnceCountsOnceSpeedsUpAndRemovesTheAircraftOnTime) {
    const CrashCase c = GetParam();
    Battle b;
    GamePlayController& screen = Screen(b);
    LoadArmed(b, Json::array({AircraftJson(c.type, c.key, 10, 20, {}, {0, 0}, 90)}));
    Aircraft& plane = Only(b);
    engine::Ref<engine::GameObject> go(&plane.gameObject());
    // 25 against 20 points is lethal at once. The second hit and the direct call to OnDroping()
    // must then change neither the counters nor the speed.
    plane.OnHitByBullet(25);
    plane.OnHitByBullet(25);
    plane.OnDroping();
    EXPECT_TRUE(plane.isCrashed);
    EXPECT_FLOAT_EQ(plane.GetMoveSpeed(), 10 * c.speedFactor);
    plane.ChangeMoveSpeed(99);
    EXPECT_FLOAT_EQ(plane.GetMoveSpeed(), 10 * c.speedFactor) << "a crashed aircraft keeps its speed";
    b.world.Step(DT);
    EXPECT_EQ(Battle::Stored(c.key), 1);
    EXPECT_EQ(screen.b52Dropped, c.b52Kills);
    EXPECT_EQ(screen.f4Dropped, c.f4Kills);
    EXPECT_EQ(b.Count("Explosion"), 1);
    b.Advance(2.05f);
    EXPECT_EQ(b.Count("Explosion"), 0) << "the crash explosion goes after 2 s";
    // Takes off the time already run and stops about 0.1 s before the removal. The 0.2 s after
    // that crosses it, so the removal is checked from both sides.
    b.Advance(c.removeAfter - 2.05f - 0.1f);
    EXPECT_TRUE(go);
    b.Advance(0.2f);
    EXPECT_FALSE(go);
}

// The last argument builds each test name from type and key together, because
// AircraftHorizontalView appears three times and names within a suite must be unique.
INSTANTIATE_TEST_SUITE_P(Kinds, AircraftCrash,
                         testing::Values(CrashCase{"AircraftHorizontalView", "B52Dropped", 15, 3, 1, 0},
                                         CrashCase{"AircraftHorizontalView", "F4Dropped", 15, 3, 0, 1},
                                         CrashCase{"AircraftHorizontalView", "F111Dropped", 15, 3, 0, 0},
                                         CrashCase{"B52", "B52Dropped", 7, 1.5f, 1, 0},
                                         CrashCase{"F4Phantom2D", "F4Dropped", 3, 1.5f, 0, 1},
                                         CrashCase{"MIG21", "Mig21Dropped", 3, 1.5f, 0, 0}),
                         [](const auto& info) { return std::string(info.param.type) + info.param.key; });

TEST(Aircraft, ACrashWithoutTheCentralGameStateOrThePlayScreenStoresNothingAndGoesOn) {
    // Leaves out the central game state, and no play screen is created either, so the crash has
    // nowhere to report to.
    Battle b(false);
    LoadArmed(
        b, Json::array({AircraftJson("AircraftHorizontalView", "B52Dropped", 10, 5, {{"isBomber", true}})}));
    Aircraft& plane = Only(b);
    plane.OnHitByBullet(5);
    b.world.Step(DT);
    EXPECT_TRUE(plane.isCrashed);
    // Asks whether the key exists, since reading it with a default of 0 could not tell "not
    // stored" from a stored 0.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("B52Dropped"));
}

TEST(Aircraft, RigidBodyKindsFlyAlongTheirUpAxis) {
    Battle b;
    LoadArmed(b, Json::array({AircraftJson("F4Phantom2D", "F4Dropped", 20, 5, {}, {0, 0}, 30)}));
    b.Advance(0.1f);
    auto* body = Only(b).GetComponent<engine::Rigidbody2D>();
    const float rad = 30 * 3.14159265f / 180;
    // Turning the up axis by 30 degrees gives (-sin 30, cos 30), so at speed 20 the velocity is
    // about (-10, 17.32).
    EXPECT_NEAR(body->velocity().x, -20 * std::sin(rad), 1e-3);
    EXPECT_NEAR(body->velocity().y, 20 * std::cos(rad), 1e-3);
}

TEST(Aircraft, TheSideViewFliesLeftByTranslationAndCrashedAtThreeTimesItsSpeed) {
    Battle b;
    LoadArmed(b, Json::array({AircraftJson("AircraftHorizontalView", "B52Dropped", 10, 5)}));
    Aircraft& plane = Only(b);
    b.Advance(1);
    EXPECT_NEAR(plane.transform().position().x, -10, 0.01);
    plane.OnHitByBullet(5);
    b.Advance(1);
    // The first second covers 10 units. After the crash the speed is 30, so the next second takes
    // the plane from -10 to -40.
    EXPECT_NEAR(plane.transform().position().x, -40, 0.01);
    EXPECT_FALSE(plane.GetComponent<engine::PolygonCollider2D>()->enabled());
}

// ---- contacts --------------------------------------------------------------------------------------

// An F-4 flying up into a block at y 20.
struct ContactRun {
    // Declared before the Ref, because the plane lives in this battle's world.
    Battle b;
    engine::Ref<engine::GameObject> plane;
    explicit ContactRun(const std::string& type, const std::string& blockTag, bool trigger = false) {
        Json block = Block("Block", blockTag, {0, 20}, 40, 4);
        // Relies on Block() listing the collider as its first component.
        block["components"][0]["isTrigger"] = trigger;
        // The plane flies at 40 units a second, so it reaches y 20 within half a second and the
        // 1.5 s used by the tests is ample.
        LoadArmed(
            b, Json::array({AircraftJson(type, type == "B52" ? "B52Dropped" : "F4Dropped", 40, 50), block}));
        plane = engine::Ref<engine::GameObject>(&Only(b).gameObject());
    }
};

TEST(AircraftContact, ABodyTaggedNeutralIsIgnored) {
    ContactRun run("F4Phantom2D", "Neutral");
    run.b.Advance(1.5f);
    ASSERT_TRUE(run.plane);
    EXPECT_FALSE(run.plane->GetComponent<Aircraft>()->isCrashed);
}

TEST(AircraftContact, ATriggerZoneNeverCrashesIt) {
    ContactRun run("F4Phantom2D", "Untagged", true);
    run.b.Advance(1.5f);
    ASSERT_TRUE(run.plane);
    EXPECT_FALSE(run.plane->GetComponent<Aircraft>()->isCrashed);
}

TEST(AircraftContact, AnyOtherBodyCrashesItOnceAndRemovesItAtOnce) {
    ContactRun run("F4Phantom2D", "Untagged");
    int frames = 0;
    // The frame limit ends the test with a failure if the plane never gets removed, instead of
    // looping for good.
    while (run.plane && frames++ < 100)
        run.b.world.Step(DT);
    EXPECT_FALSE(run.plane);
    EXPECT_EQ(Battle::Stored("F4Dropped"), 1);
}

TEST(AircraftContact, ACrashedAircraftThatTouchesIsNotCountedAgain) {
    ContactRun run("F4Phantom2D", "Untagged");
    GamePlayController& screen = Screen(run.b);
    // Crashes it in flight first, so the contact that follows meets a plane that has already been
    // counted.
    run.plane->GetComponent<Aircraft>()->OnHitByBullet(99);
    int frames = 0;
    while (run.plane && frames++ < 100)
        run.b.world.Step(DT);
    EXPECT_FALSE(run.plane) << "the contact still removes it at once";
    EXPECT_EQ(Battle::Stored("F4Dropped"), 1);
    EXPECT_EQ(screen.f4Dropped, 1);
}

TEST(AircraftContact, AB52FliesOnCrashedItsColliderOffAt4sAndGoneAt7s) {
    ContactRun run("B52", "Untagged");
    B52* b52 = run.plane->GetComponent<B52>();
    auto* collider = run.plane->GetComponent<engine::PolygonCollider2D>();
    // Stops after the frame in which the contact crashes the plane, so the times below run from
    // the crash: 3.9, 4.1, 6.9 and 7.1 s.
    while (!b52->isCrashed)
        run.b.world.Step(DT);
    run.b.Advance(3.9f);
    ASSERT_TRUE(run.plane);
    // Unlike the F-4, this kind survives the contact, and its collider stays on for the first 4 s.
    EXPECT_TRUE(collider->enabled());
    run.b.Advance(0.2f);
    EXPECT_FALSE(collider->enabled());
    run.b.Advance(2.8f);
    EXPECT_TRUE(run.plane);
    run.b.Advance(0.2f);
    EXPECT_FALSE(run.plane);
    EXPECT_EQ(Battle::Stored("B52Dropped"), 1);
}

// ---- bursts --------------------------------------------------------------------------------------

struct BurstCase {
    // Set to 0, it still drops one bomb, as the first row of the table expects.
    int bombPerDrop;
    int bombs;
};

class AircraftBurst : public testing::TestWithParam<BurstCase> {};

TEST_P(AircraftBurst, DropsItsCountTheFirstAtOnceTheRestAFifthToTwoFifthsOfASecondApart) {
    const BurstCase c = GetParam();
    Battle b;
    LoadArmed(b, Json::array({AircraftJson("F4Phantom2D", "F4Dropped", 0, 5,
                                           {{"tfBombLib", {{"ref", "Plane/BombBay"}}}})}));
    Aircraft& plane = Only(b);
    // Set after loading, because AircraftJson writes a count of 1 for every plane.
    StatsReader::Of(plane).bombPerDrop = c.bombPerDrop;
    plane.DroppingBomb(0);
    EXPECT_EQ(b.Count("Bomb"), 1) << "the first bomb falls at once";
    // Starts with the bomb that fell at once, at time 0.
    std::vector<float> times{0};
    // 200 frames of 0.01 s make 2 s. Five bombs have four gaps of at most 0.4 s, 1.6 s in all, so
    // the largest burst has time to finish.
    for (int frame = 1; frame <= 200; ++frame) {
        b.world.Step(0.01f);
        // A loop instead of a single test, so two bombs seen in one frame would each get an entry.
        while (b.Count("Bomb") > static_cast<int>(times.size()))
            times.push_back(frame * 0.01f);
    }
    EXPECT_EQ(static_cast<int>(times.size()), c.bombs);
    for (size_t i = 1; i < times.size(); ++i) {
        // A gap can read one 0.01 s frame short or long, and the 0.011 allows for that plus float
        // rounding.
        EXPECT_GE(times[i] - times[i - 1], 0.1f - 0.011f);
        EXPECT_LE(times[i] - times[i - 1], 0.4f + 0.011f);
    }
    engine::GameObject* bomb = b.world.Find("Bomb");
    // The template has a name and no body, so the bomb stays where it was created, at the height
    // of BombBay.
    EXPECT_NEAR(bomb->transform().position().y, -3, 1e-4) << "at the release point";
}

INSTANTIATE_TEST_SUITE_P(Counts, AircraftBurst,
                         testing::Values(BurstCase{0, 1}, BurstCase{1, 1}, BurstCase{3, 3}, BurstCase{5, 5}));

TEST(AircraftBurst, ChoosesWaterAndNormalBombsAtRandom) {
    Battle b;
    LoadArmed(b, Json::array({AircraftJson("F4Phantom2D", "F4Dropped", 0, 5,
                                           {{"tfBombLib", {{"ref", "Plane/BombBay"}}}})}));
    Aircraft& plane = Only(b);
    Arm(plane, "Normal", "Water");
    StatsReader::Of(plane).bombPerDrop = 40;
    plane.DroppingBomb(0);
    // 39 gaps of at most 0.4 s take up to 15.6 s, so all 40 bombs are down by then.
    b.Advance(20);
    EXPECT_EQ(b.Count("Normal") + b.Count("Water"), 40);
    // A loose lower bound: both kinds have to turn up, but the draw is random and no exact split
    // can be expected.
    EXPECT_GT(b.Count("Normal"), 5);
    EXPECT_GT(b.Count("Water"), 5);
}

TEST(AircraftBurst, WithoutAReleasePointNothingFalls) {
    Battle b;
    // tfBombLib is left out here, so the plane has no place to drop from.
    LoadArmed(b, Json::array({AircraftJson("F4Phantom2D", "F4Dropped", 0, 5)}));
    Only(b).DroppingBomb(0);
    b.Advance(1);
    EXPECT_EQ(b.Count("Bomb"), 0);
}

TEST(AircraftBurst, ABurstUnderWayEndsWithTheAircraft) {
    Battle b;
    LoadArmed(b, Json::array({AircraftJson("F4Phantom2D", "F4Dropped", 0, 5,
                                           {{"tfBombLib", {{"ref", "Plane/BombBay"}}}})}));
    Aircraft& plane = Only(b);
    StatsReader::Of(plane).bombPerDrop = 5;
    plane.DroppingBomb(0);
    // Called while four bombs are still due, so only the first one may exist after 3 s.
    plane.DestroyAircraft();
    b.Advance(3);
    EXPECT_EQ(b.Count("Bomb"), 1);
}

// ---- the side-view bomber ---------------------------------------------------------------------------

Json Bomber(bool bomber, float speed = 0, engine::Vector2 at = {0, 0}) {
    // With isBomber false the same object acts as an escort. Its bomb bay and escort places are
    // still set, so the flag alone makes the difference.
    Json plane = AircraftJson("AircraftHorizontalView", "B52Dropped", speed, 50,
                              {{"isBomber", bomber},
                               {"tfBombLib", {{"ref", "Plane/BombBay"}}},
                               {"tfRadarShield", {{{"ref", "Plane/Left"}}, {{"ref", "Plane/Right"}}}}},
                              at);
    // Left and Right lie 8 units to each side and 5 above the plane, and tfRadarShield refers to
    // them in that order.
    plane["children"].push_back({{"name", "Left"}, {"position", {at.x - 8, at.y + 5, 0}}});
    plane["children"].push_back({{"name", "Right"}, {"position", {at.x + 8, at.y + 5, 0}}});
    return plane;
}

TEST(AircraftHorizontalView, ABomberBringsItsEscortsAtOnceAtTheirPlaces) {
    Battle b;
    LoadArmed(b, Json::array({Bomber(true)}));
    b.world.Step(DT);
    std::vector<float> xs;
    b.world.ForEachObject([&](engine::GameObject& g) {
        if (g.name == "Escort") {
            xs.push_back(g.transform().position().x);
            EXPECT_EQ(g.parent(), nullptr) << "escorts fly on their own";
            EXPECT_NEAR(g.transform().position().y, 5, 1e-4);
        }
    });
    // The comparison depends on order, so escorts must be created left first and visited in the
    // order of their creation.
    EXPECT_EQ(xs, (std::vector<float>{-8, 8}));
}

TEST(AircraftHorizontalView, AnEscortBringsNoEscortsAndDropsNothing) {
    Battle b;
    LoadArmed(b, Json::array({Bomber(false)}));
    // A bomber would have dropped its first bomb after 2 s and another within 7 s more, so 10 s is
    // long enough to show a difference.
    b.Advance(10);
    EXPECT_EQ(b.Count("Escort"), 0);
    EXPECT_EQ(b.Count("Bomb"), 0);
}

TEST(AircraftHorizontalView, ABomberBombs2sAfterItsFirstFrameThenEvery3To7sUntilItCrashes) {
    Battle b;
    LoadArmed(b, Json::array({Bomber(true)}));
    Aircraft& plane = Only(b);
    std::vector<float> bursts;
    float t = 0;
    int seen = 0;
    // Even with the longest pauses, bursts fall at 2, 9, 16, 23, 30 and 37 s, so 40 s holds at
    // least the five asked for below.
    for (; t < 40; t += 0.05f) {
        b.world.Step(0.05f);
        int now = b.Count("Bomb");
        // Each burst is a single bomb here, so a rise in the count marks one burst. The time noted
        // is the start of the frame, hence the 0.06 s of tolerance.
        if (now > seen) bursts.push_back(t);
        seen = now;
    }
    ASSERT_GE(bursts.size(), 5u);
    EXPECT_NEAR(bursts[0], 2, 0.06);
    for (size_t i = 1; i < bursts.size(); ++i) {
        EXPECT_GE(bursts[i] - bursts[i - 1], 3 - 0.06f);
        EXPECT_LE(bursts[i] - bursts[i - 1], 7 + 0.06f);
    }
    plane.OnHitByBullet(99);
    const int before = b.Count("Bomb");
    // Twice the longest pause, but less than the 15 s after which a crashed side-view plane is
    // removed, so the silence comes from the crash and not from the plane being gone.
    b.Advance(14);
    EXPECT_EQ(b.Count("Bomb"), before) << "no burst after the crash";
}

// A campaign controller at turn 1 of 5 that awaits three departures.
OstraMode& Campaign(Battle& b) {
    auto& mode = b.world.CreateGameObject("Mode").AddComponent<OstraMode>();
    // Lets the controller run its first frame before the fields are set, so its own start-up
    // cannot overwrite them afterwards.
    b.world.Step(DT);
    mode.turn = 1;
    mode.limitTurn = 5;
    mode.aircraftDestroyed = 3;
    return mode;
}

TEST(AircraftHorizontalView, TheTurnStepCountsDownAndTheThirdDepartureStartsTheNextTurn) {
    Battle b;
    OstraMode& mode = Campaign(b);
    // The planes stand still and 20 units apart in height, so none reaches the exit line or
    // touches another. Only the hits below can count as departures.
    LoadArmed(b, Json::array({Bomber(true, 0, {0, 0}), Bomber(true, 0, {0, 20}), Bomber(true, 0, {0, 40})}));
    std::vector<Aircraft*> planes = b.world.FindObjectsOfType<Aircraft>();
    ASSERT_EQ(planes.size(), 3u);
    planes[0]->OnHitByBullet(99);
    EXPECT_EQ(mode.aircraftDestroyed, 2);
    planes[1]->OnHitByBullet(99);
    EXPECT_EQ(mode.aircraftDestroyed, 1);
    EXPECT_EQ(mode.turn, 1);
    planes[2]->OnHitByBullet(99);
    EXPECT_EQ(mode.turn, 2) << "the third departure starts the next turn";
    // The counter does not stay at 0: starting the turn sets it to 3 again.
    EXPECT_EQ(mode.aircraftDestroyed, 3);
}

TEST(AircraftHorizontalView, PassingTheExitLineStepsTheTurnForABomberAndRemovesIt) {
    Battle b;
    OstraMode& mode = Campaign(b);
    // Flying left at 100 units a second, the plane gets from -240 to about -260 in 0.2 s and
    // crosses the exit line on the way.
    LoadArmed(b, Json::array({Bomber(true, 100, {-240, 0})}));
    engine::Ref<engine::GameObject> plane(&Only(b).gameObject());
    b.Advance(0.2f);
    EXPECT_FALSE(plane);
    EXPECT_EQ(mode.aircraftDestroyed, 2);
}

TEST(AircraftHorizontalView, AnEscortPassingTheExitLineLeavesWithoutATurnStep) {
    Battle b;
    OstraMode& mode = Campaign(b);
    LoadArmed(b, Json::array({Bomber(false, 100, {-240, 0})}));
    engine::Ref<engine::GameObject> plane(&Only(b).gameObject());
    b.Advance(0.2f);
    EXPECT_FALSE(plane);
    // The escort is removed at the same line, but the count stays at 3 because only bombers step
    // the turn.
    EXPECT_EQ(mode.aircraftDestroyed, 3);
}

TEST(AircraftHorizontalView, ACrashedBomberThatStillPassesTheExitLineCountsTwice) {
    Battle b;
    OstraMode& mode = Campaign(b);
    LoadArmed(b, Json::array({Bomber(true, 100, {-200, 0})}));
    Only(b).OnHitByBullet(99);
    EXPECT_EQ(mode.aircraftDestroyed, 2);
    // The crash has tripled the speed to 300, so 0.3 s carries the plane about 90 units, from -200
    // past the exit line. The crash took the count from 3 to 2, and the exit takes it to 1.
    b.Advance(0.3f);
    EXPECT_EQ(mode.aircraftDestroyed, 1);
}

// ---- the MiG-21 and the engine effect ------------------------------------------------------------

TEST(MIG21, ACrashSpendsOneMiG21FromTheStockOnce) {
    Battle b;
    // Stored before the ledger component is added, so the ledger finds a stock of 3 from the
    // start.
    engine::PlayerPrefs::SetInt("Mig21Count", 3);
    b.world.CreateGameObject("Ledger").AddComponent<Ammunition>();
    LoadArmed(b, Json::array({AircraftJson("MIG21", "Mig21Dropped", 10, 5)}));
    Aircraft& plane = Only(b);
    plane.OnHitByBullet(5);
    // A second crash call must not spend another aircraft: the stock goes from 3 to 2 and stays
    // there.
    plane.OnDroping();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Mig21Count", 0), 2);
}

TEST(MIG21, DrivesItsEngineEffectFromItsSpeed) {
    Battle b;
    Json mig = AircraftJson("MIG21", "Mig21Dropped", 40, 5,
                            {{"engine", {{"ref", "Plane/Engine"}, {"component", "AircraftEngine"}}}});
    // The effect starts with a Speed of 1, so the values checked below can only come from the
    // aircraft driving it.
    mig["children"].push_back({{"name", "Engine"},
                               {"components",
                                {{{"type", "ParticleSystem"}},
                                 {{"type", "AudioSource"}, {"playOnAwake", false}},
                                 {{"type", "AircraftEngine"}, {"Speed", 1}}}}});
    LoadArmed(b, Json::array({mig}));
    b.Advance(0.1f);
    engine::GameObject* engineObject = b.world.Find("Plane/Engine");
    // The effect gets a fifth of the flying speed: 40 / 5 = 8. The particle lifetime follows it at
    // 8, and the sound's pitch is half of that, 4.
    EXPECT_FLOAT_EQ(engineObject->GetComponent<AircraftEngine>()->Speed, 8);
    EXPECT_FLOAT_EQ(engineObject->GetComponent<engine::ParticleSystem>()->startLifetime.max, 8);
    EXPECT_FLOAT_EQ(engineObject->GetComponent<engine::AudioSource>()->pitch(), 4);
    Only(b).OnHitByBullet(5);
    b.Advance(0.1f);
    // The crash raises the speed from 40 to 40 * 1.5 = 60, and the effect must keep following it
    // after the crash.
    EXPECT_FLOAT_EQ(engineObject->GetComponent<AircraftEngine>()->Speed, 12) << "crash speed 60 / 5";
}

} // namespace

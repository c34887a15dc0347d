// Shells and bullets: straight flight, the backward ray over the stretch just flown (no tunnelling),
// what each passes, sparks, damage, the return to the pool, and the first-use counters.
#include "BattleFixture.h"

#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GameManager/ReturnToPool.h"
#include "GameScripts/GamePlay/Aircraft/AircraftHorizontalView.h"
#include "GameScripts/GamePlay/Ballistic/Ballistic.h"
#include "GameScripts/GamePlay/Ballistic/Bullet.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using engine::Json;

// Serves both projectile kinds: `type` picks the component and `key` the preference its first use
// is counted under. `orbit` is the lifetime in seconds.
Json ShellJson(float speed, float orbit = 5, int damage = 10, const char* type = "Ballistic",
               const char* key = "AAABulletUsed") {
    return {
        {"name", "Shell"},
        {"components",
         {{{"type", "ReturnToPool"}},
          {{"type", type},
           {"stats", {{"keyBallisticUsed", key}, {"damage", damage}, {"orbit", orbit}, {"speed", speed}}}}}}};
}

// The name matters: the tests find and count sparks by "Spark".
const Json SPARK = {{"name", "Spark"}, {"components", {{{"type", "Spark"}}}}};

// A side-view aircraft target: dynamic body without gravity, a polygon collider, `hp` hit points.
Json TargetJson(float hp, float speed = 0, engine::Vector2 at = {0, 50}) {
    // The box is 48 x 8 around `at`, so by default it spans y 46 to 54. Keep
    // AircraftHorizontalView third in the components: BulletAgainstTag erases index 2 to get a
    // target that is no aircraft.
    return {
        {"name", "Target"},
        {"tag", "Aircraft"},
        {"position", {at.x, at.y, 0}},
        {"components",
         {{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
          {{"type", "PolygonCollider2D"}, {"points", Box(48, 8)}},
          {{"type", "AircraftHorizontalView"},
           {"stats", {{"keyAircraftCrashed", "B52Dropped"}, {"moveSpeed", speed}, {"healthPoint", hp}}}}}}};
}

// Both pointers lead into the Battle's world, so a Gun must not be used after its Battle is gone.
struct Gun {
    Pooling* pool = nullptr;
    engine::Transform* muzzle = nullptr;
};

// A pool at a muzzle at `at`, pointing at `degrees`, handing out copies of `projectile`.
Gun MakeGun(Battle& b, const Json& projectile, engine::Vector2 at = {0, 0}, float degrees = 90) {
    engine::GameObject& muzzle = b.world.CreateGameObject("Muzzle");
    muzzle.transform().SetPosition({at.x, at.y, 0});
    muzzle.transform().SetRotation(degrees);
    engine::GameObject& gun = b.world.CreateGameObject("Gun");
    Pooling& pool = gun.AddComponent<Pooling>();
    // Set before the first Pool() call, so that the pool has something to copy when a shot is
    // taken.
    pool.poolObject = Battle::Tpl(projectile, "projectile");
    pool.spawnTransform = engine::Ref<engine::Transform>(&muzzle.transform());
    return {&pool, &muzzle.transform()};
}

// Takes a shot from the pool and gives it its spark template before the next step, so that a hit
// in its very first frame can already leave one. The shot may be a shell or a bullet, so both
// components are looked up, and a reused shot is set up again in the same way.
engine::GameObject* Fire(Gun& g, const engine::TemplateRef& spark = Battle::Tpl(SPARK, "spark")) {
    engine::GameObject* shot = g.pool->Pool().Get();
    if (auto* shell = shot->GetComponent<Ballistic>()) shell->sparkCollider = spark;
    if (auto* bullet = shot->GetComponent<Bullet>()) bullet->sparkCollider = spark;
    return shot;
}

// ---- no tunnelling ---------------------------------------------------------------------------

struct FlightCase {
    float shellSpeed;
    float frameTime;
    float aircraftSpeed;
};

// googletest finds this by argument-dependent lookup and prints a failing case with it instead of
// as raw bytes, so it has to stay in the namespace of FlightCase.
void PrintTo(const FlightCase& c, std::ostream* os) {
    *os << "shell " << c.shellSpeed << " u/s, frame " << c.frameTime << " s, aircraft " << c.aircraftSpeed;
}

class ShellAgainstMovingAircraft : public testing::TestWithParam<FlightCase> {};

// The target starts to the right by the distance it flies to the left while the shell climbs 50
// units. With a shell at 100 and an aircraft at 40 that is 40 x 50 / 100 = 20: after 0.5 s both
// are at x 0.
TEST_P(ShellAgainstMovingAircraft, HitsOnceLeavesOneSparkAndIsBackInThePoolThatFrame) {
    const FlightCase c = GetParam();
    Battle b;
    // Placed so that its middle crosses the shell's line when the shell arrives.
    b.Load(Json::array({TargetJson(100, c.aircraftSpeed, {c.aircraftSpeed * 50 / c.shellSpeed, 50})}));
    auto* target = b.world.FindObjectOfType<AircraftHorizontalView>();
    Gun gun = MakeGun(b, ShellJson(c.shellSpeed, 5, 10));
    engine::Ref<engine::GameObject> shell(Fire(gun));
    // Step until the shell is back (it must be, long before it could have passed the aircraft).
    int frames = 0;
    // Frames needed for 120 units, rounded up, plus 5 to spare. At 5000 u/s and 1/3 s a frame
    // covers 1667 units, so the limit is 1 + 5 = 6. It keeps a shell that misses from looping
    // until its lifetime ends.
    const int limit = static_cast<int>(std::ceil(120.0f / (c.shellSpeed * c.frameTime))) + 5;
    // Stepped frame by frame so that the checks below see the world in the very frame the shell
    // came back.
    while (shell->activeSelf() && frames < limit) {
        b.world.Step(c.frameTime);
        ++frames;
    }
    EXPECT_FALSE(shell->activeSelf()) << "the shell flew through";
    EXPECT_EQ(StatsReader::Of(*target).healthPoint, 90);
    EXPECT_EQ(b.Count("Spark"), 1);
    EXPECT_EQ(gun.pool->Pool().CountInactive(), 1);
    // More time after the hit, since damage applied twice might show only in a later frame.
    b.Advance(0.5f);
    EXPECT_EQ(StatsReader::Of(*target).healthPoint, 90) << "hit a second time";
}

// The stretch flown per frame goes from 1.7 units (100 at 1/60 s) to 1667 (5000 at 1/3 s). Four of
// the cases cover more than the aircraft's height of 8 in one frame, so a check at the shell's
// position alone could miss it.
INSTANTIATE_TEST_SUITE_P(SpeedsAndFrameTimes, ShellAgainstMovingAircraft,
                         testing::Values(FlightCase{100, 1 / 60.0f, 0}, FlightCase{100, 1 / 30.0f, 40},
                                         FlightCase{300, 1 / 60.0f, 40}, FlightCase{300, 0.1f, 40},
                                         FlightCase{800, 1 / 144.0f, 60}, FlightCase{800, 1 / 30.0f, 60},
                                         FlightCase{2000, 1 / 10.0f, 60}, FlightCase{5000, 1 / 3.0f, 0}));

// ---- shells ------------------------------------------------------------------------------------

TEST(Ballistic, FliesAlongItsOwnXAxisAtItsSpeed) {
    Battle b;
    Gun gun = MakeGun(b, ShellJson(100), {3, 4}, 90);
    engine::GameObject* shell = Fire(gun);
    b.Advance(0.5f);
    EXPECT_NEAR(shell->transform().position().x, 3, 1e-3);
    // 4 + 100 x 0.5 = 54; the muzzle is off the origin so that the start position counts too.
    EXPECT_NEAR(shell->transform().position().y, 54, 1e-2);
}

TEST(Ballistic, PassesGroundWeaponsWithoutASpark) {
    Battle b;
    b.Load(Json::array({Block("Gun2", "Weapon", {0, 10}, 20, 10)}));
    Gun gun = MakeGun(b, ShellJson(100));
    engine::GameObject* shell = Fire(gun);
    // 20 frames of 2 units reach y 40, well past the block at y 5 to 15.
    b.Advance(0.4f);
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_NEAR(shell->transform().position().y, 40, 1e-2);
    EXPECT_EQ(b.Count("Spark"), 0);
}

TEST(Ballistic, FliesThroughTerrainWithASparkOnEveryFrameTheRayMeetsIt) {
    Battle b;
    // Terrain from y 10 to 20; the shell starts at y 1 and flies 2 units a frame, so the stretches
    // 9-11, 11-13, ..., 19-21 meet it: six frames.
    b.Load(Json::array({Block("Hill", "Untagged", {0, 15}, 20, 10)}));
    Gun gun = MakeGun(b, ShellJson(100), {0, 1});
    engine::GameObject* shell = Fire(gun);
    b.Advance(0.4f);
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_EQ(b.Count("Spark"), 6);
    // The last spark appears at 0.2 s, when the shell is at y 21, so at 2.5 s even that one is
    // past its 2 s.
    b.Advance(2.1f);
    EXPECT_EQ(b.Count("Spark"), 0) << "sparks go 2 s after they appear";
}

TEST(Ballistic, ASparkSitsAtTheHitPointTurnedLikeTheShell) {
    Battle b;
    b.Load(Json::array({Block("Hill", "Untagged", {0, 15}, 20, 10)}));
    Gun gun = MakeGun(b, ShellJson(100), {0, 1}, 90);
    Fire(gun);
    // The stretch 9-11 starts inside the hill (the ray runs backward from 11), so it meets the hill
    // at once, where the shell is.
    b.Advance(0.1f);
    // Five frames of 2 units bring the shell from y 1 to 11, the first stretch to meet the hill,
    // so there is just one spark to find.
    engine::GameObject* spark = b.world.Find("Spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_NEAR(spark->transform().position().y, 11, 1e-3);
    EXPECT_NEAR(spark->transform().rotation(), 90, 1e-3);
}

TEST(Ballistic, AShellThatHitsNothingReturnsOrbitSecondsAfterItWasTaken) {
    Battle b;
    Gun gun = MakeGun(b, ShellJson(100, 1.5f));
    engine::GameObject* shell = Fire(gun);
    b.Advance(1.4f);
    EXPECT_TRUE(shell->activeSelf());
    b.Advance(0.2f);
    EXPECT_FALSE(shell->activeSelf());
    // Taken again, it gets a fresh lifetime.
    ASSERT_EQ(Fire(gun), shell);
    // The time left over from the first flight must not end the second one early: 1.4 s after this
    // use the shell still flies, and by 1.6 s it is back.
    b.Advance(1.4f);
    EXPECT_TRUE(shell->activeSelf());
    b.Advance(0.2f);
    EXPECT_FALSE(shell->activeSelf());
}

TEST(Ballistic, ALethalShellCrashesTheAircraft) {
    Battle b;
    b.Load(Json::array({TargetJson(10)}));
    auto* target = b.world.FindObjectOfType<AircraftHorizontalView>();
    // The damage equals the health, the smallest hit that has to bring the aircraft down.
    Gun gun = MakeGun(b, ShellJson(100, 5, 10));
    Fire(gun);
    b.Advance(1);
    EXPECT_TRUE(target->isCrashed);
    // The crash leaves the health as it was: the lethal hit is not subtracted, so 10 stays and
    // does not become 0.
    EXPECT_EQ(StatsReader::Of(*target).healthPoint, 10);
}

TEST(Ballistic, CountsEachPooledObjectOnceAtItsFirstUse) {
    Battle b;
    // A lifetime of 0.1 s has the shell back in the pool within each 0.2 s advance, so the next
    // Fire gets the same object.
    Gun gun = MakeGun(b, ShellJson(100, 0.1f));
    engine::GameObject* first = Fire(gun);
    b.Advance(0.2f);
    EXPECT_EQ(Battle::Stored("AAABulletUsed"), 1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Fire(gun), first);
        b.Advance(0.2f);
    }
    EXPECT_EQ(Battle::Stored("AAABulletUsed"), 1) << "a reuse counted again";
    // No step lies between these two calls, so the first shell is still out and the pool has to
    // supply another object, which adds one to the count.
    Fire(gun);
    Fire(gun); // a second object
    b.Advance(0.2f);
    EXPECT_EQ(Battle::Stored("AAABulletUsed"), 2);
}

TEST(Ballistic, CountsNothingWithoutTheCentralGameState) {
    // Without the GMController the shot still flies, but nothing may be written.
    Battle b(false);
    Gun gun = MakeGun(b, ShellJson(100));
    Fire(gun);
    b.Advance(0.2f);
    // Asks for the key itself, because Stored() gives 0 both for a missing key and for a stored 0.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("AAABulletUsed"));
}

// ---- bullets -----------------------------------------------------------------------------------

Json BulletJson(float speed) {
    // 7 damage instead of the shell's 10, so that a hit takes the target from 100 to 93.
    return ShellJson(speed, 5, 7, "Bullet", "Bullet23mmUsed");
}

struct PassCase {
    const char* tag;
    bool passes;
    bool aircraft; // the object carries Aircraft
};

class BulletAgainstTag : public testing::TestWithParam<PassCase> {};

TEST_P(BulletAgainstTag, PassesItsAllyTagAndNeutralAndHitsEverythingElse) {
    const PassCase c = GetParam();
    Battle b;
    Json target = TargetJson(100);
    target["tag"] = c.tag;
    // Index 2 is the AircraftHorizontalView; the body, the collider and the tag stay, so the
    // bullet still meets something solid.
    if (!c.aircraft) target["components"].erase(2);
    b.Load(Json::array({target}));
    Gun gun = MakeGun(b, BulletJson(100));
    engine::GameObject* shot = Fire(gun);
    // Set after the shot is taken and before the first step, so that the whole flight uses it.
    shot->GetComponent<Bullet>()->SetAllyTag("Player");
    // The bullet covers 100 units, past the target at y 46 to 54, and 1 s is far below its 5 s
    // lifetime, so an inactive shot means a hit.
    b.Advance(1);
    // What takes damage is decided by the component and not by the tag: an aircraft tagged
    // "Weapon" is hurt, while a plain "Weapon" object just gets a spark.
    const bool hits = !c.passes && c.aircraft;
    EXPECT_EQ(b.Count("Spark") > 0, !c.passes);
    EXPECT_EQ(shot->activeSelf(), !hits) << "returns only from an aircraft it hit";
    if (c.aircraft) {
        EXPECT_EQ(StatsReader::Of(*b.world.FindObjectOfType<Aircraft>()).healthPoint, hits ? 93 : 100);
    }
}

// "Player" and "Weapon" occur both with and without the aircraft component, so the name needs the
// suffix to be unique, as in "PlayerPlain" and "PlayerAircraft".
INSTANTIATE_TEST_SUITE_P(Tags, BulletAgainstTag,
                         testing::Values(PassCase{"Player", true, false}, PassCase{"Player", true, true},
                                         PassCase{"Neutral", true, true}, PassCase{"Weapon", false, false},
                                         PassCase{"Weapon", false, true}, PassCase{"Untagged", false, false},
                                         PassCase{"Aircraft", false, true}),
                         [](const auto& info) {
                             return std::string(info.param.tag) +
                                    (info.param.aircraft ? "Aircraft" : "Plain");
                         });

TEST(Bullet, FirstUseFliesAtItsOwnSpeedAndLaterUsesAddTheCarriersSpeed) {
    Battle b;
    Gun gun = MakeGun(b, BulletJson(100), {0, 0}, 0);
    engine::GameObject* shot = Fire(gun);
    // On the first use this has no effect yet: one frame covers 100 x 0.02 = 2 units.
    shot->GetComponent<Bullet>()->SetSpeed(30);
    b.world.Step(DT);
    EXPECT_NEAR(shot->transform().position().x, 100 * DT, 1e-4);
    // Returned by hand, long before its lifetime ends, so that the next Fire reuses this object.
    gun.pool->Pool().Release(*shot);
    ASSERT_EQ(Fire(gun), shot);
    shot->GetComponent<Bullet>()->SetSpeed(30);
    b.world.Step(DT);
    // (100 + 30) x 0.02 = 2.6, measured from the muzzle again, since taking the bullet from the
    // pool puts it back there.
    EXPECT_NEAR(shot->transform().position().x, 130 * DT, 1e-4);
}

TEST(Bullet, CountsItsOwnKeyOncePerObject) {
    Battle b;
    Gun gun = MakeGun(b, BulletJson(100));
    engine::GameObject* shot = Fire(gun);
    b.Advance(0.1f);
    // Released so that the second Fire reuses the same bullet; a new object would raise the count
    // to 2.
    gun.pool->Pool().Release(*shot);
    Fire(gun);
    b.Advance(0.1f);
    EXPECT_EQ(Battle::Stored("Bullet23mmUsed"), 1);
}

} // namespace

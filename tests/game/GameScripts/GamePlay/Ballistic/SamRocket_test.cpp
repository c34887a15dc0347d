// The SAM-2 missile: one second on the rail after ignition, straight flight along the rail without a
// guide point, the guided climb towards a spot 20 units right of the guide point, and reuse from
// the pool without anything left over from the earlier flight; hits as a shell hits.
#include "GameScripts/GamePlay/Ballistic/SamRocket.h"

#include "BattleFixture.h"

#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GameManager/ReturnToPool.h"
#include "GameScripts/GamePlay/Aircraft/AircraftHorizontalView.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float DT = 0.02f;
constexpr float SPEED = 40;
constexpr float ORBIT = 3;

engine::Json MissileJson() {
    return engine::Json::parse(R"({
        "name": "SamRocket",
        "components": [
            { "type": "SamRocket",
              "stats": { "keyBallisticUsed": "Sam2BulletUsed", "damage": 100, "orbit": 3, "speed": 40 },
              "rocketEngine": { "ref": "SamRocket/Engine" },
              "_returnToPool": { "ref": "SamRocket", "component": "ReturnToPool" } },
            { "type": "ReturnToPool" }
        ],
        "children": [ { "name": "Engine", "active": false } ]
    })");
}

struct RailWorld {
    engine::World world;
    engine::GameObject& launcher = world.CreateGameObject("Sam");
    engine::GameObject& barrel = world.CreateGameObject("Barrel", &launcher.transform());
    Pooling& pooling = launcher.AddComponent<Pooling>();
    engine::TemplateRef guideTemplate =
        engine::Template::FromJson(engine::Json::parse(R"({"name":"GuidePoint"})"), "test guide point");

    RailWorld() {
        launcher.transform().SetPosition({-30, -20, 0});
        barrel.transform().SetLocalPosition({2, 3, 0});
        barrel.transform().SetLocalRotation(30);
        pooling.poolObject = engine::Template::FromJson(MissileJson(), "test missile");
    }
    // Takes a missile and mounts it on the rail as the launcher does.
    SamRocket& Mount() {
        engine::GameObject* go = pooling.Pool().Get();
        EXPECT_TRUE(go);
        go->transform().SetParent(&barrel.transform(), false);
        go->transform().SetLocalRotation(0);
        go->transform().SetLocalPosition({11.5f, 1, 0});
        return *go->GetComponent<SamRocket>();
    }
    engine::Transform& Guide(engine::Vector3 at) {
        return engine::Instantiate(*guideTemplate, at, 0)->transform();
    }
    void Advance(float seconds) { world.StepFrames(static_cast<int>(std::lround(seconds / DT)), DT); }
};

TEST(SamRocket, WaitsOneSecondOnTheRailWithItsEngineLit) {
    RailWorld w;
    SamRocket& rocket = w.Mount();
    ASSERT_TRUE(rocket.rocketEngine);
    engine::GameObject& flame = *rocket.rocketEngine;
    EXPECT_FALSE(flame.activeSelf());
    engine::Vector3 mounted = rocket.transform().position();
    rocket.Fire();
    EXPECT_TRUE(flame.activeSelf());
    w.Advance(0.96f);
    EXPECT_FALSE(rocket.IsFlying());
    EXPECT_EQ(rocket.transform().parent(), &w.barrel.transform());
    EXPECT_EQ(rocket.transform().position(), mounted);
    w.Advance(0.06f);
    EXPECT_TRUE(rocket.IsFlying());
    EXPECT_EQ(rocket.transform().parent(), nullptr);
    EXPECT_NEAR(rocket.transform().rotation(), 30, 1e-3f); // the world pose of the rail is kept
}

TEST(SamRocket, WithoutAGuidePointFliesStraightAlongTheRailAndReturnsAfterItsOrbit) {
    RailWorld w;
    SamRocket& rocket = w.Mount();
    rocket.Fire();
    w.Advance(1.0f);
    w.Advance(0.02f);
    ASSERT_TRUE(rocket.IsFlying());
    engine::Vector3 a = rocket.transform().position();
    w.Advance(1.0f);
    engine::Vector3 b = rocket.transform().position();
    engine::Vector3 d = b - a;
    EXPECT_NEAR(d.Magnitude(), SPEED * 1.0f, 0.05f);
    EXPECT_NEAR(std::atan2(d.y, d.x) * engine::RAD2DEG, 30, 1e-2f);
    EXPECT_NEAR(rocket.transform().rotation(), 30, 1e-3f);
    EXPECT_TRUE(rocket.gameObject().activeSelf());
    // It left the rail at about t = 1 s; it is back in the pool ORBIT seconds later.
    w.Advance(ORBIT - 1.1f);
    EXPECT_TRUE(rocket.gameObject().activeSelf());
    w.Advance(0.2f);
    EXPECT_FALSE(rocket.gameObject().activeSelf());
    EXPECT_EQ(w.pooling.Pool().CountInactive(), 1);
}

TEST(SamRocket, GuidedMissileTurnsTowardsTheSpotRightOfItsGuidePointThenFliesStraight) {
    RailWorld w;
    SamRocket& rocket = w.Mount();
    engine::Transform& guide = w.Guide({20, 40, 0});
    engine::Ref<engine::GameObject> guideObject = &guide.gameObject();
    rocket.rocketGuildPoint = &guide;
    rocket.Fire();
    for (int i = 0; i < 60 && !rocket.IsFlying(); ++i)
        w.Advance(DT);
    ASSERT_TRUE(rocket.IsFlying());
    w.Advance(DT); // first flying frame: steering sets the factor but does not turn yet
    EXPECT_NEAR(rocket.transform().rotation(), 30, 1e-4f);

    engine::Vector3 p = rocket.transform().position();
    float before = rocket.transform().rotation();
    float wanted = std::atan2(40 - p.y, 40 - p.x) * engine::RAD2DEG;
    w.Advance(0.02f);
    float after = rocket.transform().rotation();
    // One step of the slerp with factor 3 x 0.02: 6 % of the way from the heading to the aim.
    engine::Vector3 q = rocket.transform().position();
    float aimNow = std::atan2(40 - q.y, 40 - q.x) * engine::RAD2DEG;
    EXPECT_NEAR(after, before + (aimNow - before) * 0.06f, 1e-2f);
    EXPECT_GT(wanted, 30);

    // Climbs until it is within 3 units below the guide point; the point is then removed.
    for (int i = 0; i < 200 && guideObject; ++i)
        w.Advance(DT);
    ASSERT_FALSE(guideObject);
    ASSERT_TRUE(rocket.gameObject().activeSelf()); // reached in flight, not dropped at the return
    EXPECT_GE(rocket.transform().position().y, 37 - 1e-3f);
    float heading = rocket.transform().rotation();
    w.Advance(0.3f);
    EXPECT_FLOAT_EQ(rocket.transform().rotation(), heading);
}

TEST(SamRocket, AGuidePointAtOrBelowTheMissileIsRemovedAtOnce) {
    RailWorld w;
    SamRocket& rocket = w.Mount();
    engine::Transform& guide = w.Guide({60, -50, 0});
    engine::Ref<engine::GameObject> guideObject = &guide.gameObject();
    rocket.rocketGuildPoint = &guide;
    rocket.Fire();
    w.Advance(1.04f);
    EXPECT_FALSE(guideObject);
    EXPECT_NEAR(rocket.transform().rotation(), 30, 1e-4f);
}

TEST(SamRocket, AReusedMissileKeepsNothingOfItsEarlierFlight) {
    RailWorld w;
    SamRocket& first = w.Mount();
    engine::Transform& guide = w.Guide({200, 300, 0});
    engine::Ref<engine::GameObject> guideObject = &guide.gameObject();
    first.rocketGuildPoint = &guide;
    first.Fire();
    w.Advance(1.5f);
    ASSERT_TRUE(guideObject); // still far above
    w.Advance(ORBIT);
    ASSERT_FALSE(first.gameObject().activeSelf());
    // Back in the pool: its guide point went with the flight.
    EXPECT_FALSE(guideObject);

    SamRocket& again = w.Mount();
    ASSERT_EQ(&again, &first);
    EXPECT_FALSE(again.rocketGuildPoint);
    again.Fire();
    w.Advance(1.02f);
    ASSERT_TRUE(again.IsFlying());
    w.Advance(0.5f);
    EXPECT_NEAR(again.transform().rotation(), 30, 1e-4f);
}

TEST(SamRocket, AMissileTakenAgainIsParkedWithItsEngineOff) {
    RailWorld w;
    SamRocket& rocket = w.Mount();
    rocket.Fire();
    w.Advance(1.1f);
    ASSERT_TRUE(rocket.IsFlying());
    rocket._returnToPool->Relase();
    SamRocket& again = w.Mount();
    ASSERT_EQ(&again, &rocket);
    EXPECT_FALSE(again.IsFlying());
    EXPECT_FALSE(again.rocketEngine->activeSelf());
    w.Advance(0.5f);
    EXPECT_EQ(again.transform().parent(), &w.barrel.transform()); // waits on the rail until fired
}

// ---- hits ----------------------------------------------------------------------------------------

// A side-view aircraft target with `hp` hit points, standing still.
engine::Json TargetJson(float hp, engine::Vector2 at) {
    return {{"name", "Target"},
            {"tag", "Aircraft"},
            {"position", {at.x, at.y, 0}},
            {"components",
             {{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
              {{"type", "PolygonCollider2D"}, {"points", battle_test::Box(48, 8)}},
              {{"type", "AircraftHorizontalView"},
               {"stats", {{"keyAircraftCrashed", "B52Dropped"}, {"moveSpeed", 0}, {"healthPoint", hp}}}}}}};
}

const engine::Json SPARK = {{"name", "Spark"}, {"components", {{{"type", "Spark"}}}}};

// A launcher whose rail points straight up from x = 0.
struct HitWorld {
    battle_test::Battle b;
    engine::GameObject& launcher = b.world.CreateGameObject("Sam");
    engine::GameObject& barrel = b.world.CreateGameObject("Barrel", &launcher.transform());
    Pooling& pooling = launcher.AddComponent<Pooling>();

    HitWorld() {
        barrel.transform().SetLocalRotation(90);
        pooling.poolObject = engine::Template::FromJson(MissileJson(), "test missile");
    }
    SamRocket& Launch() {
        engine::GameObject* go = pooling.Pool().Get();
        go->transform().SetParent(&barrel.transform(), false);
        go->transform().SetLocalRotation(0);
        go->transform().SetLocalPosition({0, 0, 0});
        SamRocket& rocket = *go->GetComponent<SamRocket>();
        rocket.sparkCollider = battle_test::Battle::Tpl(SPARK, "spark");
        rocket.Fire();
        return rocket;
    }
};

TEST(SamRocketHits, AnAircraftIsHitOnceAndTheMissileIsBackInItsPoolWithItsFlameOut) {
    HitWorld w;
    w.b.Load(engine::Json::array({TargetJson(250, {0, 60})}));
    auto* target = w.b.world.FindObjectOfType<AircraftHorizontalView>();
    ASSERT_TRUE(target);
    SamRocket& rocket = w.Launch();
    engine::Ref<engine::GameObject> flame = rocket.rocketEngine;
    for (int i = 0; i < 200 && rocket.gameObject().activeSelf(); ++i)
        w.b.Advance(DT);
    EXPECT_FALSE(rocket.gameObject().activeSelf());
    EXPECT_EQ(battle_test::StatsReader::Of(*target).healthPoint, 150);
    EXPECT_EQ(w.b.Count("Spark"), 1);
    EXPECT_FALSE(flame->activeSelf());
    EXPECT_EQ(w.pooling.Pool().CountInactive(), 1);
    // Well short of its orbit: it came back because of the hit.
    EXPECT_LT(w.b.world.time().time, 1 + ORBIT - 0.5);
}

TEST(SamRocketHits, GroundWeaponsAreFlownThroughAndTerrainLeavesSparks) {
    HitWorld w;
    w.b.Load(engine::Json::array({battle_test::Block("OtherSam", "Weapon", {0, 12}, 10, 4),
                                  battle_test::Block("Ridge", "Untagged", {0, 40}, 10, 4)}));
    SamRocket& rocket = w.Launch();
    w.b.Advance(1.02f);
    ASSERT_TRUE(rocket.IsFlying());
    for (int i = 0; i < 30 && rocket.transform().position().y < 30; ++i)
        w.b.Advance(DT);
    EXPECT_EQ(w.b.Count("Spark"), 0);
    w.b.Advance(0.5f);
    EXPECT_GE(w.b.Count("Spark"), 1);
    EXPECT_TRUE(rocket.gameObject().activeSelf()); // no aircraft: it flies on
}

TEST(SamRocketHits, EachMissileObjectCountsOnceAtItsFirstUse) {
    HitWorld w;
    SamRocket& first = w.Launch();
    w.b.Advance(0.1f);
    EXPECT_EQ(battle_test::Battle::Stored("Sam2BulletUsed"), 1);
    first._returnToPool->Relase();
    SamRocket& again = w.Launch();
    ASSERT_EQ(&again, &first);
    w.b.Advance(0.1f);
    EXPECT_EQ(battle_test::Battle::Stored("Sam2BulletUsed"), 1);
    w.Launch(); // a second object
    w.b.Advance(0.1f);
    EXPECT_EQ(battle_test::Battle::Stored("Sam2BulletUsed"), 2);
}

} // namespace

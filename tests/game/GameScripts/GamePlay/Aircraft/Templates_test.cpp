// The shipped aircraft, projectile and effect templates: each loads and runs without an error; the
// campaign formation flies across, brings its escorts, drops its bursts and can be shot down; and a
// headless frame of the formation mid-pass matches the committed reference within a tolerance
// (RRS_UPDATE_GOLDEN=1 rewrites it).
#include "../../../../GoldenImage.h"
#include "../Ballistic/BattleFixture.h"

#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GamePlay/Aircraft/AircraftHorizontalView.h"
#include "GameScripts/GamePlay/Ballistic/Ballistic.h"
#include "GameScripts/GamePlay/Ballistic/Bomb.h"
#include "GameScripts/GamePlay/Ballistic/Bullet.h"

#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace battle_test;

// The part after the last slash becomes the test's name, and googletest wants names unique within
// a suite, so two entries may not end alike even in different folders.
const char* const SHIPPED[] = {
    "templates/GamePlay/Ballistic/ShellAAA",     "templates/GamePlay/Ballistic/ShellAAA100mm",
    "templates/GamePlay/Ballistic/BulletDShK",   "templates/GamePlay/Ballistic/Bullet23mm",
    "templates/GamePlay/Ballistic/RocketAAM",    "templates/GamePlay/Ballistic/BombNormal",
    "templates/GamePlay/Ballistic/BombWater",    "templates/GamePlay/Ballistic/Spark",
    "templates/GamePlay/Ballistic/Explosion",    "templates/GamePlay/Ballistic/WaterExplosion",
    "templates/GamePlay/Ballistic/BombTiming",   "templates/GamePlay/Aircraft/AircraftExplosion",
    "templates/GamePlay/Aircraft/B52Horizontal", "templates/GamePlay/Aircraft/F4Horizontal",
    "templates/GamePlay/Aircraft/B52",           "templates/GamePlay/Aircraft/F4Phantom2D",
    "templates/GamePlay/Aircraft/MIG21",
};

class ShippedTemplate : public testing::TestWithParam<const char*> {};

TEST_P(ShippedTemplate, LoadsAndRunsWithoutAnError) {
    // Created before the Battle, so that messages logged while the world is set up count as well.
    engine::LogCapture log;
    Battle b;
    engine::TemplateRef tpl = engine::ResolveTemplate(GetParam());
    ASSERT_TRUE(tpl);
    ASSERT_NE(engine::Instantiate(*tpl, engine::Vector3{0, 40, 0}, 0), nullptr);
    b.Advance(1);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(All, ShippedTemplate, testing::ValuesIn(SHIPPED), [](const auto& info) {
    std::string name = info.param;
    // "templates/GamePlay/Aircraft/B52" becomes "B52"; the slashes have to go because test names
    // may hold only letters, digits and underscores.
    return name.substr(name.rfind('/') + 1);
});

struct ProjectileCase {
    const char* path;
    const char* key;
};

class ShippedProjectile : public testing::TestWithParam<ProjectileCase> {};

TEST_P(ShippedProjectile, CountsItsKindAndComesBackToItsPoolAfterItsLifetime) {
    Battle b;
    Pooling& pool = b.world.CreateGameObject("Gun").AddComponent<Pooling>();
    pool.poolObject = engine::ResolveTemplate(GetParam().path);
    ASSERT_TRUE(pool.poolObject);
    engine::GameObject* shot = pool.Pool().Get();
    // The world is given nothing to hit, so the round comes back because its lifetime ran out.
    shot->transform().SetRotation(90);
    b.Advance(0.1f);
    EXPECT_EQ(Battle::Stored(GetParam().key), 1);
    auto* trail = shot->GetComponent<engine::TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->emitting) << "the trail starts once the round has left the muzzle";
    // With the 0.1 s above this makes 5.1 s, so a shipped round needs a shorter lifetime than that
    // to pass.
    b.Advance(5);
    EXPECT_FALSE(shot->activeSelf());
    EXPECT_FALSE(trail->emitting);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ShippedProjectile,
    testing::Values(ProjectileCase{"templates/GamePlay/Ballistic/ShellAAA", "AAABulletUsed"},
                    ProjectileCase{"templates/GamePlay/Ballistic/ShellAAA100mm", "AAABullet100mmUsed"},
                    ProjectileCase{"templates/GamePlay/Ballistic/BulletDShK", "DShKBulletUsed"},
                    ProjectileCase{"templates/GamePlay/Ballistic/Bullet23mm", "Bullet23mmUsed"},
                    ProjectileCase{"templates/GamePlay/Ballistic/RocketAAM", "RocketAAMUsed"}),
    [](const auto& info) {
        std::string name = info.param.path;
        return name.substr(name.rfind('/') + 1);
    });

TEST(Formation, FliesAcrossWithItsEscortsBombsAndCanBeShotDown) {
    // Seeded before anything is created, so that the random draws repeat from run to run.
    engine::Random::InitState(5);
    Battle b;
    // Centred at y -55 and 10 high, so its top is at y -50, 80 units below the bomber's start.
    b.Load(engine::Json::array({Block("Ground", "Untagged", {0, -55}, 600, 10)}));
    engine::GameObject* bomber = engine::Instantiate(
        *engine::ResolveTemplate("templates/GamePlay/Aircraft/B52Horizontal"), engine::Vector3{90, 30, 0}, 0);
    ASSERT_NE(bomber, nullptr);
    // A raw pointer can't tell that its object is gone; this reference turns false then, which the
    // last check relies on.
    engine::Ref<engine::GameObject> bomberRef(bomber);
    b.world.Step(DT);
    EXPECT_EQ(b.Count("F4Horizontal"), 2) << "two escorts at once";
    b.Advance(2.2f);
    int bombs = b.Count("BombNormal") + b.Count("BombWater");
    EXPECT_GE(bombs, 1) << "the first burst 2 s after it appeared";
    // 90 - 24 = 66: in the 2.22 s so far the bomber must have covered more than 24 units.
    EXPECT_LT(bomber->transform().position().x, 90 - 12 * 2) << "flying to the left";
    b.Advance(2);
    EXPECT_GE(b.Count("Explosion") + b.Count("WaterExplosion"), 1) << "bombs went off on the ground";

    // A gun under its path fires 100 mm shells straight up until the bomber goes down.
    engine::GameObject& muzzle = b.world.CreateGameObject("Muzzle");
    // 6 units to the left is ahead of the bomber, which flies on while the shell climbs; y -40
    // keeps the muzzle 10 units above the ground block.
    muzzle.transform().SetPosition({bomber->transform().position().x - 6, -40, 0});
    muzzle.transform().SetRotation(90);
    Pooling& pool = b.world.CreateGameObject("Gun").AddComponent<Pooling>();
    pool.poolObject = engine::ResolveTemplate("templates/GamePlay/Ballistic/ShellAAA100mm");
    pool.spawnTransform = engine::Ref<engine::Transform>(&muzzle.transform());
    auto* plane = bomber->GetComponent<AircraftHorizontalView>();
    // At most 20 shots 0.6 s apart, 12 s in all, so the loop ends even if no shell hits. The plane
    // is a raw pointer, so the bomber has to exist until the check after the loop.
    for (int shot = 0; shot < 20 && !plane->isCrashed; ++shot) {
        // Aimed anew before Get(), since the bomber moved on during the last 0.6 s.
        muzzle.transform().SetPosition({bomber->transform().position().x - 6, -40, 0});
        pool.Pool().Get();
        b.Advance(0.6f);
    }
    EXPECT_TRUE(plane->isCrashed);
    EXPECT_EQ(Battle::Stored("B52Dropped"), 1);
    b.Advance(0.1f);
    EXPECT_TRUE(bomber->transform().Find("Smoke")->gameObject().activeSelf()) << "trails smoke once crashed";
    b.Advance(15);
    EXPECT_FALSE(bomberRef);
}

// ---- the formation on screen ---------------------------------------------------------------------

constexpr int W = 1280, H = 720;
const std::string GOLDEN = std::string(RRS_TEST_DIR) + "/golden/formation.png";

TEST(Formation, MidPassLooksAsCommitted) {
    engine::Random::InitState(9);
    Battle b;
    auto renderer = engine::RenderBackend::CreateHeadless(W, H);
    ASSERT_TRUE(renderer);
    b.world.GetOrAddModule<engine::RenderSystem>().SetRenderer(renderer);
    engine::GameObject& camObj = b.world.CreateGameObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.transform().SetPosition({0, 0, -10});
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.orthographicSize = 56;
    // In bytes the red is 0.55 x 255 = 140 and the blue 0.68 x 255 = 173, the two numbers the
    // centre check below compares with; change them together.
    cam.backgroundColor = {0.55f, 0.62f, 0.68f, 1};
    engine::Instantiate(*engine::ResolveTemplate("templates/GamePlay/Aircraft/B52Horizontal"),
                        engine::Vector3{70, 20, 0}, 0);
    // 132 frames, which ends just after the first burst at 2 s.
    b.Advance(2.2f, 1 / 60.0f);
    // Shells climbing towards the formation while its first burst falls (no particles on screen:
    // the frame stays the same run to run).
    Pooling& pool = b.world.CreateGameObject("Gun").AddComponent<Pooling>();
    pool.poolObject = engine::ResolveTemplate("templates/GamePlay/Ballistic/ShellAAA");
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* shell = pool.Pool().Get();
        // This pool has no spawnTransform, so each pose is set by hand before the next step: x
        // -40, -18 and 4, turned 62, 68 and 74 degrees.
        shell->transform().SetPosition({-40.0f + 22 * i, -56.0f, 0});
        shell->transform().SetRotation(62.0f + 6 * i);
    }
    b.Advance(0.2f, 1 / 60.0f);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    ASSERT_EQ(w, W);
    // The bomber is drawn where it is: camouflage, not sky, at its centre.
    engine::Vector3 at = cam.WorldToScreenPoint(b.world.Find("B52Horizontal")->transform().position());
    // The screen point counts y from the bottom but the pixel rows run from the top, hence the
    // flip: y 0 is row 719. With four bytes a pixel, that row starts at byte 719 x 1280 x 4 =
    // 3681280.
    const size_t centre =
        (static_cast<size_t>(H - 1 - static_cast<int>(at.y)) * W + static_cast<size_t>(at.x)) * 4;
    // Red and blue, at offsets 0 and 2, against the background. A pixel with 120 and 150 gives 20
    // + 23 = 43 and passes; plain sky gives about 0.
    EXPECT_GT(std::abs(pixels[centre] - 140) + std::abs(pixels[centre + 2] - 173), 30)
        << "sky where the bomber is";

    const std::string actualPath = std::string(RRS_BINARY_DIR) + "/formation_actual.png";
    // Saved before the comparison, so the picture of this run exists even when the comparison
    // fails.
    ASSERT_TRUE(renderer->SavePNG(actualPath));
    // 1280 x 720 / 500 gives a limit of 1843, 0.2 % of the frame's pixels.
    goldentest::ExpectMatchesGolden(pixels, W, H, actualPath, GOLDEN, {.maxDiffering = W * H / 500});
}

} // namespace

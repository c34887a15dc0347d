// The shipped missile template: it loads without an error, its engine lights on the rail, and in
// flight it draws a flame and an exhaust trail that is widest near the nozzle and thins behind.
#include "GameScripts/GamePlay/Ballistic/SamRocket.h"

#include "GameScripts/GameManager/Pooling.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(SamRocketTemplate, LightsOnTheRailAndDrawsAThinningTrailInFlight) {
    // Declared first, so errors from loading the template and from each later frame all count in
    // the check at the end.
    engine::LogCapture log;
    engine::World world;
    auto renderer = engine::RenderBackend::CreateHeadless(640, 360);
    ASSERT_TRUE(renderer);
    world.GetOrAddModule<engine::RenderSystem>().SetRenderer(renderer);
    engine::GameObject& camObj = world.CreateGameObject("Main Camera");
    camObj.tag = "MainCamera";
    auto& cam = camObj.AddComponent<engine::Camera>();
    cam.orthographicSize = 28;
    camObj.transform().SetPosition({30, 22, -10});

    engine::GameObject& launcher = world.CreateGameObject("Sam");
    // The barrel is a child of the launcher and its 35 degree tilt serves as the rail the missile
    // is mounted on.
    engine::GameObject& barrel = world.CreateGameObject("Barrel", &launcher.transform());
    barrel.transform().SetLocalRotation(35);
    Pooling& pool = launcher.AddComponent<Pooling>();
    pool.poolObject = engine::ResolveTemplate("templates/GamePlay/SamRocket");
    ASSERT_TRUE(pool.poolObject);
    engine::GameObject* go = pool.Pool().Get();
    ASSERT_TRUE(go);
    // Passing false keeps the local pose, so the missile takes on the barrel's tilt; the next line
    // then places it along the rail.
    go->transform().SetParent(&barrel.transform(), false);
    go->transform().SetLocalPosition({11.5f, 1, 0});
    SamRocket& rocket = *go->GetComponent<SamRocket>();
    // These references come from the template itself, as the test sets none of them. The
    // assertions stop the test before a missing engine is dereferenced below.
    ASSERT_TRUE(rocket.rocketEngine);
    ASSERT_TRUE(rocket.asThis);
    ASSERT_TRUE(rocket.acStartFire);
    ASSERT_TRUE(rocket.acFlying);
    ASSERT_TRUE(rocket.sparkCollider);
    EXPECT_EQ(rocket.Stats().keyBallisticUsed, "Sam2BulletUsed");
    EXPECT_GT(rocket.Stats().orbit, 1);
    EXPECT_GT(rocket.Stats().speed, 0);
    EXPECT_FALSE(rocket.rocketEngine->activeSelf());

    rocket.Fire();
    // The missile waits on the rail after ignition: 30 frames must fall inside that wait, and the
    // 100 frames in all must lie beyond it.
    world.StepFrames(30);
    EXPECT_TRUE(rocket.rocketEngine->activeSelf());
    EXPECT_FALSE(rocket.IsFlying());
    world.StepFrames(70);
    ASSERT_TRUE(rocket.IsFlying());

    auto* trail = rocket.rocketEngine->GetComponent<engine::TrailRenderer>();
    ASSERT_TRUE(trail);
    // The trail needs several points laid down in flight before there is a shape to draw.
    EXPECT_GT(trail->positionCount(), 5);
    // Wide at the nozzle end, thin and transparent at the far end.
    EXPECT_GT(trail->widthCurve.Evaluate(0.1f), 2 * trail->widthCurve.Evaluate(1));
    // Position 1 is the far end and 0 the nozzle end, so opacity has to fall from over 0.5 to
    // almost nothing.
    EXPECT_LT(trail->colorGradient.Evaluate(1).a, 0.05f);
    EXPECT_GT(trail->colorGradient.Evaluate(0).a, 0.5f);

    // The picture goes to the build directory for viewing by eye; only the saving is checked, not
    // its pixels.
    std::string shot = std::string(RRS_BINARY_DIR) + "/sam_rocket_template.png";
    EXPECT_TRUE(renderer->SavePNG(shot));
    EXPECT_EQ(log.Errors(), 0);
}

} // namespace

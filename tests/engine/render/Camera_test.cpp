/*
 * Checks the arithmetic that ties world units, screen pixels and viewport fractions together, and
 * how the main camera is chosen. The parameterised fixture builds one camera per view, and its
 * tests compare known points first, then convert there and back so that an error in either
 * direction shows. The plain tests build their own world and cover render targets, partial
 * viewports and scene data. Screen and viewport coordinates start at the bottom-left, and z
 * carries the distance in front of the camera.
 */
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// One camera setup: ortho is half the visible height in world units, and cameraRotation is in
// degrees.
struct ViewCase {
    float ortho;
    int width, height;
    Vector3 cameraPos;
    float cameraRotation;
};

void ExpectNear(Vector3 a, Vector3 b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

class CameraConversionTest : public ::testing::TestWithParam<ViewCase> {
protected:
    World world;
    Camera* cam = nullptr;
    void SetUp() override {
        const auto& c = GetParam();
        world.GetOrAddModule<RenderSystem>().SetScreenSize(c.width, c.height);
        auto& go = world.CreateGameObject("Main Camera");
        go.tag = "MainCamera";
        cam = &go.AddComponent<Camera>();
        cam->orthographicSize = c.ortho;
        go.transform().SetPosition(c.cameraPos);
        go.transform().SetRotation(c.cameraRotation);
    }
};

TEST_P(CameraConversionTest, RoundTripsAndKnownPoints) {
    const auto& c = GetParam();
    const float W = static_cast<float>(c.width), H = static_cast<float>(c.height);
    // The view is 2 * ortho units tall, so ortho 5 on 720 rows gives 720 / 10 = 72 pixels per
    // unit.
    const float ppu = H / (2 * c.ortho);
    EXPECT_FLOAT_EQ(cam->PixelsPerUnit(), ppu);
    EXPECT_FLOAT_EQ(cam->aspect(), W / H);

    // The camera's own position is the centre of the screen.
    ExpectNear(cam->WorldToScreenPoint(c.cameraPos), {W / 2, H / 2, 0}, 1e-2f, "centre");
    // One ortho size along the camera's up is the top edge.
    Vector3 up = cam->transform().up();
    ExpectNear(cam->WorldToScreenPoint(c.cameraPos + up * c.ortho), {W / 2, H, 0}, 2e-2f, "top edge");
    // The z of 10 is a distance from the camera, so a camera at z -10 yields a world point at z 0.
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 10}),
               c.cameraPos - up * c.ortho - cam->transform().right() * (c.ortho * W / H) + Vector3{0, 0, 10},
               2e-2f, "bottom-left corner");

    // The points cover two opposite corners, fractional pixels and a negative z, which lies behind
    // the camera.
    const Vector3 screenPoints[] = {{0, 0, 0}, {W, H, 5}, {W * 0.25f, H * 0.8f, -3}, {13.5f, 7.25f, 1}};
    for (auto s : screenPoints) {
        Vector3 w = cam->ScreenToWorldPoint(s);
        ExpectNear(cam->WorldToScreenPoint(w), s, 2e-2f, "screen -> world -> screen");
        Vector3 v = cam->ScreenToViewportPoint(s);
        EXPECT_NEAR(v.x, s.x / W, 1e-5f);
        EXPECT_NEAR(v.y, s.y / H, 1e-5f);
        // World error grows with the size of the view, so the tolerance scales with ortho but
        // never drops below 1e-3.
        ExpectNear(cam->ViewportToWorldPoint(v), w, 1e-3f * std::max(1.0f, c.ortho), "viewport -> world");
    }
    const Vector3 worldPoints[] = {{0, 0, 0}, {100, -40, 2}, {-3.5f, 7.25f, 0}};
    for (auto w : worldPoints) {
        // The floor of 100 matches the largest world coordinate here: at ortho 1 on 600 rows, x =
        // 100 is 30000 pixels from x = 0, where floats are coarse.
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w, 1e-3f * std::max(100.0f, c.ortho),
                   "world -> screen -> world");
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(w)), w,
                   1e-3f * std::max(100.0f, c.ortho), "world -> viewport -> world");
    }
}

TEST_P(CameraConversionTest, RaysStartOnTheCameraPlaneAndRunAlongItsAxis) {
    const auto& c = GetParam();
    const Vector3 screenPoints[] = {{0, 0, 0}, {static_cast<float>(c.width), 0, 7}, {13.5f, 7.25f, -2}};
    for (auto s : screenPoints) {
        // The z of the screen point must not matter: inputs of 7 and -2 still give an origin on
        // the camera's own plane.
        Ray ray = cam->ScreenPointToRay(s);
        Vector3 onPlane = cam->ScreenToWorldPoint({s.x, s.y, 0});
        ExpectNear(ray.origin, onPlane, 1e-3f * std::max(1.0f, c.ortho), "origin");
        EXPECT_FLOAT_EQ(ray.origin.z, c.cameraPos.z);
        ExpectNear(ray.direction, {0, 0, 1}, 1e-6f, "direction");
        // Ten units along the ray is the world point ten units in front of the camera.
        ExpectNear(ray.GetPoint(10), cam->ScreenToWorldPoint({s.x, s.y, 10}), 1e-3f * std::max(1.0f, c.ortho),
                   "point at 10");
    }
}

// Besides the usual landscape views these include a portrait screen, a camera at z 0 and two
// rotated cameras, one turned clockwise by a quarter.
INSTANTIATE_TEST_SUITE_P(Views, CameraConversionTest,
                         ::testing::Values(ViewCase{5, 1280, 720, {0, 0, -10}, 0},
                                           ViewCase{56, 1920, 1080, {30, -12, -10}, 0},
                                           ViewCase{1, 800, 600, {-2.5f, 4, 0}, 0},
                                           ViewCase{8, 720, 1280, {0, 0, -10}, 0},
                                           ViewCase{3.5f, 1024, 768, {5, 5, -10}, 30},
                                           ViewCase{100, 320, 180, {-500, 250, -10}, -90}));

TEST(Camera, MainPrefersTheTaggedEnabledCamera) {
    World world;
    EXPECT_EQ(Camera::main(), nullptr);
    auto& plain = world.CreateGameObject("Plain").AddComponent<Camera>();
    // Without a tagged camera an untagged one serves as the fallback.
    EXPECT_EQ(Camera::main(), &plain);
    auto& tagged = world.CreateGameObject("Tagged");
    tagged.tag = "MainCamera";
    auto& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &main);
    // A disabled component and an inactive object must each rule the tagged camera out, so both
    // are tried separately.
    main.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &plain);
    main.SetEnabled(true);
    tagged.SetActive(false);
    EXPECT_EQ(Camera::main(), &plain);
}

TEST(Camera, TargetTextureSetsThePixelSize) {
    World world;
    world.GetOrAddModule<RenderSystem>().SetScreenSize(1280, 720);
    auto& cam = world.CreateGameObject("C").AddComponent<Camera>();
    cam.orthographicSize = 2;
    EXPECT_EQ(cam.pixelWidth(), 1280);
    cam.targetTexture = Texture::CreateRenderTarget(256, 128);
    EXPECT_EQ(cam.pixelWidth(), 256);
    EXPECT_EQ(cam.pixelHeight(), 128);
    // The target's height replaces the screen's: 128 / (2 * 2) = 32 pixels per unit, so world (1,
    // 1) lies 32 pixels right of and above the target's centre (128, 64).
    EXPECT_FLOAT_EQ(cam.PixelsPerUnit(), 32);
    Vector3 s = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_NEAR(s.x, 128 + 32, 1e-3f);
    EXPECT_NEAR(s.y, 64 + 32, 1e-3f);
}

TEST(Camera, ViewportRectOffsetsScreenPoints) {
    World world;
    world.GetOrAddModule<RenderSystem>().SetScreenSize(200, 100);
    auto& cam = world.CreateGameObject("C").AddComponent<Camera>();
    cam.orthographicSize = 5;
    cam.rect = {0.5f, 0.5f, 0.5f, 0.5f};
    // Half of 200x100, starting halfway, is a 100x50 rectangle at (100, 50), whose centre is (150,
    // 75).
    EXPECT_EQ(cam.pixelRect(), (ScreenRect{100, 50, 100, 50}));
    Vector3 c = cam.WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(c.x, 150, 1e-3f);
    EXPECT_NEAR(c.y, 75, 1e-3f);
    // Viewport fractions are relative to the camera's rectangle, not the screen: (150 - 100) / 100
    // = 0.5.
    Vector3 v = cam.ScreenToViewportPoint({150, 75, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
}

TEST(Camera, SceneDataSetsFields) {
    World world;
    Json doc = Json::parse(R"({"objects":[{"name":"Cam","tag":"MainCamera","components":[
        {"type":"Camera","orthographicSize":56,"backgroundColor":"#102030ff","depth":-1,"cullingMask":5,
         "clearFlags":1,"rect":{"x":0.25,"width":0.5}}]}]})");
    world.LoadSceneFromJson(doc, "cams");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 56);
    EXPECT_NEAR(cam->backgroundColor.g, 0x20 / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cam->depth, -1);
    // Mask 5 is binary 101, which admits layers 0 and 2. Culls returns true for a layer that is
    // left out, here layer 1.
    EXPECT_FALSE(cam->Culls(0));
    EXPECT_TRUE(cam->Culls(1));
    EXPECT_FALSE(cam->Culls(2));
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Nothing);
    EXPECT_FLOAT_EQ(cam->rect.x, 0.25f);
    // The scene data gives only x and width, so height must keep its default of 1.
    EXPECT_FLOAT_EQ(cam->rect.height, 1);
}

} // namespace

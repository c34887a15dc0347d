// The headless backend draws a fixed scene (three sprites and a seeded particle burst) and the PNG it
// writes matches the committed reference within a per-pixel tolerance. Set RRS_UPDATE_GOLDEN=1 to
// rewrite the reference after an intended change (and look at it before committing).
#include "RenderFixture.h"

#include "../../GoldenImage.h"

#include "engine/render/ParticleSystem.h"

#include <cstdlib>

using namespace engine;
using namespace rendertest;

namespace {

// Images and the reference are read from the test directory, while the picture made by a run goes
// to the build directory, so a normal comparison leaves the two apart.
const std::string DATA = std::string(RRS_TEST_DIR) + "/data/";
const std::string GOLDEN = std::string(RRS_TEST_DIR) + "/golden/scene.png";

constexpr int W = 320, H = 180;

// Builds the reference scene into `world`; returns the rotated sprite's transform.
Transform* BuildScene(World& world, const std::shared_ptr<Renderer>& renderer) {
    world.GetOrAddModule<RenderSystem>().SetRenderer(renderer);
    auto& camGo = world.CreateGameObject("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition({0, 0, -10});
    auto& cam = camGo.AddComponent<Camera>();
    // The size is half the view's height: 180 px over 10 units gives 18 px per unit.
    cam.orthographicSize = 5;
    cam.backgroundColor = {0.42f, 0.48f, 0.55f, 1};

    auto sprite = [&](const char* name, const std::string& file, SpriteMeta meta,
                      Vector3 pos) -> SpriteRenderer& {
        auto& go = world.CreateGameObject(name);
        go.transform().SetPosition(pos);
        auto& sr = go.AddComponent<SpriteRenderer>();
        sr.sprite = Sprite::FromFile(DATA + file, meta);
        // A fatal ASSERT cannot be used here because it returns without a value, and this lambda
        // has to return a renderer.
        EXPECT_TRUE(sr.sprite) << file;
        return sr;
    };
    auto& tinted = sprite("Arrow", "arrow.svg", {.pixelsPerUnit = 32}, {-4, 1.5f, 0});
    tinted.transform().SetRotation(30);
    tinted.color = {1, 0.6f, 0.2f, 1};
    sprite("Disc", "disc.svg", {.pixelsPerUnit = 20}, {0, 2, 0});
    auto& crate =
        sprite("Crate", "crate.png", {.pixelsPerUnit = 16, .filter = TextureFilter::Nearest}, {4, 1.5f, 0});
    crate.sortingOrder = 1;

    auto& fxGo = world.CreateGameObject("Burst");
    // The object stays inactive until all settings are in place, so the system does not start with
    // a default seed or emission rate. The order of the two SetActive calls matters.
    fxGo.SetActive(false);
    fxGo.transform().SetPosition({0, -2, 0});
    auto& ps = fxGo.AddComponent<ParticleSystem>();
    // The picture can be compared with a reference only if the particles fall the same way in
    // every run, so the seed is fixed.
    ps.useAutoRandomSeed = false;
    ps.randomSeed = 1972;
    ps.looping = false;
    ps.duration = 1;
    // With no steady rate, all the particles come from the burst.
    ps.rateOverTime = 0;
    ps.bursts = {{0, 40, 1, 0}};
    ps.shape = ParticleShape::Circle;
    ps.radius = 0.2f;
    ps.startSpeed = {1.5f, 3.5f};
    ps.startSize = {0.3f, 0.6f};
    ps.startLifetime = 2;
    ps.startColor = {1, 0.55f, 0.1f, 1};
    ps.gravityModifier = 0.3f;
    ps.simulationSpace = SimulationSpace::World;
    ps.colorOverLifetimeEnabled = true;
    ps.colorOverLifetime = Gradient::Linear({1, 1, 1, 1}, {1, 1, 0.4f, 0});
    fxGo.SetActive(true);
    // Twenty steps are a third of a second, one sixth of the 2 s lifetime. The particles have
    // spread by then but have faded by only about that much.
    world.StepFrames(20, 1.0f / 60.0f);
    return &tinted.transform();
}

class ScreenshotTest : public ::testing::Test {
protected:
    World world;
    std::shared_ptr<Renderer> renderer = RenderBackend::CreateHeadless(W, H);
};

TEST_F(ScreenshotTest, SceneMatchesTheReference) {
    ASSERT_TRUE(renderer);
    Transform* arrow = BuildScene(world, renderer);

    const std::string actualPath = std::string(RRS_BINARY_DIR) + "/render_screenshot_actual.png";
    // The picture is saved and loaded again, so the comparison at the end covers the PNG itself
    // and not just the renderer's memory.
    ASSERT_TRUE(renderer->SavePNG(actualPath));
    auto actual = Texture::Load(actualPath);
    ASSERT_TRUE(actual);
    ASSERT_EQ(actual->width(), W);
    ASSERT_EQ(actual->height(), H);

    // What the picture must show, independent of the reference.
    Frame f;
    ASSERT_TRUE(renderer->ReadPixels(f.rgba, f.width, f.height));
    Camera* cam = Camera::main();
    // Probes are placed through the camera, so they follow its settings. At 18 px per unit (0, 2,
    // 0) lands near (160, 126), with y counted from the bottom.
    auto screen = [&](Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return std::pair{static_cast<int>(s.x), static_cast<int>(s.y)};
    };
    auto [bx, by] = screen({-8, -4.5f, 0});
    EXPECT_TRUE(Near(f.At(bx, by), ToRgba({0.42f, 0.48f, 0.55f, 1}))) << "background";
    auto [dx, dy] = screen({0, 2, 0});
    EXPECT_TRUE(Near(f.At(dx, dy), {0xf0, 0xd0, 0x40, 255}, 6)) << "disc centre " << f.At(dx, dy);
    auto [cx, cy] = screen({4, 1.5f, 0});
    EXPECT_TRUE(Near(f.At(cx, cy), {195, 176, 120, 255}, 6)) << "crate cross " << f.At(cx, cy);
    // Points are given in the arrow's own space, so the probes turn with its 30 degrees. The
    // expected colour is a 240 grey times the tint: 240 * 0.6 = 144 and 240 * 0.2 = 48.
    auto [ax, ay] = screen(arrow->TransformPoint({-0.3f, 0, 0}));
    EXPECT_TRUE(Near(f.At(ax, ay), {240, 144, 48, 255}, 8)) << "tinted arrow body " << f.At(ax, ay);
    auto [ox, oy] = screen(arrow->TransformPoint({0, 0.4f, 0}));
    EXPECT_TRUE(Near(f.At(ox, oy), ToRgba({0.42f, 0.48f, 0.55f, 1}))) << "above the rotated body is sky";
    // Counts warm pixels in a box of 61 x 61 around the emitter. The background has more blue than
    // red and cannot match. At 3.5 units per second for a third of a second, plus the radius of
    // 0.2, a particle's centre gets about 25 px away, which the box holds.
    int sparks = 0;
    auto [px, py] = screen({0, -2, 0});
    for (int y = py - 30; y <= py + 30; ++y)
        for (int x = px - 30; x <= px + 30; ++x) {
            Rgba c = f.At(x, y);
            if (c.r > 180 && c.r > c.b + 60) ++sparks;
        }
    EXPECT_GT(sparks, 60) << "the burst is drawn around its emitter";

    // Up to 320 * 180 / 500 = 115 pixels may differ. This comes last, so the checks above have
    // already told whether the picture is right in itself.
    goldentest::ExpectMatchesGolden(actual->Pixels(), W, H, actualPath, GOLDEN,
                                    {.maxDiffering = W * H / 500});
}

TEST_F(ScreenshotTest, SameSeedDrawsTheSameFrame) {
    ASSERT_TRUE(renderer);
    BuildScene(world, renderer);
    Frame first;
    ASSERT_TRUE(renderer->ReadPixels(first.rgba, first.width, first.height));
    Frame second;
    {
        // The second run gets a world and renderer of its own, so no state carries over from the
        // first. A tolerance of 0 then asks for identical pixels.
        World again;
        auto other = RenderBackend::CreateHeadless(W, H);
        BuildScene(again, other);
        ASSERT_TRUE(other->ReadPixels(second.rgba, second.width, second.height));
    }
    EXPECT_EQ(goldentest::Compare(first.rgba, second.rgba, 0).differing, 0);
}

} // namespace

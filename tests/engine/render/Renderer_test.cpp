/*
 * Draws small scenes and overlays and checks single pixels of the frame that comes back. A typical
 * test fills the fixture's world with cameras and sprites, or registers overlay callbacks, calls
 * Draw and probes the result, with x counted from the left and y from the bottom. In the 160 x 90
 * frame an orthographic size of 4.5 makes one unit 10 px, and a camera at the origin sees the
 * origin at (80, 45); the probe positions rest on this. Overlays run inside Draw, after the line
 * that registers them. Overlays, sorting layers and the frame rate are set through static calls
 * and not through the world.
 */
#include "RenderFixture.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/SortingLayers.h"

using namespace engine;
using namespace rendertest;

namespace {
const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1};
} // namespace

class RendererTest : public RenderFixture {};

TEST_F(RendererTest, BackgroundAndSpritePlacedByCamera) {
    auto& cam = AddCamera(4.5f, {0.2f, 0.4f, 0.6f, 1});
    // The camera stands off the origin so that its position has to be subtracted: the sprite at
    // (3, 2) lies (1, 1) from it, which is 10 px right of and above (80, 45).
    cam.transform().SetPosition({2, 1, -10});
    AddSprite("S", {3, 2, 0}, RED); // one unit right of and above the camera: centre (90, 55)
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(90, 55), ToRgba(RED))) << f.At(90, 55);
    // A 10 px sprite centred on 90 covers x from 85 to 95, so 84 is just outside it.
    EXPECT_TRUE(Near(f.At(84, 55), ToRgba({0.2f, 0.4f, 0.6f, 1}))) << "sprite is 10 px wide";
    EXPECT_TRUE(Near(f.At(2, 2), ToRgba({0.2f, 0.4f, 0.6f, 1})));
}

TEST_F(RendererTest, TintMultipliesAndAlphaBlends) {
    AddCamera(4.5f, {0, 0, 1, 1});
    // Half-transparent yellow over blue: red and green come to 1 * 0.5, about 128, and half of the
    // blue behind remains, about 127. The tolerance of 4 leaves room for rounding.
    AddSprite("Half", {0, 0, 0}, {1, 1, 0, 0.5f});
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(80, 45), {128, 128, 127, 255}, 4)) << f.At(80, 45);
}

// Two overlapping sprites: which one ends on top.
struct OrderCase {
    const char* name;
    std::string layerA, layerB;
    int orderA, orderB;
    // With equal layers and orders the sprite created later ends on top, so creating B first
    // favours A.
    bool bFirstInHierarchy;
    bool expectA; // A's colour on top
};

class DrawOrderTest : public RenderFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DrawOrderTest, TopSpriteWins) {
    // The names run from back to front. A layer's place in this list is compared before any
    // sortingOrder.
    SortingLayers::SetNames({"Background", "Default", "Foreground"});
    const auto& c = GetParam();
    AddCamera();
    SpriteRenderer* a = nullptr;
    SpriteRenderer* b = nullptr;
    // Both sprites have the same place and size, so the centre pixel shows nothing but the draw
    // order. Creation order sets their order in the hierarchy.
    if (c.bFirstInHierarchy) {
        b = &AddSprite("B", {0, 0, 0}, GREEN, 2);
        a = &AddSprite("A", {0, 0, 0}, RED, 2);
    } else {
        a = &AddSprite("A", {0, 0, 0}, RED, 2);
        b = &AddSprite("B", {0, 0, 0}, GREEN, 2);
    }
    a->sortingLayer.name = c.layerA;
    b->sortingLayer.name = c.layerB;
    a->sortingOrder = c.orderA;
    b->sortingOrder = c.orderB;
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(80, 45), ToRgba(c.expectA ? RED : GREEN))) << c.name << " got " << f.At(80, 45);
}

// The cases fix the ranking: layer first, then order, then hierarchy. In "layer beats order" A has
// order -100 against 100 and still wins, because Foreground comes after Default.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawOrderTest,
    ::testing::Values(OrderCase{"later in hierarchy on top", "Default", "Default", 0, 0, true, true},
                      OrderCase{"hierarchy, other way", "Default", "Default", 0, 0, false, false},
                      OrderCase{"order beats hierarchy", "Default", "Default", 5, 1, false, true},
                      OrderCase{"negative order below", "Default", "Default", -1, 0, true, false},
                      OrderCase{"layer beats order", "Foreground", "Default", -100, 100, false, true},
                      OrderCase{"background layer below", "Background", "Default", 50, 0, false, false}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "hierarchy,
        // other way" becomes "hierarchy__other_way".
        std::string n = info.param.name;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(RendererTest, ChildrenDrawAfterTheirParentAndEarlierSiblings) {
    AddCamera();
    // Along the middle row the parent covers x from 70 to 90, the child 75 to 85 and the later
    // root 80 to 90. So 73 shows the parent alone, 78 the child over it, and 83 has all three
    // stacked.
    auto& parent = AddSprite("Parent", {0, 0, 0}, RED, 2);
    AddSprite("Child", {0, 0, 0}, GREEN, 1, &parent.transform());
    AddSprite("Later", {0.5f, 0, 0}, BLUE, 1);
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(80 - 7, 45), ToRgba(RED)));
    EXPECT_TRUE(Near(f.At(78, 45), ToRgba(GREEN))) << f.At(78, 45);
    EXPECT_TRUE(Near(f.At(83, 45), ToRgba(BLUE))) << "a later root draws over the earlier tree";
}

TEST_F(RendererTest, CameraDepthAndCullingMask) {
    Layers::SetName(8, "Overlay");
    auto& back = AddCamera(4.5f, {0, 0, 0, 1}, "Back");
    back.depth = 0;
    // The two masks split the scene: this camera sees every layer but 8, and the front one sees
    // layer 8 alone.
    back.cullingMask = ~(1 << 8);
    auto& front = AddCamera(4.5f, {0, 0, 0, 1}, "Front");
    front.depth = 1;
    // Without a clear the front camera keeps what the back one drew. A clear here would wipe out
    // the red square around the green one.
    front.clearFlags = CameraClearFlags::Nothing;
    front.cullingMask = 1 << 8;
    auto& onlyBack = AddSprite("World", {-2, 0, 0}, RED, 2);
    auto& overlay = AddSprite("Hud", {-2, 0, 0}, GREEN, 1);
    overlay.gameObject().layer = 8;
    (void)onlyBack;
    Frame f = Draw();
    // The front camera draws later (depth 1) and only the layer-8 sprite, over the red one.
    EXPECT_TRUE(Near(f.At(60, 45), ToRgba(GREEN))) << f.At(60, 45);
    // 52 lies within the red square, 50 to 70, but outside the green one, 55 to 65.
    EXPECT_TRUE(Near(f.At(60 - 8, 45), ToRgba(RED))) << f.At(52, 45);

    // Swap depths: the back camera's clear now paints over everything the other drew.
    back.depth = 2;
    f = Draw();
    // The back camera's mask leaves out layer 8, so after its clear the red square returns without
    // the green one.
    EXPECT_TRUE(Near(f.At(60, 45), ToRgba(RED))) << f.At(60, 45);
}

TEST_F(RendererTest, CameraViewportRectClipsAndScales) {
    auto& cam = AddCamera(4.5f, {0, 0, 1, 1});
    cam.rect = {0.5f, 0, 0.5f, 1}; // right half: centre at x = 120
    AddSprite("S", {0, 0, 0}, RED);
    // Five units left of the view's centre is 120 - 50 = 70, so this sprite covers 65 to 75, all
    // of it left of the viewport. The view keeps its full height, so a unit is still 10 px.
    AddSprite("FarLeft", {-5, 0, 0}, GREEN); // would reach x = 70 but the view starts at 80
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(120, 45), ToRgba(RED)));
    EXPECT_TRUE(Near(f.At(40, 45), {0, 0, 0, 255})) << "outside the viewport stays the frame's black";
    EXPECT_TRUE(Near(f.At(81, 45), ToRgba(BLUE))) << "nothing leaks left of the viewport";
    EXPECT_TRUE(Near(f.At(75, 45), {0, 0, 0, 255})) << f.At(75, 45);
}

TEST_F(RendererTest, TargetTextureCameraFeedsAnOverlay) {
    AddCamera(4.5f, {0, 0, 0, 1});
    auto& second = AddCamera(4.5f, {0, 1, 0, 1}, "Radar");
    second.gameObject().tag = "Untagged";
    second.targetTexture = Texture::CreateRenderTarget(40, 20);
    second.depth = 5; // still drawn before the screen cameras
    // The overlay runs later, inside Draw, so the lambda captures its own copy of the handle.
    TextureHandle shown = second.targetTexture;
    // Overlay positions are in pixels from the bottom-left corner. The quad is as large as the 40
    // x 20 target, so the green clear colour should fill just that corner of the screen.
    Renderer::AddOverlay(0, [shown](Renderer& r) {
        const Vertex v[4] = {{{0, 0}, Color::White(), {0, 0}},
                             {{40, 0}, Color::White(), {1, 0}},
                             {{40, 20}, Color::White(), {1, 1}},
                             {{0, 20}, Color::White(), {0, 1}}};
        r.DrawQuad(shown, v);
    });
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(10, 10), ToRgba({0, 1, 0, 1}))) << f.At(10, 10);
    EXPECT_TRUE(Near(f.At(100, 60), {0, 0, 0, 255})) << "the radar camera did not draw on the screen";
}

TEST_F(RendererTest, OverlaysDrawInSortKeyOrderAndCanBeRemoved) {
    AddCamera();
    std::vector<std::string> calls;
    auto box = [&](const char* name, Color c) {
        // The callback outlives this call to box, so name and colour are captured by value. The
        // list is captured by reference and must stay alive for as long as Draw may run the
        // callback.
        return [&calls, name, c](Renderer& r) {
            calls.push_back(name);
            r.FillRect({10, 10}, {30, 30}, c);
        };
    };
    // Lower keys draw first, and equal keys keep the order in which they were added: added as 10,
    // -5, 10, they run as low, high, high2. The green box covers the others because it comes last.
    Renderer::AddOverlay(10, box("high", BLUE));
    auto low = Renderer::AddOverlay(-5, box("low", RED));
    Renderer::AddOverlay(10, box("high2", GREEN));
    Frame f = Draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"low", "high", "high2"}));
    EXPECT_TRUE(Near(f.At(20, 20), ToRgba(GREEN)));
    calls.clear();
    Renderer::RemoveOverlay(low);
    // An id that was not handed out must be ignored, and both remaining overlays must still run.
    Renderer::RemoveOverlay(9999);
    Draw();
    EXPECT_EQ(calls, (std::vector<std::string>{"high", "high2"}));
}

TEST_F(RendererTest, ClipRectsNestAndUseBottomLeftOrigin) {
    AddCamera();
    Renderer::AddOverlay(0, [](Renderer& r) {
        r.PushClipRect({0, 0, 50, 20}); // bottom strip
        // A nested clip is cut with the one around it: x from 40 to 50 and y from 10 to 20 is all
        // that remains for the fill. (35, 15) fails the inner clip and (45, 25) the outer one.
        r.PushClipRect({40, 10, 100, 100});
        r.FillRect({0, 0}, {160, 90}, {1, 0, 0, 1});
        r.PopClipRect();
        r.PopClipRect();
        // Both earlier clips are popped first, so this one stands alone. An empty rectangle has to
        // shut everything out; if it counted as no clip at all, (150, 85) would turn green.
        r.PushClipRect({100, 80, 0, 0}); // empty: draws nothing
        r.FillRect({0, 0}, {160, 90}, {0, 1, 0, 1});
        r.PopClipRect();
    });
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(45, 15), ToRgba(RED)));
    EXPECT_TRUE(Near(f.At(35, 15), {0, 0, 0, 255})) << "outside the inner clip";
    EXPECT_TRUE(Near(f.At(45, 25), {0, 0, 0, 255})) << "outside the outer clip";
    EXPECT_TRUE(Near(f.At(150, 85), {0, 0, 0, 255}));
}

TEST_F(RendererTest, GeometryUvOriginIsBottomLeft) {
    AddCamera();
    // 2x2 texture, rows top first: top-left red, top-right green, bottom-left blue, bottom-right white.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Pixel rows are given from the top while v = 0 is the bottom edge, so the screen's lower left
    // shows the third pixel, blue. Nearest filtering keeps each texel a flat 20 px block of the 40
    // px quad.
    auto tex = Texture::FromPixels(2, 2, px, TextureFilter::Nearest);
    Renderer::AddOverlay(0, [tex](Renderer& r) {
        const Vertex v[4] = {{{0, 0}, Color::White(), {0, 0}},
                             {{40, 0}, Color::White(), {1, 0}},
                             {{40, 40}, Color::White(), {1, 1}},
                             {{0, 40}, Color::White(), {0, 1}}};
        r.DrawQuad(tex, v);
    });
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(10, 10), ToRgba(BLUE))) << f.At(10, 10);
    EXPECT_TRUE(Near(f.At(30, 10), ToRgba(Color::White()))) << f.At(30, 10);
    EXPECT_TRUE(Near(f.At(10, 30), ToRgba(RED))) << f.At(10, 30);
    EXPECT_TRUE(Near(f.At(30, 30), ToRgba(GREEN))) << f.At(30, 30);
}

TEST_F(RendererTest, PerVertexColoursAndIndexChecks) {
    AddCamera();
    // The capture must exist before Draw, since the overlay's bad call is made and logged in
    // there.
    LogCapture cap;
    Renderer::AddOverlay(0, [](Renderer& r) {
        const Vertex v[3] = {
            {{0, 0}, {1, 0, 0, 1}, {}}, {{60, 0}, {1, 0, 0, 1}, {}}, {{0, 60}, {0, 0, 1, 1}, {}}};
        // With no texture and no indices the three vertices are taken in order as one plain
        // coloured triangle.
        r.DrawGeometry(nullptr, v, 3, nullptr, 0);
        const int bad[3] = {0, 1, 7};
        r.DrawGeometry(nullptr, v, 3, bad, 3); // refused, logged
    });
    Frame f = Draw();
    // Blue grows with y over 60 px: at y = 2 it is about 3 percent, so red stays near 246, and at
    // y = 50 about 83 percent, so blue is near 212 and red near 42. The bounds leave a wide
    // margin.
    Rgba low = f.At(5, 2), high = f.At(2, 50);
    EXPECT_GT(low.r, 200);
    EXPECT_GT(high.b, 150);
    EXPECT_LT(high.r, 100);
    EXPECT_EQ(cap.Count(LogType::Error, "out of range"), 1);
}

TEST_F(RendererTest, FlipMirrorsTheImage) {
    AddCamera();
    const uint8_t px[8] = {255, 0, 0, 255, 0, 255, 0, 255}; // left red, right green
    auto tex = Texture::FromPixels(2, 1, px, TextureFilter::Nearest);
    auto& sr = AddSprite("S", {0, 0, 0}, Color::White());
    // Two pixels at 0.5 per unit make 4 units, so the sprite covers x from 60 to 100 and its two
    // colours meet at 80. The probes at 70 and 90 are the middles of the halves.
    sr.sprite = Sprite::FromTexture(tex, {.pixelsPerUnit = 0.5f}); // 4 x 2 units
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(70, 45), ToRgba(RED)));
    EXPECT_TRUE(Near(f.At(90, 45), ToRgba(GREEN)));
    // The same sprite and texture stay in use; the flag alone must change the next frame.
    sr.flipX = true;
    f = Draw();
    EXPECT_TRUE(Near(f.At(70, 45), ToRgba(GREEN)));
    EXPECT_TRUE(Near(f.At(90, 45), ToRgba(RED)));
}

TEST_F(RendererTest, InactiveAndDisabledRenderersAreSkipped) {
    AddCamera();
    auto& a = AddSprite("A", {-2, 0, 0}, RED);
    auto& b = AddSprite("B", {2, 0, 0}, GREEN);
    // Two ways to hide a sprite: switching off its whole object, or just the renderer component.
    // The count of 0 at the end shows that they are left out of the frame's work and not merely
    // unseen.
    a.gameObject().SetActive(false);
    b.SetEnabled(false);
    Frame f = Draw();
    EXPECT_TRUE(Near(f.At(60, 45), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(f.At(100, 45), {0, 0, 0, 255}));
    EXPECT_EQ(world.GetOrAddModule<RenderSystem>().lastFrame().renderers, 0);
}

TEST_F(RendererTest, TextureUpdatesReachTheScreen) {
    AddCamera();
    const uint8_t red[4] = {255, 0, 0, 255};
    auto tex = Texture::FromPixels(1, 1, red, TextureFilter::Nearest);
    auto& sr = AddSprite("S", {0, 0, 0}, Color::White());
    sr.sprite = Sprite::FromTexture(tex, {.pixelsPerUnit = 1});
    // This draw must come before the update, so that the second one shows a texture already in use
    // being refreshed.
    EXPECT_TRUE(Near(Draw().At(80, 45), ToRgba(RED)));
    const uint8_t green[4] = {0, 255, 0, 255};
    EXPECT_TRUE(tex->UpdateRegion(0, 0, 1, 1, green));
    // Column 1 is past the edge of a texture one pixel wide, so the region is refused.
    EXPECT_FALSE(tex->UpdateRegion(1, 0, 1, 1, green));
    EXPECT_TRUE(Near(Draw().At(80, 45), ToRgba(GREEN)));
}

TEST(RendererHeadless, SavePngWritesTheLastFrame) {
    World world;
    auto r = RenderBackend::CreateHeadless(32, 16);
    LogCapture cap;
    std::string path = std::string(RRS_BINARY_DIR) + "/render_savepng_test.png";
    // A file left by an earlier run could otherwise be loaded below and hide a failed write.
    std::remove(path.c_str());
    EXPECT_FALSE(r->SavePNG(path)) << "no frame yet";
    world.GetOrAddModule<RenderSystem>().SetRenderer(r);
    // One step gives a frame to save even though this world has no camera.
    world.Step(1 / 60.f);
    ASSERT_TRUE(r->SavePNG(path));
    auto back = Texture::Load(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 32);
    EXPECT_EQ(back->height(), 16);
    EXPECT_FALSE(r->SavePNG("/nonexistent-dir/x.png"));
    // Two of the saves fail, one before any frame exists and one into a missing directory, and
    // both must log.
    EXPECT_GE(cap.Count(LogType::Error, "SavePNG"), 2);
}

TEST(RendererSettings, TargetFrameRateAcceptsPositiveValues) {
    Renderer::SetTargetFrameRate(30);
    EXPECT_EQ(Renderer::TargetFrameRate(), 30);
    Renderer::SetTargetFrameRate(144);
    EXPECT_EQ(Renderer::TargetFrameRate(), 144);
    // Zero and negative rates fall back to 60. Ending on them also leaves the static setting at 60
    // for the tests that follow.
    Renderer::SetTargetFrameRate(0);
    EXPECT_EQ(Renderer::TargetFrameRate(), 60);
    Renderer::SetTargetFrameRate(-1);
    EXPECT_EQ(Renderer::TargetFrameRate(), 60);
}

TEST_F(RendererTest, OnRequestOnlyTheRequestedFramesAreDrawnAndTheLastDrawnOneStaysReadable) {
    AddCamera(4.5f, {0, 0, 0, 1});
    auto& sprite = AddSprite("S", {0, 0, 0}, RED);
    renderer->SetDrawMode(Renderer::DrawMode::Requested);
    const uint64_t drawnBefore = renderer->DrawnFrameCount(), framesBefore = renderer->FrameCount();
    // One request pays for one drawn frame and must be made before the step that is to draw it.
    renderer->RequestFrame();
    Frame red = Draw();
    EXPECT_TRUE(Near(red.At(80, 45), ToRgba(RED))) << red.At(80, 45);

    // Unrequested frames still walk the draw list (a bad index is still found) but draw nothing.
    sprite.color = GREEN;
    LogCapture cap;
    // These five steps and the Draw above make the 6 added to FrameCount, while DrawnFrameCount
    // goes up by just 1.
    for (int i = 0; i < 5; ++i)
        world.Step(1.0f / 60.0f);
    const Vertex tri[3] = {};
    const int badIndex[3] = {0, 1, 7};
    renderer->DrawGeometry(nullptr, tri, 3, badIndex, 3);
    EXPECT_EQ(cap.Count(LogType::Error, "out of range"), 1);
    EXPECT_EQ(renderer->DrawnFrameCount(), drawnBefore + 1);
    EXPECT_EQ(renderer->FrameCount(), framesBefore + 6);
    Frame still;
    // Reading back must not depend on the latest step having drawn: the sprite is green by now,
    // but the kept frame is still red.
    ASSERT_TRUE(renderer->ReadPixels(still.rgba, still.width, still.height));
    EXPECT_TRUE(Near(still.At(80, 45), ToRgba(RED))) << "the last drawn frame, not a blank one";

    renderer->RequestFrame();
    Frame green = Draw();
    EXPECT_TRUE(Near(green.At(80, 45), ToRgba(GREEN))) << green.At(80, 45);
    EXPECT_EQ(renderer->DrawnFrameCount(), drawnBefore + 2);

    // Back in this mode a frame is drawn without a request, so the blue must show at once.
    renderer->SetDrawMode(Renderer::DrawMode::EveryFrame);
    sprite.color = BLUE;
    Frame blue = Draw();
    EXPECT_TRUE(Near(blue.At(80, 45), ToRgba(BLUE))) << blue.At(80, 45);
}

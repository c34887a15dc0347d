// A settings-style panel drawn by the headless backend (radial gauge at 0.3, a rich-text
// Vietnamese label with two colours and a size tag, a toggle group and a slider) matches the
// committed reference within a per-pixel tolerance. Set RRS_UPDATE_GOLDEN=1 to rewrite the
// reference after an intended change (and look at it before committing).
#include "UiFixture.h"

#include "../../GoldenImage.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <cstdlib>

using namespace uitest;

namespace {

const std::string GOLDEN = std::string(RRS_TEST_DIR) + "/golden/panel.png";
constexpr int W = 960, H = 540; // half the 1920 x 1080 reference

// Any two of these colours differ by more than 12 steps of 255 in some channel, twice the default
// tolerance of Near, so no pixel can pass for two of them. OLIVE and DARK, for example, have 61
// and 38 in red.
const Color SKY{0.42f, 0.48f, 0.55f, 1};
const Color OLIVE{0.24f, 0.27f, 0.16f, 1};
const Color DARK{0.15f, 0.17f, 0.10f, 1};
const Color BOX{0.35f, 0.38f, 0.25f, 1};
const Color AMBER{1, 0.75f, 0.1f, 1};
const Color KHAKI{0.78f, 0.74f, 0.55f, 1};

struct Rgba {
    int r, g, b, a;
};

class PanelShot : public UiFixture {
protected:
    std::shared_ptr<Renderer> renderer;
    // Empty until ReadPixels fills it, and At indexes it without a check, so the picture has to be
    // read first.
    std::vector<uint8_t> pixels;

    void SetUp() override {
        UiFixture::SetUp();
        renderer = RenderBackend::CreateHeadless(W, H);
        ASSERT_TRUE(renderer);
        RenderSystem::Get().SetRenderer(renderer);
    }

    // Takes y counted upwards, like the canvas, and flips it, because the rows are stored from the
    // top down. Pixel (0, 0) is in row 539, at index 539 * 960 * 4 = 2069760. x must be below W
    // and y below H, and neither may be negative.
    Rgba At(int x, int y) const {
        size_t i = (static_cast<size_t>(H - 1 - y) * W + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
    // Compares red, green and blue and leaves alpha out. For AMBER, green is 0.75 * 255, rounded
    // to 191, so values from 185 to 197 pass.
    static bool Near(Rgba p, Color c, int tol = 6) {
        auto v = [](float f) { return static_cast<int>(std::lround(f * 255)); };
        return std::abs(p.r - v(c.r)) <= tol && std::abs(p.g - v(c.g)) <= tol &&
               std::abs(p.b - v(c.b)) <= tol;
    }

    Toggle& MakeToggleAt(RectTransform& panel, ToggleGroup& group, const char* label, float x, bool on) {
        auto& root = MakeRect(std::string("Toggle ") + label, panel, {x, 330}, {260, 100});
        root.gameObject().AddComponent<Image>().color = BOX;
        auto& mark = MakeImage("Checkmark", root, {20, 20}, {60, 60});
        mark.color = AMBER;
        auto& text = MakeRect("Label", root, {100, 20}, {150, 60}).gameObject().AddComponent<Text>();
        text.fontSize = 40;
        text.alignment = TextAnchor::MiddleLeft;
        text.SetText(label);
        auto& t = root.gameObject().AddComponent<Toggle>();
        // Without a transition no state tint changes the root image, so the checks can expect the
        // plain BOX colour.
        t.transition = Transition::None;
        // The mark is shown or hidden with the state. When it is hidden, BOX shows at the same
        // spot, which is how the test tells on from off.
        t.graphic = Ref<Graphic>(&mark);
        // Set without notifying and before the toggle joins the group. BuildPanel switches on just
        // one of the three, so the group starts with a single choice.
        t.SetIsOnWithoutNotify(on);
        t.SetGroup(&group);
        return t;
    }

    void BuildPanel() {
        auto& camGo = world.CreateGameObject("Main Camera");
        camGo.tag = "MainCamera";
        camGo.transform().SetPosition({0, 0, -10});
        camGo.AddComponent<Camera>().backgroundColor = SKY;

        Canvas& canvas = MakeCanvas();
        auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
        scaler.referenceResolution = {1920, 1080};
        // At 960 x 540 both the width and the height ratio are 0.5, so the scale is 0.5 whatever
        // the weight between them.
        scaler.matchWidthOrHeight = 0.5f;

        auto centred = [&](const char* name, Vector2 size, Color c) -> RectTransform& {
            auto& go = world.CreateGameObject(name, &canvas.transform());
            auto& rt = go.AddComponent<RectTransform>();
            rt.SetSizeDelta(size);
            go.AddComponent<Image>().color = c;
            return rt;
        };
        // 4 units larger than the panel each way, which leaves a rim of 2 units, or one pixel, on
        // each side. It has to come before the panel, as later siblings are drawn on top.
        centred("Border", {1404, 804}, KHAKI);
        // Centred on 1920 x 1080, the lower-left corner is at ((1920 - 1400) / 2, (1080 - 800) /
        // 2) = (260, 140). Changing the size moves every probe point in the test that adds this
        // offset.
        RectTransform& panel = centred("Panel", {1400, 800}, OLIVE);

        auto& gauge = MakeImage("Gauge", panel, {80, 420}, {300, 300});
        gauge.color = DARK;
        auto& fillRect = world.CreateGameObject("Fill", &gauge.transform()).AddComponent<RectTransform>();
        fillRect.Stretch();
        auto& fill = fillRect.gameObject().AddComponent<Image>();
        fill.color = AMBER;
        fill.type = ImageType::Filled;
        fill.fillMethod = FillMethod::Radial360;
        fill.fillOrigin = static_cast<int>(Origin360::Top);
        fill.fillClockwise = true;
        fill.fillAmount = 0.3f;

        auto& label = MakeRect("Headline", panel, {440, 520}, {900, 240}).gameObject().AddComponent<Text>();
        label.fontSize = 44;
        label.SetText("<color=#ffc000>Phòng không</color> bắn rơi <size=72>B-52</size> trên bầu trời "
                      "<color=#40d040>Hà Nội</color>");

        auto& group = world.CreateGameObject("Difficulty", &panel.transform()).AddComponent<ToggleGroup>();
        MakeToggleAt(panel, group, "Dễ", 440, false);
        MakeToggleAt(panel, group, "Vừa", 740, true);
        MakeToggleAt(panel, group, "Khó", 1040, false);

        auto& sliderRoot = MakeRect("Volume", panel, {440, 160}, {900, 40});
        sliderRoot.gameObject().AddComponent<Image>().color = DARK;
        auto& area =
            world.CreateGameObject("Fill Area", &sliderRoot.transform()).AddComponent<RectTransform>();
        area.Stretch();
        auto& barFill = world.CreateGameObject("Fill", &area.transform()).AddComponent<RectTransform>();
        barFill.SetAnchors({0, 0}, {0, 1});
        barFill.SetSizeDelta({0, 0});
        barFill.gameObject().AddComponent<Image>().color = AMBER;
        auto& handleArea =
            world.CreateGameObject("Handle Area", &sliderRoot.transform()).AddComponent<RectTransform>();
        handleArea.Stretch();
        auto& handle =
            world.CreateGameObject("Handle", &handleArea.transform()).AddComponent<RectTransform>();
        handle.SetAnchors({0, 0}, {0, 1});
        handle.SetSizeDelta({40, 20});
        handle.gameObject().AddComponent<Image>();
        auto& slider = sliderRoot.gameObject().AddComponent<Slider>();
        slider.fillRect = Ref<RectTransform>(&barFill);
        slider.handleRect = Ref<RectTransform>(&handle);
        // 0.65 of the 900-unit bar ends at 585, between the probes at 200 and 800. The handle is
        // 40 units wide and stays clear of both.
        slider.SetValueWithoutNotify(0.65f);
    }
};

} // namespace

TEST_F(PanelShot, MatchesTheReference) {
    BuildPanel();
    Step(2);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    // At works out its index from W and H, so a picture of another size has to stop the test here.
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    // Saved before the checks, so that a failing run also leaves its picture behind.
    const std::string actualPath = std::string(RRS_BINARY_DIR) + "/ui_panel_actual.png";
    renderer->SavePNG(actualPath);

    // What the picture must show, checked directly. Canvas units are half a pixel here; the panel's
    // lower-left corner is at canvas (260, 140).
    auto px = [](float cx, float cy) {
        return std::pair<int, int>{static_cast<int>(cx / 2), static_cast<int>(cy / 2)};
    };
    // An offset of (70, 70) points 45 degrees clockwise from the top, inside the filled 108. The
    // canvas point (560, 780) becomes pixel (280, 390).
    auto [gx, gy] = px(260 + 80 + 150 + 70, 140 + 420 + 150 + 70); // up-right of the gauge centre
    EXPECT_TRUE(Near(At(gx, gy), AMBER)) << "the first 108 degrees clockwise from the top are filled";
    // The mirrored offset (-70, 70) lies at 315 degrees clockwise, well past the filled part.
    auto [hx, hy] = px(260 + 80 + 150 - 70, 140 + 420 + 150 + 70); // up-left
    EXPECT_TRUE(Near(At(hx, hy), DARK)) << "the rest of the gauge is empty";
    auto [sx, sy] = px(260 + 440 + 200, 140 + 160 + 20);
    EXPECT_TRUE(Near(At(sx, sy), AMBER)) << "slider fill";
    auto [ex, ey] = px(260 + 440 + 800, 140 + 160 + 20);
    EXPECT_TRUE(Near(At(ex, ey), DARK)) << "slider beyond its value";
    // The mark starts at 20 and is 60 wide, so 50 is its centre in both directions. The next probe
    // uses the same spot in the first toggle.
    auto [mx, my] = px(260 + 740 + 50, 140 + 330 + 50);
    EXPECT_TRUE(Near(At(mx, my), AMBER)) << "the middle toggle is on";
    auto [ox, oy] = px(260 + 440 + 50, 140 + 330 + 50);
    EXPECT_TRUE(Near(At(ox, oy), BOX)) << "the first toggle is off";
    EXPECT_TRUE(Near(At(5, 5), SKY)) << "the camera's sky around the panel";
    // The headline holds amber, green and white glyph pixels.
    int amber = 0, green = 0, white = 0;
    // Scans the headline's rectangle alone: pixels 350 to 799 across and 330 to 449 up. The gauge
    // ends to the left of it and the toggles below it, so their amber is not counted.
    for (int y = (140 + 520) / 2; y < (140 + 760) / 2; ++y)
        for (int x = (260 + 440) / 2; x < (260 + 1340) / 2; ++x) {
            Rgba c = At(x, y);
            // The bands lie around the markup colours, #ffc000 as (255, 192, 0) and #40d040 as
            // (64, 208, 64). Glyph edges blended strongly with the dark panel fall outside them,
            // which is why the checks ask for a minimum and not an exact count.
            if (c.r > 220 && c.g > 160 && c.g < 220 && c.b < 60) ++amber;
            if (c.g > 180 && c.r < 100 && c.b < 100) ++green;
            if (c.r > 230 && c.g > 230 && c.b > 230) ++white;
        }
    EXPECT_GT(amber, 100);
    EXPECT_GT(green, 50);
    EXPECT_GT(white, 100);

    // The limit is 960 * 540 / 500 = 1036 in whole numbers, about 0.2 percent of the picture's
    // 518400 pixels.
    goldentest::ExpectMatchesGolden(pixels, W, H, actualPath, GOLDEN, {.maxDiffering = W * H / 500});
}

namespace {

// A sliced panel on a 1920 x 1080 canvas shown at 1280 x 720 (scale 2/3): its nine patches meet
// at fractional pixels, and the sky must not show through between them.
class SlicedAtScale : public UiFixture {
protected:
    static constexpr int SW = 1280, SH = 720;
    std::shared_ptr<Renderer> renderer;
    void SetUp() override {
        UiFixture::SetUp();
        renderer = RenderBackend::CreateHeadless(SW, SH);
        ASSERT_TRUE(renderer);
        RenderSystem::Get().SetRenderer(renderer);
        // Gives the render system the size of the picture. The expected rectangles in the test
        // rely on the scale of 720 / 1080 that follows from it.
        RenderSystem::Get().SetScreenSize(SW, SH);
    }
};

TEST_F(SlicedAtScale, PatchesMeetWithoutSeams) {
    auto& camGo = world.CreateGameObject("Main Camera");
    camGo.tag = "MainCamera";
    camGo.transform().SetPosition({0, 0, -10});
    camGo.AddComponent<Camera>().backgroundColor = SKY;
    Canvas& canvas = MakeCanvas();
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1920, 1080};
    // Matches by height: 720 / 1080 = 2/3. The width ratio, 1280 / 1920, is the same.
    scaler.matchWidthOrHeight = 1;
    // 64 x 64: a 2-pixel khaki frame around olive, sliced 14 pixels in from each side.
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Columns and rows 0, 1, 62 and 63, so the frame is equally thick on all four sides.
            const bool frame = x < 2 || y < 2 || x > 61 || y > 61;
            // Neither colour, nor a blend of the two, comes near SKY, so a sky-coloured pixel
            // inside a panel means a gap.
            const Color c = frame ? KHAKI : OLIVE;
            uint8_t* p = &px[static_cast<size_t>(y * 64 + x) * 4];
            p[0] = static_cast<uint8_t>(c.r * 255);
            p[1] = static_cast<uint8_t>(c.g * 255);
            p[2] = static_cast<uint8_t>(c.b * 255);
            p[3] = 255;
        }
    auto sprite = Sprite::FromTexture(Texture::FromPixels(64, 64, px.data(), TextureFilter::Linear), {});
    // Placed as the turn counter of the battle screen: top centre, 320 x 96.
    for (float x : {0.0f, 37.0f, 101.0f}) {
        auto& go = world.CreateGameObject("Panel", &canvas.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetAnchors({0.5f, 1}, {0.5f, 1});
        rt.SetPivot({0.5f, 1});
        // Each x gives another offset and width, so the patch edges fall at different fractions of
        // a pixel. The tops lie 24, 135 and 327 units below the screen edge and each panel is 96
        // high, so the three do not overlap.
        rt.SetAnchoredPosition({x * 7, -24 - x * 3});
        rt.SetSizeDelta({320 + x, 96});
        auto& img = go.AddComponent<Image>();
        img.sprite = sprite;
        img.type = ImageType::Sliced;
        // 14 units are 9.33 pixels at this scale, so the inner edges cannot all fall on whole
        // pixels.
        img.border = {14, 14, 14, 14};
    }
    Step(2);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    // Uses the same upward y and the same tolerance of 6 as the panel test, but with this
    // picture's size.
    auto sky = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(SH - 1 - y) * SW + x) * 4;
        auto v = [](float f) { return static_cast<int>(std::lround(f * 255)); };
        return std::abs(pixels[i] - v(SKY.r)) <= 6 && std::abs(pixels[i + 1] - v(SKY.g)) <= 6 &&
               std::abs(pixels[i + 2] - v(SKY.b)) <= 6;
    };
    for (float x : {0.0f, 37.0f, 101.0f}) {
        // The panel's screen rectangle, one pixel in from its edges.
        const float s = 720.0f / 1080.0f;
        // Follows from the anchor and pivot at the top centre. For x = 0 the panel runs from
        // 533.33 to 746.67 across and from 640 to 704 up.
        const float left = 640 + (x * 7 - (320 + x) / 2) * s, right = left + (320 + x) * s;
        const float top = 720 + (-24 - x * 3) * s, bottom = top - 96 * s;
        // Walks three rows across the panel: 3 pixels in from the bottom, the middle, and 3 in
        // from the top. The outer two lie within the 9.33-pixel border, so each row of patches is
        // crossed at its vertical seams. For x = 0 the columns are 535 to 744.
        for (int px = static_cast<int>(left) + 2; px < static_cast<int>(right) - 1; ++px)
            for (int py : {static_cast<int>(bottom) + 3, static_cast<int>((top + bottom) / 2),
                           static_cast<int>(top) - 3})
                ASSERT_FALSE(sky(px, py)) << "sky between the patches at " << px << ", " << py;
        // One column through the middle crosses the horizontal seams, which the rows above run
        // beside. For x = 0 it covers rows 642 to 702.
        for (int py = static_cast<int>(bottom) + 2; py < static_cast<int>(top) - 1; ++py)
            ASSERT_FALSE(sky(static_cast<int>((left + right) / 2), py)) << "sky at row " << py;
    }
}

} // namespace

/*
 * Checks how anchors, pivot, sizeDelta and anchoredPosition resolve to a rect and a position, and
 * how canvases and their scalers map those units to screen pixels. The layout tests hang children
 * under a 400 x 300 parent and often read results straight after a setter, so the values have to
 * be current without waiting for a frame. The canvas tests change the screen size in RenderSystem,
 * run a frame, and then compare screen rects.
 */
#include "UiFixture.h"

#include "engine/ui/UILocator.h"

#include <cmath>

using namespace uitest;

namespace {

// The tolerance absorbs float rounding; what labels the failing value, since several vectors are
// checked per test.
void ExpectVec(Vector2 actual, Vector2 expected, const char* what, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

void ExpectRect(Rect actual, Rect expected, const char* what, float tol = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, tol) << what << " y";
    EXPECT_NEAR(actual.width, expected.width, tol) << what << " width";
    EXPECT_NEAR(actual.height, expected.height, tol) << what << " height";
}

class RectLayout : public UiFixture {
protected:
    // A 400 x 300 parent with its pivot in the middle: its rect spans -200..200, -150..150.
    RectTransform& Parent() {
        // The parent hangs under no other rect and its pivot stays at the origin, so while it is
        // unscaled, positions inside it equal world positions.
        auto& go = world.CreateGameObject("Parent");
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetSizeDelta({400, 300});
        return rt;
    }
    RectTransform& Child(RectTransform& parent, const char* name = "Child") {
        return world.CreateGameObject(name, &parent.transform()).AddComponent<RectTransform>();
    }
};

} // namespace

// The size is the anchor span times the parent's size plus sizeDelta. The pivot sits at its own
// fraction between the anchors, moved by anchoredPosition. For "stretched down the left" the width
// is 0 + 60 and the height 300 - 20 = 280, and the pivot lies at x = -200 + 12 = -188, y = 0. The
// rect then starts at minus pivot times size, here 0 and -140.
TEST_F(RectLayout, AnchorsAndPivotsPlaceTheRect) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect rect;             // local, relative to the pivot
        Vector2 localPosition; // the pivot in the parent
    } cases[] = {
        {"fixed centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {100, 50},
         {-50, -25, 100, 50},
         {10, 20}},
        {"fixed lower-left", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {100, 50}, {0, 0, 100, 50}, {-195, -145}},
        {"fixed upper-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 50},
         {-100, -50, 100, 50},
         {190, 140}},
        {"odd pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {0, 0},
         {200, 100},
         {-50, -75, 200, 100},
         {0, 0}},
        {"stretched both, inset",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-10, -10},
         {-40, -60},
         {-180, -120, 360, 240},
         {-10, -10}},
        {"stretched across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 80},
         {-200, -80, 400, 80},
         {0, 150}},
        {"stretched down the left",
         {0, 0},
         {0, 1},
         {0, 0.5f},
         {12, 0},
         {60, -20},
         {0, -140, 60, 280},
         {-188, 0}},
        {"half-stretched with a pivot",
         {0.25f, 0},
         {0.75f, 1},
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0, 200, 300},
         {-100, -150}},
    };
    auto& parent = Parent();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& rt = Child(parent, c.name);
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.anchoredPosition);
        // Checked before a frame has run, so the getters must already reflect the setters.
        ExpectRect(rt.rect(), c.rect, "rect");
        ExpectVec(rt.localPosition(), c.localPosition, "local position");
        // The same numbers come out once the UI slot has run.
        Step();
        ExpectRect(rt.rect(), c.rect, "rect after a frame");
        ExpectVec(rt.localPosition(), c.localPosition, "local position after a frame");
    }
}

// offsetMin is the lower-left corner measured from anchorMin, offsetMax the upper-right corner
// measured from anchorMax. Their difference is sizeDelta: -30 - 10 = -40 and -40 - 20 = -60. The
// anchored position is offsetMin plus pivot times sizeDelta: 10 - 20 = -10 and 20 - 30 = -10.
TEST_F(RectLayout, OffsetsAreTheCornersFromTheAnchors) {
    auto& parent = Parent();
    auto& rt = Child(parent);
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    ExpectRect(rt.rect(), {-180, -120, 360, 240}, "rect");
    ExpectVec(rt.sizeDelta(), {-40, -60}, "sizeDelta");
    ExpectVec(rt.anchoredPosition(), {-10, -10}, "anchoredPosition");
    ExpectVec(rt.offsetMin(), {10, 20}, "offsetMin");
    ExpectVec(rt.offsetMax(), {-30, -40}, "offsetMax");
    // World corners: lower-left 10 in and 20 up from the parent's lower-left corner.
    auto corners = rt.GetWorldCorners();
    ExpectVec(corners[0], {-190, -130}, "bottom-left");
    ExpectVec(corners[2], {170, 110}, "top-right");
}

TEST_F(RectLayout, NestedRectsFollowTheirParentsSize) {
    auto& parent = Parent();
    auto& panel = Child(parent, "Panel");
    panel.SetAnchors({0, 0}, {1, 1});
    panel.SetSizeDelta({-100, -100}); // 300 x 200
    auto& bar = Child(panel, "Bar");
    bar.SetAnchors({0, 1}, {1, 1});
    bar.SetPivot({0.5f, 1});
    bar.SetSizeDelta({-20, 40}); // 280 wide, 40 tall, at the panel's top
    ExpectRect(bar.rect(), {-140, -40, 280, 40}, "bar");
    // The bar's pivot is on its own top edge and its anchors on the panel's, so it sits at half
    // the panel's height of 200.
    ExpectVec(bar.localPosition(), {0, 100}, "bar in the panel");
    ExpectVec(bar.position(), {0, 100}, "bar in the world");

    // Growing the grandparent moves and stretches everything below it at once.
    parent.SetSizeDelta({600, 500});
    // No frame runs after the resize: the panel becomes 600 - 100 by 500 - 100, and the bar, two
    // levels down, 500 - 20 wide.
    ExpectRect(panel.rect(), {-250, -200, 500, 400}, "panel after");
    ExpectRect(bar.rect(), {-240, -40, 480, 40}, "bar after");
    ExpectVec(bar.position(), {0, 200}, "bar in the world after");

    // Rotation and scale belong to the Transform and carry into world corners.
    parent.SetLocalScale({2, 2, 1});
    auto corners = bar.GetWorldCorners();
    // The unscaled corner is at (-240, 200), and the parent's scale doubles both.
    ExpectVec(corners[1], {-480, 400}, "top-left scaled");
}

TEST_F(RectLayout, SettingTheSizeKeepsAnchorsAndPivot) {
    auto& parent = Parent();
    auto& rt = Child(parent);
    rt.SetAnchors({0.25f, 0}, {0.75f, 1});
    rt.SetPivot({0, 0});
    // The anchors span 200 x 300 of the parent, so a width of 120 is reached by making sizeDelta.x
    // 120 - 200 = -80. Only sizeDelta may absorb the change, which is why the anchors and pivot
    // are checked afterwards.
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 120);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 90);
    ExpectVec(rt.rect().size(), {120, 90}, "size");
    ExpectVec(rt.anchorMin(), {0.25f, 0}, "anchorMin");
    ExpectVec(rt.anchorMax(), {0.75f, 1}, "anchorMax");
    ExpectVec(rt.pivot(), {0, 0}, "pivot");
    rt.SetSize({50, 60});
    ExpectVec(rt.rect().size(), {50, 60}, "size again");
    ExpectVec(rt.sizeDelta(), {50 - 200, 60 - 300}, "sizeDelta");
}

// A position written through the Transform has to be taken over as an anchored position. Otherwise
// the next layout pass would put the rect back where the old one said.
TEST_F(RectLayout, MovingTheTransformMovesTheAnchoredPosition) {
    auto& parent = Parent();
    auto& rt = Child(parent);
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetAnchoredPosition({10, 10});
    rt.transform().SetLocalPosition({-100, -50, 0}); // 100 right and 100 up from the lower-left corner
    ExpectVec(rt.anchoredPosition(), {100, 100}, "adopted");
    Step();
    ExpectVec(rt.localPosition(), {-100, -50}, "kept by the layout pass");
    parent.SetSizeDelta({200, 100});
    // The parent's lower-left corner is now (-100, -50), and adding the adopted (100, 100) gives
    // (0, 50).
    ExpectVec(rt.localPosition(), {0, 50}, "follows its anchor afterwards");
}

TEST_F(RectLayout, ALoadedSceneSetsRectFields) {
    Json scene = Json::parse(R"({"objects": [{"name": "Parent", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 300]}],
      "children": [{"name": "Child", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 10], "sizeDelta": [-20, 50]}]}]}]})");
    world.LoadSceneFromJson(scene, "ui");
    auto* child = world.Find("Parent/Child")->GetComponent<RectTransform>();
    ASSERT_NE(child, nullptr);
    // The anchors span the parent's full width but no height, giving 400 - 20 = 380 by 50. The
    // pivot is on the bottom edge, 10 above the parent's bottom at -150.
    ExpectRect(child->rect(), {-190, 0, 380, 50}, "rect");
    ExpectVec(child->localPosition(), {0, -140}, "position");
}

namespace {
class CanvasScaling : public UiFixture,
                      public ::testing::WithParamInterface<std::tuple<int, int, float, float, float, float>> {
};
} // namespace

// screen w, h, match, expected scale, expected canvas w, h (reference 1920 x 1080)
TEST_P(CanvasScaling, ScaleWithScreenSize) {
    // The parameters are unpacked in the order given in the comment above the test; cw and ch are
    // the screen size divided by the scale.
    auto [w, h, match, scale, cw, ch] = GetParam();
    RenderSystem::Get().SetScreenSize(w, h);
    Canvas& canvas = MakeCanvas();
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = match;
    // A 400 x 100 button 20 units in from the top-right corner.
    auto& go = world.CreateGameObject("Button", &canvas.transform());
    auto& button = go.AddComponent<RectTransform>();
    button.SetAnchors({1, 1}, {1, 1});
    button.SetPivot({1, 1});
    button.SetSizeDelta({400, 100});
    button.SetAnchoredPosition({-20, -20});
    Step();

    EXPECT_NEAR(canvas.scaleFactor(), scale, 1e-4f);
    // A wider tolerance, because the expected sizes run into the thousands and are rounded in the
    // table.
    ExpectVec(canvas.rectTransform()->rect().size(), {cw, ch}, "canvas size", 0.05f);
    auto r = ScreenRectOf(go);
    ASSERT_TRUE(r.has_value());
    // Screen rects are in pixels with y pointing up, so canvas units are multiplied by the scale.
    // At 1.25 on a 2400 wide screen the right edge lies at 2400 - 25 = 2375 and the button is 500
    // wide.
    EXPECT_NEAR(r->xMax(), w - 20 * scale, 0.01f);
    EXPECT_NEAR(r->yMax(), h - 20 * scale, 0.01f);
    EXPECT_NEAR(r->width, 400 * scale, 0.01f);
    EXPECT_NEAR(r->height, 100 * scale, 0.01f);
}

// At 1280 x 720 both axes give 2/3, so match makes no difference. At 2400 x 1080 the width asks
// for 1.25 and the height for 1: match 0 follows the width, 1 the height, and values between blend
// the logarithms of the two.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(std::make_tuple(1280, 720, 0.0f, 2 / 3.0f, 1920.0f, 1080.0f),
                                           std::make_tuple(1280, 720, 1.0f, 2 / 3.0f, 1920.0f, 1080.0f),
                                           std::make_tuple(1920, 1080, 0.5f, 1.0f, 1920.0f, 1080.0f),
                                           std::make_tuple(2400, 1080, 0.0f, 1.25f, 1920.0f, 864.0f),
                                           std::make_tuple(2400, 1080, 1.0f, 1.0f, 2400.0f, 1080.0f),
                                           // Halfway in log space: sqrt(1.25 * 1).
                                           std::make_tuple(2400, 1080, 0.5f, 1.118034f, 2146.625f,
                                                           965.981f)));

// The scaler is used on its own, with no object or canvas, since ComputeScaleFactor takes the
// screen size as an argument. The axis ratios are 1.25 and 1: Expand takes the smaller, so the
// canvas is never less than the reference size, and Shrink takes the larger. In constant mode the
// screen size is ignored and scaleFactor is returned as set.
TEST_F(UiFixture, ScalerModesExpandShrinkAndConstant) {
    CanvasScaler s;
    s.referenceResolution = {1920, 1080};
    s.screenMatchMode = ScreenMatchMode::Expand;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({2400, 1080}), 1.0f);
    s.screenMatchMode = ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({2400, 1080}), 1.25f);
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 2;
    EXPECT_FLOAT_EQ(s.ComputeScaleFactor({2400, 1080}), 2.0f);
}

// Without a scaler one canvas unit is one pixel, so the object's right edge must land exactly on
// the screen's right edge, before and after the resize.
TEST_F(UiFixture, ACanvasFollowsTheScreenSize) {
    Canvas& canvas = MakeCanvas();
    auto& go = world.CreateGameObject("Corner", &canvas.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetAnchors({1, 0}, {1, 0});
    rt.SetPivot({1, 0});
    rt.SetSizeDelta({10, 10});
    Step();
    EXPECT_NEAR(ScreenRectOf(go)->xMax(), 1920, 1e-3f);
    RenderSystem::Get().SetScreenSize(800, 600);
    // The frame lets the canvas take up the new screen size before the rect is read.
    Step();
    EXPECT_NEAR(ScreenRectOf(go)->xMax(), 800, 1e-3f);
    // The object is 10 wide and ends at 800, so its centre is at 795.
    EXPECT_NEAR(ScreenCenterOf("Canvas/Corner")->x, 795, 1e-3f);
    // A path that finds nothing and an inactive object both give an empty optional, so callers
    // must test the result before using it.
    EXPECT_FALSE(ScreenCenterOf("Canvas/Nothing").has_value());
    go.SetActive(false);
    EXPECT_FALSE(ScreenRectOf(go).has_value());
}

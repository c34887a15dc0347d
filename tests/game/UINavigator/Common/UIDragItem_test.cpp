// Drags: moves by a table of axis masks and ratios, kept inside bounds worked out at the first
// frame (even when the canvas moves later); rotation toward the pointer in viewport units;
// resizing by a table (free, constrained, clamped), stopping while the pointer is across the
// centre; the button disabled during a drag and back a frame after; camera choice by name with
// the main camera as fallback; drag callbacks once per owner.
#include "../UINavigatorWorld.h"

#include "UINavigator/Common/Input/UIDragItem.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

using namespace uinav_test;

namespace {

struct Drags : ::testing::Test {
    UINavigatorWorld w;
    engine::Camera* mainCam = nullptr;
    engine::ui::RectTransform* rect = nullptr;

    void SetUp() override {
        auto& cam = w.world.CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        mainCam = &cam.AddComponent<engine::Camera>();
        w.Canvas();
    }
    // A 200 x 100 rectangle at the canvas centre with its drag item, set up before its first frame.
    UIDragItem& Make(DragType type, DirHVType dir = DirHVType::everything) {
        auto& go = w.world.CreateGameObject("Item");
        go.transform().SetParent(&w.Canvas().transform());
        rect = &go.AddComponent<engine::ui::RectTransform>();
        rect->SetSizeDelta({200, 100});
        auto& d = go.AddComponent<UIDragItem>();
        d.dragObj = engine::Ref<engine::ui::RectTransform>(rect);
        d.isEffectUIDrag = true;
        d.dragType = type;
        d.dirType = dir;
        d.minSize = 50;
        d.maxSize = 400;
        return d;
    }
    engine::Vector3 Pos() const { return rect->transform().position(); }
    // A drag step with the pointer at `at` and the movement `delta` since the last step.
    static void Step(UIDragItem& d, engine::Vector2 at, engine::Vector2 delta) {
        engine::ui::PointerEventData e;
        e.position = at;
        e.delta = delta;
        d.OnDrag(e);
    }
    // `offset` screen pixels from the rectangle's centre.
    engine::Vector2 Around(engine::Vector2 offset) const {
        // The item's world position read as a screen point, as the drag item reads it.
        return {Pos().x + offset.x, Pos().y + offset.y};
    }
};

struct MoveCase {
    DirHVType dir;
    float ratio;
    float dx, dy;
};

TEST_F(Drags, MovesFollowTheAxesLetThroughScaledByTheRatio) {
    const MoveCase cases[] = {
        {DirHVType::everything, 1, 30, 40}, {DirHVType::HORIZONTAL, 1, 30, 0},
        {DirHVType::VERTICAL, 1, 0, 40},    {DirHVType::nothing, 1, 0, 0},
        {DirHVType::everything, 2, 60, 80}, {DirHVType::HORIZONTAL, 0.5f, 15, 0},
    };
    for (const MoveCase& c : cases) {
        UIDragItem& d = Make(DragType::MOVE, c.dir);
        d.ratio = c.ratio;
        w.Frame();
        const engine::Vector3 before = Pos();
        Step(d, {0, 0}, {30, 40});
        EXPECT_NEAR(Pos().x - before.x, c.dx, 1e-3) << static_cast<int>(c.dir) << " x" << c.ratio;
        EXPECT_NEAR(Pos().y - before.y, c.dy, 1e-3) << static_cast<int>(c.dir) << " x" << c.ratio;
        engine::Destroy(&d.gameObject());
        w.Frame();
    }
}

TEST_F(Drags, WithoutEffectOnlyTheCallbacksHear) {
    UIDragItem& d = Make(DragType::MOVE);
    d.isEffectUIDrag = false;
    auto& listener = w.world.CreateGameObject("Listener");
    int heard = 0;
    d.Subscribe(listener, [&heard](engine::ui::PointerEventData&) { ++heard; });
    d.Subscribe(listener, [&heard](engine::ui::PointerEventData&) { heard += 10; }); // replaces
    w.Frame();
    const engine::Vector3 before = Pos();
    Step(d, {0, 0}, {30, 40});
    EXPECT_EQ(Pos(), before);
    EXPECT_EQ(heard, 10);
    d.UnSubscribe(listener);
    Step(d, {0, 0}, {30, 40});
    EXPECT_EQ(heard, 10);
    d.Subscribe(listener, [&heard](engine::ui::PointerEventData&) { ++heard; });
    engine::Destroy(&listener);
    w.Frame();
    Step(d, {0, 0}, {30, 40});
    EXPECT_EQ(heard, 10) << "a subscription ends with its owner";
}

TEST_F(Drags, LimitOnCanvasKeepsTheBoundsOfTheFirstFrame) {
    auto& area = w.world.CreateGameObject("Area");
    area.transform().SetParent(&w.Canvas().transform());
    auto& areaRect = area.AddComponent<engine::ui::RectTransform>();
    areaRect.SetSizeDelta({1000, 600});
    UIDragItem& d = Make(DragType::MOVE);
    d.limitOnCanvas = true;
    d.canvas = engine::Ref<engine::ui::RectTransform>(&areaRect);
    d.offset = {20, 10};
    w.Frame();
    const engine::Vector3 p = area.transform().position();
    // P - C/2 + D/2 + offset and P + C/2 - D/2 - offset.
    EXPECT_NEAR(d.MinCanvasPosition().x, p.x - 500 + 100 + 20, 1e-3);
    EXPECT_NEAR(d.MinCanvasPosition().y, p.y - 300 + 50 + 10, 1e-3);
    EXPECT_NEAR(d.MaxCanvasPosition().x, p.x + 500 - 100 - 20, 1e-3);
    EXPECT_NEAR(d.MaxCanvasPosition().y, p.y + 300 - 50 - 10, 1e-3);
    areaRect.SetAnchoredPosition({300, 0}); // the canvas moves later: the bounds stay
    w.Frame();
    Step(d, {0, 0}, {5000, -5000});
    EXPECT_NEAR(Pos().x, d.MaxCanvasPosition().x, 1e-3);
    EXPECT_NEAR(Pos().y, d.MinCanvasPosition().y, 1e-3);
    EXPECT_EQ(Pos().z, 0);
    Step(d, {0, 0}, {-5000, 5000});
    EXPECT_NEAR(Pos().x, p.x - 380, 1e-3);
    EXPECT_NEAR(Pos().y, p.y + 240, 1e-3);
}

struct RotateCase {
    engine::Vector2 viewportOffset; // of the pointer from the item, in viewport units
    float rotation;
};

TEST_F(Drags, RotationTurnsUpTowardThePointerInViewportUnits) {
    UIDragItem& d = Make(DragType::ROTATE);
    w.Frame();
    const RotateCase cases[] = {
        {{0, 0.2f}, 0}, {{0.2f, 0}, -90}, {{-0.2f, 0}, 90}, {{0.1f, 0.1f}, -45}, {{0, -0.2f}, 180},
    };
    for (const RotateCase& c : cases) {
        // Viewport units: a 0.1 x 0.1 offset is 192 x 108 pixels, yet it turns the item by 45 degrees.
        Step(d, Around({c.viewportOffset.x * 1920, c.viewportOffset.y * 1080}), {1, 1});
        float r = rect->transform().rotation();
        float diff = std::fmod(r - c.rotation + 540.0f, 360.0f) - 180.0f;
        EXPECT_NEAR(diff, 0, 1e-2) << c.viewportOffset.x << "," << c.viewportOffset.y << " gave " << r;
    }
}

struct ResizeCase {
    bool constrain;
    engine::Vector2 pointerOffset, delta;
    engine::Vector2 size;
};

TEST_F(Drags, ResizingGrowsTheSidePulledAwayWithinTheBounds) {
    const ResizeCase cases[] = {
        {false, {150, 80}, {10, 5}, {210, 105}},     // up-right pulled outward
        {false, {-150, -80}, {-10, -5}, {210, 105}}, // down-left pulled outward
        {false, {150, 80}, {-10, -5}, {190, 95}},    // pushed inward
        {true, {150, 80}, {10, 5}, {210, 110}},      // constrained: the larger movement on both sides
        {true, {150, 80}, {2, 8}, {208, 108}},
        {false, {150, 80}, {500, -80}, {400, 50}}, // clamped to [minSize, maxSize]
    };
    for (const ResizeCase& c : cases) {
        UIDragItem& d = Make(DragType::SCALE);
        d.isContrain = c.constrain;
        w.Frame();
        Step(d, Around(c.pointerOffset), c.delta);
        EXPECT_NEAR(d.Scale().x, c.size.x, 1e-3)
            << c.delta.x << "," << c.delta.y << (c.constrain ? " c" : "");
        EXPECT_NEAR(d.Scale().y, c.size.y, 1e-3)
            << c.delta.x << "," << c.delta.y << (c.constrain ? " c" : "");
        engine::Destroy(&d.gameObject());
        w.Frame();
    }
}

TEST_F(Drags, ResizingStopsWhileThePointerIsAcrossTheCentre) {
    UIDragItem& d = Make(DragType::SCALE);
    w.Frame();
    Step(d, Around({150, 80}), {10, 10});
    ASSERT_NEAR(d.Scale().x, 210, 1e-3);
    Step(d, Around({-20, 80}), {-170, 0}); // crossed to the left of the centre
    EXPECT_NEAR(d.Scale().x, 210, 1e-3);
    EXPECT_NEAR(d.Scale().y, 110, 1e-3);
    Step(d, Around({160, 90}), {10, 10}); // back on its side
    EXPECT_NEAR(d.Scale().x, 220, 1e-3);
    engine::ui::PointerEventData up;
    d.OnPointerUp(up); // a new drag may start on either side
    Step(d, Around({-160, -90}), {-10, -10});
    EXPECT_NEAR(d.Scale().x, 230, 1e-3);
    EXPECT_NEAR(d.Scale().y, 130, 1e-3);
}

TEST_F(Drags, TheButtonIsOffDuringADragAndBackAFrameAfter) {
    UIDragItem& d = Make(DragType::MOVE);
    auto& b = w.world.CreateGameObject("Btn");
    b.AddComponent<engine::ui::RectTransform>();
    auto& button = b.AddComponent<engine::ui::Button>();
    d.buttonDisableWhenDrag = engine::Ref<engine::ui::Button>(&button);
    w.Frame();
    Step(d, {0, 0}, {1, 1});
    EXPECT_FALSE(button.interactable());
    engine::ui::PointerEventData up;
    d.OnPointerUp(up);
    EXPECT_FALSE(button.interactable());
    w.Frame();
    EXPECT_TRUE(button.interactable());
}

TEST_F(Drags, CameraByNameWithTheMainCameraAsFallback) {
    auto& other = w.world.CreateGameObject("UICam");
    auto& otherCam = other.AddComponent<engine::Camera>();
    const struct {
        const char* name;
        engine::Camera* expected;
    } cases[] = {{"", mainCam}, {"UICam", &otherCam}, {"NoSuchObject", mainCam}, {"Canvas", mainCam}};
    for (const auto& c : cases) {
        UIDragItem& d = Make(DragType::ROTATE);
        d.cameraName = c.name;
        w.Frame();
        EXPECT_EQ(d.CameraViewport(), c.expected) << "'" << c.name << "'";
        engine::Destroy(&d.gameObject());
        w.Frame();
    }
}

} // namespace

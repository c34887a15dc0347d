// Drag panning keeps the grabbed world point under the pointer; pinch and wheel zoom within the limits.
#include "GameScripts/GamePlay/Camera/PanZoom.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

using engine::PointerEvent;
using engine::PointerEventType;

// Builds a fresh world with one camera that carries PanZoom, feeds it pointer events through the
// engine's static Input and steps it a frame at a time. An injected event shows its effect once
// the next Frame() has run, so the tests inject, step and then read the camera. Members are
// initialised in declaration order, so world has to stay first: the references after it point to
// objects that it creates.
struct PanWorld {
    engine::World world;
    engine::GameObject& camObj = world.CreateGameObject("Main Camera");
    engine::Camera& cam = camObj.AddComponent<engine::Camera>();
    PanZoom& pan = camObj.AddComponent<PanZoom>();

    // Fixing the screen at 1280 x 720 fixes the pixel scale. An orthographic size of 5 shows 10
    // units over 720 pixels, so one unit is 72 pixels.
    explicit PanWorld(float size = 5) {
        world.GetOrAddModule<engine::RenderSystem>().SetScreenSize(1280, 720);
        camObj.tag = "MainCamera";
        cam.orthographicSize = size;
        camObj.transform().SetPosition({0, 0, -10});
    }
    void Frame() { world.Step(1.0f / 60); }
    static void Mouse(PointerEventType type, engine::Vector2 at) {
        PointerEvent e;
        e.type = type;
        e.position = at;
        engine::Input::Inject(e);
    }
    // The id keeps two touches apart, which a pinch needs; Mouse leaves the id and isTouch at
    // their defaults.
    static void Finger(PointerEventType type, int id, engine::Vector2 at) {
        PointerEvent e;
        e.type = type;
        e.pointerId = id;
        e.position = at;
        e.isTouch = true;
        engine::Input::Inject(e);
    }
};

TEST(PanZoom, TheGrabbedPointStaysUnderTheMouse) {
    PanWorld w; // 72 pixels per world unit
    PanWorld::Mouse(PointerEventType::Down, {640, 360});
    w.Frame();
    // Read after the frame that handled the press and before the move, so this is the world point
    // the drag has to hold.
    engine::Vector3 grabbed = w.cam.ScreenToWorldPoint({640, 360, 0});
    PanWorld::Mouse(PointerEventType::Move, {712, 216});
    w.Frame();
    // The pointer went 72 pixels right and 144 down, which is 1 and 2 units. The camera goes the
    // opposite way, to (-1, 2).
    EXPECT_NEAR(w.camObj.transform().position().x, -1.0f, 1e-3f);
    EXPECT_NEAR(w.camObj.transform().position().y, 2.0f, 1e-3f);
    engine::Vector3 under = w.cam.ScreenToWorldPoint({712, 216, 0});
    EXPECT_NEAR(under.x, grabbed.x, 1e-3f);
    EXPECT_NEAR(under.y, grabbed.y, 1e-3f);
    // Held still: the camera stays.
    w.Frame();
    EXPECT_NEAR(w.camObj.transform().position().x, -1.0f, 1e-3f);
    // Released: further moves do nothing.
    PanWorld::Mouse(PointerEventType::Up, {712, 216});
    PanWorld::Mouse(PointerEventType::Move, {100, 100});
    w.Frame();
    EXPECT_NEAR(w.camObj.transform().position().x, -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(w.cam.orthographicSize, 5.0f);
}

TEST(PanZoom, APressOnTheUIDoesNotPan) {
    PanWorld w;
    // A stick's pad over the lower left of the screen.
    auto& canvasObj = w.world.CreateGameObject("Canvas");
    canvasObj.AddComponent<engine::ui::RectTransform>();
    canvasObj.AddComponent<engine::ui::Canvas>();
    auto& pad = w.world.CreateGameObject("Pad", &canvasObj.transform());
    auto& rt = pad.AddComponent<engine::ui::RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta({300, 300});
    rt.SetAnchoredPosition({0, 0});
    pad.AddComponent<engine::ui::Image>();
    w.Frame();
    PanWorld::Mouse(PointerEventType::Down, {100, 100});
    w.Frame();
    // With one canvas unit per pixel the pad ends at y = 300, so this move leaves it. The place of
    // the press decides, not where the pointer is now.
    PanWorld::Mouse(PointerEventType::Move, {250, 400});
    w.Frame();
    EXPECT_EQ(w.camObj.transform().position(), engine::Vector3(0, 0, -10))
        << "the stick's drag moved the camera";
    PanWorld::Mouse(PointerEventType::Up, {250, 400});
    w.Frame();
    // The next press on the battlefield pans again.
    PanWorld::Mouse(PointerEventType::Down, {640, 360});
    w.Frame();
    PanWorld::Mouse(PointerEventType::Move, {712, 360});
    w.Frame();
    EXPECT_NEAR(w.camObj.transform().position().x, -1.0f, 1e-3f);
}

TEST(PanZoom, PinchAndWheelZoomWithinTheLimits) {
    struct Case {
        const char* what;
        float startSize;
        float pinchWiden; // pixels the two fingers move apart (negative: together); 0 = no pinch
        float wheelSteps;
        float expected;
    };
    // The size changes by 0.01 per pixel of finger distance and by 0.1 per wheel step, and is then
    // held between 1 and 8. For example 7.5 + 1 = 8.5 is cut to 8, and 5 - 1 - 0.1 gives 3.9.
    const Case cases[] = {
        {"spread by 100 px zooms in by 1", 5, 100, 0, 4},
        {"pinch by 100 px zooms out by 1", 5, -100, 0, 6},
        {"spread stops at zoomOutMin", 1.5f, 100, 0, 1},
        {"pinch stops at zoomOutMax", 7.5f, -100, 0, 8},
        {"one wheel step up lowers the size by 0.1", 5, 0, 1, 4.9f},
        {"wheel down raises it", 5, 0, -3, 5.3f},
        {"wheel stops at zoomOutMax", 8, 0, -1, 8},
        {"pinch and wheel in one frame add up", 5, 100, 1, 3.9f},
    };
    for (const Case& c : cases) {
        PanWorld w(c.startSize);
        engine::Vector3 start = w.camObj.transform().position();
        if (c.pinchWiden != 0) {
            PanWorld::Finger(PointerEventType::Down, 0, {500, 360});
            PanWorld::Finger(PointerEventType::Down, 1, {700, 360});
            w.Frame();
            // Putting two fingers down just sets the starting distance, 200 pixels; the size may
            // not jump before that distance changes.
            ASSERT_FLOAT_EQ(w.cam.orthographicSize, c.startSize) << c.what;
            // One finger moves alone, so the midpoint shifts as well, by 50 pixels for a spread of
            // 100. A pan that followed the midpoint would fail the position check below.
            PanWorld::Finger(PointerEventType::Move, 1, {700 + c.pinchWiden, 360});
        }
        if (c.wheelSteps != 0) engine::Input::InjectWheel({0, c.wheelSteps});
        w.Frame();
        EXPECT_NEAR(w.cam.orthographicSize, c.expected, 1e-4f) << c.what;
        // Two fingers zoom; they never pan.
        EXPECT_EQ(w.camObj.transform().position(), start) << c.what;
    }
}

} // namespace

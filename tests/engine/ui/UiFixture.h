#pragma once
// A world with a 1920x1080 screen and helpers that build UI in screen pixels: rects made by
// MakeRect are anchored at the lower-left of their parent with a lower-left pivot, so on a canvas
// of scale 1 their anchoredPosition is their screen position.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace engine;
using namespace engine::ui;

constexpr float FRAME = 1.0f / 60.0f;

class UiFixture : public ::testing::Test {
protected:
    World world;

    void SetUp() override { RenderSystem::Get().SetScreenSize(1920, 1080); }
    void TearDown() override { Time::SetTimeScale(1); }

    Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto& go = world.CreateGameObject(name);
        go.AddComponent<RectTransform>();
        auto& c = go.AddComponent<Canvas>();
        c.sortingOrder = sortingOrder;
        return c;
    }

    RectTransform& MakeRect(const std::string& name, Component& parent, Vector2 position, Vector2 size) {
        auto& go = world.CreateGameObject(name, &parent.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return rt;
    }

    Image& MakeImage(const std::string& name, Component& parent, Vector2 position, Vector2 size) {
        return MakeRect(name, parent, position, size).gameObject().AddComponent<Image>();
    }

    Button& MakeButton(const std::string& name, Component& parent, Vector2 position, Vector2 size) {
        auto& rt = MakeRect(name, parent, position, size);
        rt.gameObject().AddComponent<Image>();
        return rt.gameObject().AddComponent<Button>();
    }

    // Input through engine/input, routed in the next frame's UI slot.
    static void Pointer(PointerEventType type, Vector2 at, int finger = -1) {
        PointerEvent e;
        e.type = type;
        e.position = at;
        e.isTouch = finger >= 0;
        e.pointerId = finger >= 0 ? finger : 0;
        Input::Inject(e);
    }
    void Down(Vector2 at, int finger = -1) { Pointer(PointerEventType::Down, at, finger); }
    void Up(Vector2 at, int finger = -1) { Pointer(PointerEventType::Up, at, finger); }
    void MoveTo(Vector2 at, int finger = -1) { Pointer(PointerEventType::Move, at, finger); }
    void Step(int frames = 1) { world.StepFrames(frames, FRAME); }
    // Press and release in two frames.
    void Click(Vector2 at, int finger = -1) {
        Down(at, finger);
        Step();
        Up(at, finger);
        Step();
    }
};

} // namespace uitest

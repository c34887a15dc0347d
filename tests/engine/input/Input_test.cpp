/*
 * Checks that injected pointer, wheel, key and quit events become readable input state when a
 * World steps. Tests queue events with Input::Inject or the fixture's Frame helper, step the world
 * once, then read Input's static getters, so one Step stands for one frame. Down and up readings
 * last a single frame, while held state carries over until a release. The getters take no World
 * argument; the last test checks that a new World does not inherit a button held in an earlier
 * one.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float DT = 1.0f / 60.0f;

// The last field is false for the mouse and true for a finger. It has to be set right, because the
// mouse and finger 0 both carry id 0 and cannot be told apart by id.
PointerEvent Mouse(PointerEventType type, Vector2 at, int button = 0) {
    return {type, 0, button, at, false};
}
PointerEvent Finger(PointerEventType type, int id, Vector2 at) {
    return {type, id, 0, at, true};
}

class InputTest : public ::testing::Test {
protected:
    World world;
    // All the events go in before the single Step, so they land in the same frame. An empty list
    // steps a quiet frame, which is how the tests let one-frame states expire.
    void Frame(std::initializer_list<PointerEvent> events = {}) {
        for (auto& e : events)
            Input::Inject(e);
        world.Step(DT);
    }
};

// A script of frames and what the mouse buttons read after each.
struct ButtonCase {
    const char* name;
    // One inner list per frame; an empty one is a frame without events.
    std::vector<std::vector<PointerEvent>> frames;
    std::vector<std::array<bool, 3>> expect; // down, held, up of button 0 after each frame
};

class MouseButtonTest : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MouseButtonTest, DownHeldUpPerFrame) {
    const auto& c = GetParam();
    // The loop indexes both lists with the same i, so a case with too few expectations must stop
    // here rather than read past the end of expect.
    ASSERT_EQ(c.frames.size(), c.expect.size());
    for (size_t i = 0; i < c.frames.size(); ++i) {
        for (auto& e : c.frames[i])
            Input::Inject(e);
        world.Step(DT);
        EXPECT_EQ(Input::GetMouseButtonDown(0), c.expect[i][0]) << c.name << " frame " << i;
        EXPECT_EQ(Input::GetMouseButton(0), c.expect[i][1]) << c.name << " frame " << i;
        EXPECT_EQ(Input::GetMouseButtonUp(0), c.expect[i][2]) << c.name << " frame " << i;
    }
}

const PointerEvent D = Mouse(PointerEventType::Down, {10, 20});
const PointerEvent U = Mouse(PointerEventType::Up, {10, 20});
// Lies away from D's point, so the hold in the first case is checked with the pointer moving.
const PointerEvent M = Mouse(PointerEventType::Move, {30, 40});
const PointerEvent RD = Mouse(PointerEventType::Down, {10, 20}, 1);

// The {D, U} case expects {true, false, true}: both edges are reported although the button ends
// the frame released, so a click shorter than a frame is not lost. The last case sends finger 1
// with no finger 0 down, which shows that the id, not the order of arrival, decides which finger
// acts as the button.
INSTANTIATE_TEST_SUITE_P(
    Cases, MouseButtonTest,
    ::testing::Values(
        ButtonCase{"press hold release",
                   {{D}, {}, {M}, {U}, {}},
                   {{{true, true, false}},
                    {{false, true, false}},
                    {{false, true, false}},
                    {{false, false, true}},
                    {{false, false, false}}}},
        ButtonCase{
            "press and release in one frame", {{D, U}, {}}, {{{true, false, true}}, {{false, false, false}}}},
        ButtonCase{"second down while held is not a new press",
                   {{D}, {D}, {U}},
                   {{{true, true, false}}, {{false, true, false}}, {{false, false, true}}}},
        ButtonCase{"right button leaves the left alone",
                   {{RD}, {}},
                   {{{false, false, false}}, {{false, false, false}}}},
        ButtonCase{"first touch is the primary button",
                   {{Finger(PointerEventType::Down, 0, {5, 5})}, {Finger(PointerEventType::Up, 0, {5, 5})}},
                   {{{true, true, false}}, {{false, false, true}}}},
        ButtonCase{"second finger is not",
                   {{Finger(PointerEventType::Down, 1, {5, 5})}},
                   {{{false, false, false}}}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so "press
        // hold release" becomes "press_hold_release". Two cases must not become equal this way,
        // since names have to be unique. The cast is needed because isalnum is undefined for
        // negative char values.
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(InputTest, InjectedEventsWaitForTheInputSlot) {
    Input::Inject(D);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "nothing applies before the frame's input slot";
    bool seenInUpdate = false;
    struct Probe : Behaviour {
        bool* seen = nullptr;
        void Update() override { *seen = Input::GetMouseButtonDown(0); }
    };
    auto& probe = world.CreateGameObject("P").AddComponent<Probe>();
    // Update writes through this pointer, so it must be set before the Step that runs it.
    probe.seen = &seenInUpdate;
    world.Step(DT);
    EXPECT_TRUE(seenInUpdate) << "Update of the same frame sees the press";
}

TEST_F(InputTest, MousePositionAndScrollAxis) {
    Frame({Mouse(PointerEventType::Move, {100, 50})});
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 50, 0));
    // A move to x = 100 in a fresh world reads as 10, so the axis is a tenth of the distance
    // moved.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10);
    // Wheel events within a frame add up: 1 + 2 gives a delta of 3 and an axis value of 0.3.
    Input::InjectWheel({0, 1});
    Input::InjectWheel({0, 2});
    world.Step(DT);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0) << "no movement this frame";
    // A further frame without wheel events must bring the axis back to 0; scrolling is not held
    // state.
    world.Step(DT);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
    LogCapture cap;
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0);
    // Asked twice on purpose: an unknown axis reads 0 each time but is logged once, so polling it
    // every frame does not flood the log.
    EXPECT_FLOAT_EQ(Input::GetAxis("Jump"), 0);
    EXPECT_EQ(cap.Count(LogType::Error, "Jump"), 1);
}

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    Frame({Finger(PointerEventType::Down, 0, {10, 10})});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Going from (10, 10) to (14, 13) gives a delta of (4, 3). Position minus delta must lead back
    // to where the touch was in the frame before.
    Frame({Finger(PointerEventType::Move, 0, {14, 13}), Finger(PointerEventType::Down, 1, {50, 50})});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(4, 3));
    EXPECT_EQ(Input::GetTouch(0).position - Input::GetTouch(0).deltaPosition, Vector2(10, 10));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // Ended and cancelled touches stay in the list for the frame in which they finish, so the
    // count is still 2 here and drops to 0 one frame later. Code that polls once per frame can
    // therefore see the final phase.
    Frame({Finger(PointerEventType::Up, 0, {14, 13}), Finger(PointerEventType::Cancel, 1, {50, 50})});
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0) << "a bad index reads a default touch";
}

TEST_F(InputTest, MouseActsAsTouchZero) {
    Frame({Mouse(PointerEventType::Move, {1, 1})});
    EXPECT_EQ(Input::touchCount(), 0) << "hovering is no touch";
    Frame({Mouse(PointerEventType::Down, {3, 4})});
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(3, 4));
    Frame({Mouse(PointerEventType::Move, {6, 8})});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    Frame({Mouse(PointerEventType::Up, {6, 8})});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Switched off after the release, so no simulated touch is still active and the next press
    // alone shows the effect.
    Input::SetSimulateTouchWithMouse(false);
    Frame({Mouse(PointerEventType::Down, {3, 4})});
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysByCodeAndName) {
    // The fields are pressed, key code and auto-repeat.
    Input::Inject(KeyEvent{true, KeyCode::Escape, false});
    world.Step(DT);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // Name lookup ignores case and knows short forms: "escape", "Escape" and "Esc" all reach the
    // same key.
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_TRUE(Input::GetKey("Esc"));
    EXPECT_TRUE(Input::anyKeyDown());
    Input::Inject(KeyEvent{true, KeyCode::Escape, true}); // auto-repeat
    world.Step(DT);
    // A repeat keeps the key held but is not a new press, so only the held reading is true.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::Inject(KeyEvent{false, KeyCode::Escape, false});
    world.Step(DT);
    EXPECT_TRUE(Input::GetKeyUp("Escape"));
    EXPECT_FALSE(Input::GetKey("Escape"));
    EXPECT_EQ(Input::KeyFromName("a"), KeyCode::A);
    EXPECT_EQ(Input::KeyFromName("Z"), KeyCode::Z);
    // A bare digit means the Alpha key, the same kind that "alpha3" names in full.
    EXPECT_EQ(Input::KeyFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(Input::KeyFromName("alpha3"), KeyCode::Alpha3);
    EXPECT_EQ(Input::KeyFromName("space"), KeyCode::Space);
    EXPECT_EQ(Input::KeyName(KeyCode::Return), "Return");
    EXPECT_EQ(Input::KeyName(KeyCode::Q), "Q");
    LogCapture cap;
    EXPECT_FALSE(Input::GetKey("Hyperspace"));
    EXPECT_EQ(cap.Count(LogType::Error, "Hyperspace"), 1);
}

TEST_F(InputTest, EventStreamInOrderWithUnsubscribe) {
    std::vector<std::string> seen;
    // Declared before the first listener, which captures it by reference and reads the token
    // assigned further down.
    Input::Token second = 0;
    Input::Token first = Input::Subscribe([&](const InputEvent& e) {
        seen.push_back("a" + std::to_string(static_cast<int>(e.kind)) + ":" +
                       std::to_string(static_cast<int>(e.pointer.type)));
        // The first listener runs first and removes the second before it gets the first event, so
        // no "b" is recorded. On the second event the token is already gone, and removing it again
        // must do nothing.
        Input::Unsubscribe(second); // takes effect at once, even mid-event
    });
    second = Input::Subscribe([&](const InputEvent&) { seen.push_back("b"); });
    Frame({D, U});
    // Each entry is "a", the kind, then the pointer type: kind 0 is a pointer event, and types 0
    // and 1 are Down and Up.
    EXPECT_EQ(seen, (std::vector<std::string>{"a0:0", "a0:1"}));
    EXPECT_EQ(Input::FrameEvents().size(), 2u);
    Input::Unsubscribe(first);
    // A token that was never handed out is ignored.
    Input::Unsubscribe(424242);
    seen.clear();
    Frame({D});
    EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, EventsInjectedByAListenerComeNextFrame) {
    int presses = 0;
    Input::Subscribe([&](const InputEvent& e) {
        if (e.kind == InputEvent::Kind::Pointer && e.pointer.type == PointerEventType::Down) {
            ++presses;
            // Injected while the frame's events are being delivered. It must wait in the queue for
            // the next Step, or a listener that answers its own events could keep one frame going
            // forever.
            Input::Inject(KeyEvent{true, KeyCode::Space, false});
        }
    });
    Frame({D});
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    world.Step(DT);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(InputTest, QuitEvent) {
    EXPECT_FALSE(Input::QuitRequested());
    InputEvent q;
    q.kind = InputEvent::Kind::Quit;
    Input::Inject(q);
    world.Step(DT);
    EXPECT_TRUE(Input::QuitRequested());
}

// Uses TEST rather than the fixture, so no other World is alive beside the two made here.
TEST(InputWorlds, EachWorldHasItsOwnState) {
    {
        // Destroyed with the button still down, so state kept outside the World would show up in
        // b.
        World a;
        Input::Inject(D);
        a.Step(DT);
        EXPECT_TRUE(Input::GetMouseButton(0));
    }
    World b;
    b.Step(DT);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

} // namespace

// Button feedback and click protection, driven through the event system as a player would: the
// shrink and sprite swap of a press, two fingers acting once, the cross-button window by a table
// of release times, the refused releases of the first 0.3 s, presses passing to what lies beneath
// during the per-button cool-down, a control that is not interactable, the running tween completed
// before the next press, an up without its down pairing with nothing, and all of it working while
// the game is paused.
#include "../UINavigatorWorld.h"

#include "UINavigator/Common/Input/ButtonHandle.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UILocator.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::ButtonHandle;

namespace {

// Plain pointers into the world, which owns the objects. Count stores the address of the Pressable
// it is given, so that variable must stay in place and outlive every click.
struct Pressable {
    engine::GameObject* go = nullptr;
    engine::ui::Button* button = nullptr;
    engine::ui::Image* image = nullptr;
    ButtonHandle* handle = nullptr;
    int clicks = 0;
};

// The buttons live in this fixture's world, but the stamp of the last accepted click is a static
// of ButtonHandle. It outlives the world, so each test starts by setting it.
struct Buttons : ::testing::Test {
    UINavigatorWorld w;
    engine::SpriteHandle normal = engine::Sprites::Load("sprites/ui/panel");
    engine::SpriteHandle pressed = engine::Sprites::Load("sprites/ui/star");

    void SetUp() override {
        ASSERT_TRUE(normal && pressed);
        ButtonHandle::s_lastTimeStampTriggerAction = -10; // well before this world's clock
        w.Canvas();
        w.Frames(2);
    }

    // A 300 x 120 button at `pos` (canvas units from the centre), set up as a template would be.
    Pressable Make(const char* name, engine::Vector2 pos, bool playScale = true) {
        Pressable p;
        auto& go = w.world.CreateGameObject(name);
        // Inactive while it is put together, so that the components find their references and
        // settings already filled in when SetActive(true) wakes them.
        go.SetActive(false);
        go.transform().SetParent(&w.Canvas().transform());
        auto& rt = go.AddComponent<engine::ui::RectTransform>();
        rt.SetSizeDelta({300, 120});
        rt.SetAnchoredPosition(pos);
        p.image = &go.AddComponent<engine::ui::Image>();
        p.image->sprite = normal;
        p.button = &go.AddComponent<engine::ui::Button>();
        p.handle = &go.AddComponent<ButtonHandle>();
        p.handle->selectableController = engine::Ref<engine::ui::Selectable>(p.button);
        p.handle->isPlayScaleEffect = playScale;
        p.handle->jumpImg = engine::Ref<engine::ui::Image>(p.image);
        p.handle->touchColorEffect = pressed;
        go.SetActive(true);
        p.go = &go;
        return p;
    }
    // Takes the caller's own variable, not the temporary Make returns, because the listener goes
    // on writing to that clicks field after Count has returned.
    void Count(Pressable& p) {
        p.button->onClick.AddListener([&p] { ++p.clicks; });
    }
    // Costs one frame of game time on each call, which counts in tests that watch the clock. If
    // the button has no screen position, the test is marked as failed and goes on with (0, 0).
    engine::Vector2 Centre(const Pressable& p) {
        w.Frame(); // placed
        auto c = engine::ui::ScreenCenterOf(*p.go);
        EXPECT_TRUE(c);
        return c ? *c : engine::Vector2{};
    }
    // Only fills in and passes on the event; Down and Up add the frame after it. A finger of 0 or
    // more makes it a touch with that id, and -1 leaves the event's default pointer.
    void Feed(engine::PointerEventType type, engine::Vector2 at, int finger = -1) {
        engine::PointerEvent e;
        e.type = type;
        e.position = at;
        if (finger >= 0) {
            e.isTouch = true;
            e.pointerId = finger;
        }
        engine::ui::EventSystem::Get().Feed(e);
    }
    void Down(engine::Vector2 at, int finger = -1) {
        Feed(engine::PointerEventType::Down, at, finger);
        w.Frame();
    }
    void Up(engine::Vector2 at, int finger = -1) {
        Feed(engine::PointerEventType::Up, at, finger);
        w.Frame();
    }
    void Tap(engine::Vector2 at) {
        Down(at);
        Up(at);
    }
    static float Scale(const Pressable& p) { return p.go->transform().localScale().x; }
};

TEST_F(Buttons, PressShrinksAndSwapsTheSpriteReleaseRestores) {
    Pressable b = Make("B", {0, 0});
    Count(b);
    engine::Vector2 at = Centre(b);
    w.Advance(1);
    Down(at);
    EXPECT_EQ(b.image->sprite, pressed);
    // The sprite changes in the frame of the press, while the scale moves over time. These 0.3 s
    // let the tween reach its end before it is measured.
    w.Advance(0.3f);
    EXPECT_NEAR(Scale(b), 0.9f, 1e-4);
    Up(at);
    EXPECT_EQ(b.image->sprite, normal);
    EXPECT_EQ(b.clicks, 1);
    w.Advance(0.3f);
    EXPECT_NEAR(Scale(b), 1, 1e-4);
}

// Handles two pointers on one button: the count of held presses goes 0, 1, 2, 1, 0, and only the
// steps 0 to 1 and 1 to 0 have an effect.
TEST_F(Buttons, TwoFingersActOnceFirstDownLastUp) {
    Pressable b = Make("B", {0, 0});
    engine::Vector2 at = Centre(b);
    w.Advance(1);
    Down(at, 0);
    Down(at + engine::Vector2{20, 0}, 1);
    EXPECT_EQ(b.handle->PressesHeld(), 2);
    w.Advance(0.3f);
    EXPECT_NEAR(Scale(b), 0.9f, 1e-4);
    Up(at, 0);
    w.Advance(0.3f);
    EXPECT_NEAR(Scale(b), 0.9f, 1e-4) << "the first release does nothing";
    // raycastTarget shows the per-button cool-down from outside: it is false while the button lets
    // presses through and true otherwise.
    EXPECT_TRUE(b.image->raycastTarget) << "and runs no protection";
    Up(at + engine::Vector2{20, 0}, 1);
    EXPECT_FALSE(b.image->raycastTarget) << "the last release runs the protection";
    w.Advance(0.3f);
    EXPECT_NEAR(Scale(b), 1, 1e-4);
    EXPECT_EQ(b.handle->PressesHeld(), 0);
}

struct WindowCase {
    int framesAfterA; // at 60 frames a second
    bool bClicks;
};

TEST_F(Buttons, CrossButtonWindowByReleaseTime) {
    // At 60 frames a second these gaps are 0.2, 0.283, 0.317 and 0.5 s, so the window must end
    // between 0.283 and 0.317 s. 18 frames would be 0.3 s exactly, where float rounding could
    // decide the result.
    const WindowCase cases[] = {{12, false}, {17, false}, {19, true}, {30, true}};
    for (const WindowCase& c : cases) {
        // The clock runs on between rounds and the last round left its own stamp, so each round
        // starts again from a stamp far in the past.
        ButtonHandle::s_lastTimeStampTriggerAction = -10;
        // With a width of 300 the buttons span -550 to -250 and 250 to 550, so neither finger can
        // touch the other button.
        Pressable a = Make("A", {-400, 0});
        Pressable b = Make("B", {400, 0});
        Count(a);
        Count(b);
        engine::Vector2 atA = Centre(a), atB = Centre(b);
        w.Advance(1);
        Down(atA, 0);
        Down(atB, 1); // a second finger holds B across A's release
        Up(atA, 0);
        // Read right after A's accepted release; the gap of B is measured from this value.
        const float stampA = ButtonHandle::s_lastTimeStampTriggerAction;
        ASSERT_EQ(a.clicks, 1);
        // One frame short, because the frame that follows the Feed is the last of the count: for
        // 12 it is 11 here and 1 there.
        w.Frames(c.framesAfterA - 1);
        Feed(engine::PointerEventType::Up, atB, 1);
        w.Frame();
        const float gap = engine::Time::unscaledTime() - stampA;
        EXPECT_EQ(b.clicks, c.bClicks ? 1 : 0) << "release " << gap << " s after A's";
        if (c.bClicks) {
            EXPECT_GT(ButtonHandle::s_lastTimeStampTriggerAction, stampA) << "the new time stamp";
            EXPECT_TRUE(b.button->interactable());
        } else {
            EXPECT_EQ(ButtonHandle::s_lastTimeStampTriggerAction, stampA) << "the stamp stays at A's";
            // A refused release shows as the button being switched off in the frame of that
            // release, which holds back its click.
            EXPECT_FALSE(b.button->interactable()) << "non-interactable for this frame";
            w.Frame();
            EXPECT_TRUE(b.button->interactable()) << "and again the next";
        }
        // The next round puts new buttons in the same places, and these listeners point at a and
        // b, which end with this round.
        engine::Destroy(a.go);
        engine::Destroy(b.go);
        w.Advance(1);
    }
}

TEST_F(Buttons, ProtectedReleasesOfTheFirstThreeTenthsOfASecondAreRefused) {
    ButtonHandle::s_lastTimeStampTriggerAction = 0; // as at launch
    Pressable b = Make("B", {0, 0});
    Count(b);
    engine::Vector2 at = Centre(b);
    // The tap below takes two more frames, about 0.033 s, so a start under 0.2 s keeps the release
    // well under 0.3 s after the zero stamp.
    ASSERT_LT(engine::Time::unscaledTime(), 0.2f);
    Tap(at);
    EXPECT_EQ(b.clicks, 0);
    // A refused release writes no stamp, so it does not lengthen the wait for the next one.
    EXPECT_EQ(ButtonHandle::s_lastTimeStampTriggerAction, 0);
    w.Advance(0.5f); // past the window and the button's own cool-down
    Tap(at);
    EXPECT_EQ(b.clicks, 1);
}

TEST_F(Buttons, DuringTheCooldownPressesReachWhatLiesBeneath) {
    // Made first, so Top, the later sibling at the same place, gets the first tap. It plays no
    // scale effect.
    Pressable under = Make("Under", {0, 0}, false);
    Pressable top = Make("Top", {0, 0});
    Count(under);
    Count(top);
    engine::Vector2 at = Centre(top);
    w.Advance(1);
    Tap(at);
    ASSERT_EQ(top.clicks, 1);
    w.Advance(0.2f);
    // Without this, the release about 0.23 s after Top's would also fall in the cross-button
    // window and be refused, whatever lies on top.
    under.handle->isPreventSpamClick = false; // its own protection is not under test
    Tap(at);
    EXPECT_EQ(under.clicks, 1) << "0.2 s after: the press goes through";
    EXPECT_EQ(top.clicks, 1);
    // With the 0.2 s and the two frames of the tap this makes about 0.53 s since Top's click.
    w.Advance(0.3f);
    EXPECT_TRUE(top.image->raycastTarget);
    Tap(at);
    EXPECT_EQ(top.clicks, 2) << "after 400 ms the button takes presses again";
}

TEST_F(Buttons, ANonInteractableControlGetsNoFeedbackAndNoProtection) {
    Pressable b = Make("B", {0, 0});
    b.button->SetInteractable(false);
    engine::Vector2 at = Centre(b);
    w.Advance(1);
    Down(at);
    // Long enough for a full shrink, so a scale of 1 here means that no tween started at all.
    w.Advance(0.3f);
    EXPECT_FLOAT_EQ(Scale(b), 1);
    EXPECT_EQ(b.image->sprite, normal);
    Up(at);
    EXPECT_TRUE(b.image->raycastTarget);
    // Still the value from SetUp: the release did not count as an action for other buttons either.
    EXPECT_EQ(ButtonHandle::s_lastTimeStampTriggerAction, -10);
}

TEST_F(Buttons, ARunningTweenIsCompletedBeforeTheNextPressTakesTheScale) {
    Pressable b = Make("B", {0, 0});
    // With protection on, the first release would start the cool-down and the second press, two
    // frames later, would pass through the button.
    b.handle->isPreventSpamClick = false;
    engine::Vector2 at = Centre(b);
    w.Advance(1);
    Down(at);
    // Two frames are about 0.033 s, so the release arrives while the shrink is still under way.
    w.Frames(2);
    Up(at); // the shrink jumps to 0.9, the way back starts
    w.Frames(2);
    Down(at); // the way back jumps to 1 before the scale is taken
    w.Advance(0.3f);
    EXPECT_NEAR(Scale(b), 0.9f, 1e-4) << "shrunk from the resting scale, not from a mid-tween one";
    Up(at);
    w.Advance(0.3f);
    // Each press takes the current scale as the one to return to, so a scale taken in mid-tween
    // would leave the button too small here.
    EXPECT_NEAR(Scale(b), 1, 1e-4);
}

TEST_F(Buttons, AnUpWithoutItsDownPairsWithNothing) {
    Pressable b = Make("B", {0, 0});
    engine::Vector2 at = Centre(b);
    w.Advance(1);
    engine::ui::PointerEventData stray;
    // Called directly, as no press came before it. The count must stay at 0, or the next press
    // would not be taken as the first one down.
    b.handle->OnPointerUp(stray);
    EXPECT_EQ(b.handle->PressesHeld(), 0) << "no wrap to 255";
    Down(at);
    w.Advance(0.3f);
    Up(at);
    w.Advance(0.3f);
    EXPECT_NEAR(Scale(b), 1, 1e-4) << "the next press and release still pair";
    EXPECT_EQ(b.handle->PressesHeld(), 0);
}

TEST_F(Buttons, WhileTheGameIsPausedButtonsKeepWorking) {
    Pressable b = Make("B", {0, 0});
    Count(b);
    engine::Vector2 at = Centre(b);
    w.Advance(1);
    // Scaled time stands still from here on, so the tween, the cool-down and the cross-button
    // window must all run on unscaled time.
    engine::Time::SetTimeScale(0);
    // Repeated because a cool-down that never ended while paused would let the first click through
    // and show only in the second round.
    for (int i = 1; i <= 3; ++i) {
        Down(at);
        w.Advance(0.3f);
        EXPECT_NEAR(Scale(b), 0.9f, 1e-4) << "the feedback plays while paused";
        Up(at);
        EXPECT_EQ(b.clicks, i) << "click " << i;
        w.Advance(0.5f); // past the button's own cool-down and the cross-button window
        EXPECT_TRUE(b.image->raycastTarget);
        EXPECT_NEAR(Scale(b), 1, 1e-4);
    }
}

TEST_F(Buttons, CustomTransformIsTheOneScaled) {
    Pressable b = Make("B", {0, 0});
    auto& inner = w.world.CreateGameObject("Inner");
    inner.transform().SetParent(&b.go->transform());
    inner.AddComponent<engine::ui::RectTransform>();
    b.handle->useCustomTransform = true;
    b.handle->customTransform = engine::Ref<engine::Transform>(&inner.transform());
    engine::Vector2 at = Centre(b);
    w.Advance(1);
    Down(at);
    w.Advance(0.3f);
    EXPECT_NEAR(inner.transform().localScale().x, 0.9f, 1e-4);
    // The inner object is a child, so scaling the button too would shrink it twice on screen; its
    // own local scale would not show that.
    EXPECT_FLOAT_EQ(Scale(b), 1);
}

} // namespace

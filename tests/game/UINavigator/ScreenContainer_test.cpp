// Screens: adoption at the first frame (last child on top, only it entered), push and pop orders,
// back buttons popping the current top, the exit of a covered screen, what a pop uncovers, and a
// container's destruction taking every stacked screen with it.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Screen/Screen.h"
#include "UINavigator/UINavigator/Screen/ScreenContainer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::Screen;
using TesmarGames::Core::UINavigator::ScreenContainer;

namespace {

// Drives a screen stack through its static push and pop calls and checks which screens are on it,
// active and visible. Build loads a scene whose container children become the first entries, and
// it must run before Child, which reads the container Build finds. Tests step frames after Build
// so that adoption can happen, and again before they read results. The Push and Pop helpers wait
// for the operation to complete, while tests that look at the middle of a transition call the
// container directly.
struct Screens : ::testing::Test {
    UINavigatorWorld w{Fixture("catalogue.json")};
    engine::GameObject* container = nullptr;

    // A screen container with child screens (active unless named in `inactive`).
    void Build(std::vector<std::string> children, std::vector<std::string> inactive = {}) {
        w.Canvas();
        engine::Json kids = engine::Json::array();
        for (auto& name : children) {
            bool off = std::find(inactive.begin(), inactive.end(), name) != inactive.end();
            kids.push_back(
                {{"name", name},
                 {"active", !off},
                 {"components",
                  {{{"type", "RectTransform"}}, {{"type", "CanvasGroup"}}, {{"type", "Screen"}}}}});
        }
        w.world.LoadSceneFromJson(
            {{"objects",
              {{{"name", "Screens"},
                {"components",
                 {{{"type", "RectTransform"}, {"sizeDelta", {1920, 1080}}}, {{"type", "ScreenContainer"}}}},
                {"children", kids}}}}},
            "Screens");
        container = w.world.Find("Screens");
    }
    // Bottom of the stack first, so the last name is the top. A dead reference is written as a
    // marker, which fails the comparison instead of being dereferenced.
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (auto& s : ScreenContainer::StackScreen())
            out.push_back(s ? s->gameObject().name : "<dead>");
        return out;
    }
    static float Alpha(Screen* s) { return s->GetComponent<engine::ui::CanvasGroup>()->alpha; }
    // By name among the container's children, active or not.
    Screen* Child(const char* name) {
        // Null when no direct child has the name or when that child has no Screen; tests use this
        // to see that a popped screen is gone.
        for (const auto& c : container->children())
            if (c->name == name) return c->GetComponent<Screen>();
        return nullptr;
    }
    // Gives up after 60 frames, one second of game time, and then returns null rather than asking
    // an unfinished task for its result. Null also comes back for a template that holds no Screen;
    // only the timeout records a failure.
    engine::Ref<Screen> Push(const char* key) {
        auto t = ScreenContainer::Push(key);
        EXPECT_TRUE(w.Until([&] { return t.IsCompleted(); }, 60));
        return t.IsCompleted() ? t.Result() : nullptr;
    }
    void Pop() {
        auto t = ScreenContainer::Pop();
        EXPECT_TRUE(w.Until([&] { return t.IsCompleted(); }, 60));
    }
};

TEST_F(Screens, FirstFrameAdoptsChildScreensAndEntersOnlyTheLast) {
    Build({"A", "B", "C"});
    w.Frames(2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Alpha(Child("C")), 1);
    // Covered screens that were adopted active are hidden by alpha alone and keep their objects
    // active, unlike screens covered by a push.
    EXPECT_EQ(Alpha(Child("A")), 0);
    EXPECT_EQ(Alpha(Child("B")), 0);
}

TEST_F(Screens, PushOntoAnEmptyStackEntersAndIsTheOnlyEntry) {
    Build({});
    w.Frame();
    auto t = ScreenContainer::Push("sc_animated");
    ASSERT_TRUE(w.Until([&] { return w.world.Find("Screens/AnimatedScreen") != nullptr; }, 10));
    // Six frames, still inside the enter transition: the copy is already in the scene but must not
    // be on the stack yet.
    w.Advance(0.1f);
    EXPECT_TRUE(ScreenContainer::StackScreen().empty()) << "on the stack only after its enter transition";
    ASSERT_TRUE(w.Until([&] { return t.IsCompleted(); }, 30));
    EXPECT_EQ(Names(), (std::vector<std::string>{"AnimatedScreen"}));
    EXPECT_FLOAT_EQ(Alpha(t.Result().Get()), 1);
}

TEST_F(Screens, PushDeactivatesTheTopOnceTheNewScreenIsInitialised) {
    Build({"A"});
    w.Frames(2);
    auto t = ScreenContainer::Push("sc_screen");
    ASSERT_TRUE(w.Until([&] { return !Child("A")->gameObject().activeSelf(); }, 10));
    ASSERT_TRUE(w.Until([&] { return t.IsCompleted(); }, 10));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "Screen"}));
    EXPECT_FALSE(Child("A")->gameObject().activeSelf());
    EXPECT_EQ(Alpha(t.Result().Get()), 1);
}

TEST_F(Screens, PopOfTheOnlyScreenDestroysItAndEntersNothing) {
    Build({"A"});
    w.Frames(2);
    Pop();
    // Gives the requested destruction a frame to take effect before Child looks for A.
    w.Frame();
    EXPECT_TRUE(ScreenContainer::StackScreen().empty());
    EXPECT_EQ(Child("A"), nullptr);
}

TEST_F(Screens, PopUncoversAPushedAwayScreenAndEntersItWhileTheTopExits) {
    Build({});
    w.Frame();
    engine::Ref<Screen> first = Push("sc_animated");
    engine::Ref<Screen> second = Push("sc_animated");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->gameObject().activeSelf());
    // Called directly because the Pop helper would wait until both transitions were over, and the
    // overlap is what is checked here.
    auto t = ScreenContainer::Pop();
    w.Frames(2);
    EXPECT_TRUE(first->gameObject().activeSelf()) << "uncovered and entering";
    EXPECT_TRUE(second->gameObject().activeSelf()) << "still running its exit";
    // Strictly between 0 and 1 shows that the enter transition has begun and is still running
    // after two frames.
    EXPECT_GT(Alpha(first.Get()), 0);
    EXPECT_LT(Alpha(first.Get()), 1);
    ASSERT_TRUE(w.Until([&] { return t.IsCompleted(); }, 30));
    w.Frame();
    EXPECT_FALSE(second);
    EXPECT_FLOAT_EQ(Alpha(first.Get()), 1);
    EXPECT_EQ(ScreenContainer::StackScreen().size(), 1u);
}

TEST_F(Screens, PopUncoveringAnAdoptedActiveScreenLeavesItUnentered) {
    Build({"A", "B"});
    w.Frames(2);
    Pop();
    EXPECT_TRUE(Child("A")->gameObject().activeSelf());
    // A was never deactivated, so the pop does not run its enter and the alpha keeps the 0 it got
    // at adoption. The next test differs only in that A starts inactive, and there the alpha ends
    // at 1.
    EXPECT_EQ(Alpha(Child("A")), 0);
}

TEST_F(Screens, PopUncoveringAScreenPlacedInactiveActivatesAndEntersIt) {
    Build({"A", "B"}, {"A"});
    w.Frames(2);
    Pop();
    Screen* a = Child("A");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->gameObject().activeSelf());
    EXPECT_TRUE(a->IsInitalized());
    EXPECT_EQ(Alpha(a), 1);
}

TEST_F(Screens, BackButtonsPopTheCurrentTopWhicheverScreenTheySitOn) {
    Build({});
    w.Frame();
    engine::Ref<Screen> first = Push("sc_screen");
    engine::Ref<Screen> second = Push("sc_screen");
    ASSERT_TRUE(first && second);
    auto* firstBack = first->gameObject().children()[0]->GetComponent<engine::ui::Button>();
    // Raises the event itself instead of calling Press, since the covered screen's object is
    // inactive.
    firstBack->onClick.Invoke(); // the covered screen's back button
    // The button hands back no task to wait for, so the test steps a fixed twelve frames for the
    // pop to finish.
    w.Advance(0.2f);
    EXPECT_FALSE(second);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->gameObject().activeSelf());
    first->gameObject().children()[0]->GetComponent<engine::ui::Button>()->Press();
    w.Advance(0.2f);
    EXPECT_FALSE(first);
    EXPECT_TRUE(ScreenContainer::StackScreen().empty());
}

TEST_F(Screens, PositionedPopExitWithoutTransitionLeavesScaleZeroAlphaOneInactive) {
    Build({"A"});
    w.Frames(2);
    Screen* a = Child("A");
    // Called on the screen and not through the container, so A is not destroyed and its final
    // state can still be read.
    auto t = a->OnPopExit({0, 0}, true);
    w.Frame();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(a->transform().localScale().x, 0);
    EXPECT_EQ(Alpha(a), 1);
    EXPECT_FALSE(a->gameObject().activeSelf());
}

TEST_F(Screens, PushOfATemplateWithoutScreenIsEmptyAndLeavesTheStack) {
    Build({"A"});
    w.Frames(2);
    engine::Ref<Screen> none = Push("ah_spawn");
    EXPECT_FALSE(none);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A"}));
    // The top is deactivated only once a new screen is initialised, so a push that yields no
    // screen must leave A as it was.
    EXPECT_TRUE(Child("A")->gameObject().activeSelf());
}

TEST_F(Screens, DestroyingAContainerDestroysEveryStackedScreen) {
    Build({"A", "B"});
    w.Frame();
    engine::Ref<Screen> pushed = Push("sc_screen");
    ASSERT_EQ(ScreenContainer::StackScreen().size(), 3u);
    // The pushed copy is moved elsewhere: it still goes with the stack.
    pushed->transform().SetParent(&w.Canvas().transform());
    engine::Destroy(container);
    w.Frame();
    // The stack is static and outlives the container, so entries left here would be seen by
    // whatever uses the stack next.
    EXPECT_TRUE(ScreenContainer::StackScreen().empty());
    EXPECT_FALSE(pushed);
}

} // namespace

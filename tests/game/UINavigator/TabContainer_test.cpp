// Tabs: at the first frame only the first tab's object is on and the initial tab is shown (also
// when its toggle was already on); selecting another tab hides the shown one through its hide
// transition before switching it off while the new one is switched on and shown; the toggles
// join the container's group; indices outside the list and an empty list change nothing.
#include "UINavigatorWorld.h"

#include "UINavigator/Common/ToggleCustomize/ToggleGroupPublish.h"
#include "UINavigator/UINavigator/Tab/Tab.h"
#include "UINavigator/UINavigator/Tab/TabContainer.h"

#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::AnimationTransition;
using TesmarGames::Core::UINavigator::Tab;
using TesmarGames::Core::UINavigator::TabContainer;
using TesmarGames::Core::UINavigator::ToggleGroupPublish;

namespace {

// Opens animationTransition to the tests, so that a single tab can be given a hide transition
// while the others stay without one.
class TestTab : public Tab {
public:
    void SetHide(engine::DataRef<AnimationTransition> t) { animationTransition.HideAnimation = std::move(t); }
};

class TestTabs : public TabContainer {
public:
    // Returned by reference, so Make() appends to the container's own list and not to a copy.
    std::vector<engine::Ref<Tab>>& List() { return tabs; }
    int Initial() const { return initTab; }
};

struct Tabs : ::testing::Test {
    // Declared before the pointers below, which only borrow objects that live in this world. Each
    // test gets a new fixture, and so a new world.
    UINavigatorWorld w;
    engine::GameObject* root = nullptr;
    TestTabs* container = nullptr;
    // Entries are not cleared when a tab is destroyed, so a test must not read the entry of a tab
    // it has destroyed.
    std::vector<TestTab*> made;

    // `count` tabs, built before the first frame as a scene builds them; every toggle off unless
    // `onIndex` says which one is on in the scene.
    void Make(int count, int onIndex = -1) {
        root = &w.world.CreateGameObject("Tabs", &w.Canvas().transform());
        root->AddComponent<engine::ui::RectTransform>();
        // Make() never assigns a group to the toggles, so any membership found later was set up by
        // the container.
        root->AddComponent<ToggleGroupPublish>();
        container = &root->AddComponent<TestTabs>();
        for (int i = 0; i < count; ++i) {
            auto& toggleGo = w.world.CreateGameObject("Toggle" + std::to_string(i), &root->transform());
            toggleGo.AddComponent<engine::ui::RectTransform>();
            auto& toggle = toggleGo.AddComponent<engine::ui::Toggle>();
            // With the default onIndex of -1 no index matches and every toggle starts off. Setting
            // the value without notifying means no change event announces a toggle that starts on.
            toggle.SetIsOnWithoutNotify(i == onIndex);
            auto& tabGo = w.world.CreateGameObject("Tab" + std::to_string(i), &root->transform());
            tabGo.AddComponent<engine::ui::RectTransform>().SetSizeDelta({400, 300});
            // Alpha() dereferences this component without a null check, so every tab needs one.
            tabGo.AddComponent<engine::ui::CanvasGroup>();
            auto& tab = tabGo.AddComponent<TestTab>();
            tab.toggleThisTab = engine::Ref<engine::ui::Toggle>(&toggle);
            container->List().emplace_back(&tab);
            made.push_back(&tab);
        }
    }
    static float Alpha(Tab& t) { return t.GetComponent<engine::ui::CanvasGroup>()->alpha; }
    static bool Active(Tab& t) { return t.gameObject().activeSelf(); }
};

TEST_F(Tabs, FirstFrameShowsOnlyTheFirstTab) {
    Make(3);
    w.Frame();
    EXPECT_TRUE(Active(*made[0]));
    EXPECT_FALSE(Active(*made[1]));
    EXPECT_FALSE(Active(*made[2]));
    EXPECT_TRUE(made[0]->toggleThisTab->isOn());
    auto* group = root->GetComponent<ToggleGroupPublish>();
    // Fatal on mismatch, because the loop below indexes the list up to 2.
    ASSERT_EQ(group->ListToggle().size(), 3u) << "every tab toggle joined the group, in order";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(group->ListToggle()[i], made[i]->toggleThisTab.Get());
    // Advance() rounds up to whole frames: 0.2 s at 1/60 s a frame is 12 frames.
    w.Advance(0.2f);
    EXPECT_FLOAT_EQ(Alpha(*made[0]), 1);
    EXPECT_EQ(container->Initial(), 0);
}

TEST_F(Tabs, AnInitialTabWhoseToggleIsAlreadyOnIsShown) {
    Make(2, 0);
    w.Frame();
    w.Advance(0.2f);
    EXPECT_TRUE(Active(*made[0]));
    EXPECT_FLOAT_EQ(Alpha(*made[0]), 1) << "shown although no change event fired";
}

TEST_F(Tabs, SelectingAnotherTabHidesTheShownOneThenSwitchesItOff) {
    Make(2);
    // Only tab 0 gets a hide transition; the last check of this test relies on tab 1 having none.
    made[0]->SetHide(engine::DataRef<AnimationTransition>::Resolve("data/UINavigator/DialogHide"));
    // The wait is taken from the same asset the tab plays, so the timing follows the data.
    const float hide =
        engine::DataRef<AnimationTransition>::Resolve("data/UINavigator/DialogHide")->Duration();
    w.Frame();
    w.Advance(0.2f);
    ASSERT_FLOAT_EQ(Alpha(*made[0]), 1);
    // The next two checks run without a frame in between, so switching on the new tab and turning
    // off the old toggle must happen inside this call.
    container->InitTab(1);
    EXPECT_TRUE(Active(*made[1])) << "the new tab is switched on at once";
    EXPECT_FALSE(made[0]->toggleThisTab->isOn()) << "the group took the old toggle off";
    // Two frames are about 0.033 s, which has to stay shorter than the hide duration for the next
    // check to hold.
    w.Frames(2);
    EXPECT_TRUE(Active(*made[0])) << "still hiding";
    w.Advance(hide + 0.1f);
    EXPECT_FALSE(Active(*made[0])) << "switched off after its hide transition";
    EXPECT_NEAR(Alpha(*made[0]), 0, 1e-4);
    EXPECT_FLOAT_EQ(Alpha(*made[1]), 1);
    container->InitTab(0); // and back
    w.Advance(hide + 0.3f);
    EXPECT_TRUE(Active(*made[0]));
    EXPECT_FLOAT_EQ(Alpha(*made[0]), 1);
    EXPECT_FALSE(Active(*made[1])) << "no hide transition: switched off after the initialisation wait";
}

TEST_F(Tabs, IndicesOutsideTheListAndAnEmptyListChangeNothing) {
    Make(2);
    w.Frame();
    // With two tabs the valid indices are 0 and 1, so these calls try one beyond each end.
    container->InitTab(5);
    container->InitTab(-1);
    w.Advance(0.2f);
    EXPECT_TRUE(Active(*made[0]));
    EXPECT_FALSE(Active(*made[1]));
    made.clear();
    auto& emptyGo = w.world.CreateGameObject("Empty", &w.Canvas().transform());
    emptyGo.AddComponent<engine::ui::RectTransform>();
    // This container has neither tabs nor a ToggleGroupPublish beside it, so its first frame must
    // cope with both being absent.
    auto& empty = emptyGo.AddComponent<TestTabs>();
    w.Frame();
    empty.InitTab(0);
    EXPECT_EQ(empty.Initial(), 0);
}

TEST_F(Tabs, ADestroyedTabIsSkipped) {
    Make(3);
    w.Frame();
    engine::Destroy(&made[1]->gameObject());
    w.Frame();
    // Selects the destroyed entry first. The next call still has to reach made[2] through index 2,
    // so the dead entry must keep its place: if the list closed up, index 2 would fall outside it.
    container->InitTab(1);
    container->InitTab(2);
    w.Advance(0.3f);
    EXPECT_TRUE(Active(*made[2]));
    EXPECT_FLOAT_EQ(Alpha(*made[2]), 1);
    EXPECT_FALSE(Active(*made[0]));
}

} // namespace

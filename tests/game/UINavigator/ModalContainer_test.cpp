// Modals: Show completes with the stacked modal before it is visible; Pop closes the newest; the
// shared overlay stays while any modal is open and goes once none is (also after a Pop with
// nothing open); dead entries are dropped; a customised modal shows only 2000 ms of game time
// after its set-up call; a template without a Modal is released and ends with an empty handle.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Popup/Modal/Modal.h"
#include "UINavigator/UINavigator/Popup/Modal/ModalContainer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::Modal;
using TesmarGames::Core::UINavigator::ModalContainer;
using TesmarGames::Core::UINavigator::ModalCustomize;

namespace {

struct Modals : ::testing::Test {
    UINavigatorWorld w;
    engine::GameObject* container = nullptr;

    // The order matters: the stack is emptied first, and the overlay handle is checked only after
    // the container exists, since creating the container is what sets it. A failed ASSERT here
    // keeps the test body from running without an overlay.
    void SetUp() override {
        ModalContainer::stackModal.clear(); // the stack is class-wide: start each case empty
        auto tpl = engine::Addressables::ResolveTemplate("prefab_modal_container");
        ASSERT_TRUE(tpl);
        container = engine::Instantiate(*tpl, &w.Canvas().transform());
        ASSERT_TRUE(ModalContainer::s_modalBlockOverlay);
    }
    // Reads the static handle on every call, so it is valid only while a container with its
    // overlay exists.
    engine::GameObject& Overlay() { return ModalContainer::s_modalBlockOverlay->gameObject(); }
    // Runs frames until Show is complete, which means that the modal is stacked but not yet
    // visible. After a time-out it returns an empty handle instead of reading the result of an
    // unfinished task. Call Settle before checking the final alpha.
    engine::Ref<Modal> Open(const char* title = "") {
        auto t = ModalContainer::Show("prefab_modal", title);
        EXPECT_TRUE(w.Until([&] { return t.IsCompleted(); }, 20));
        return t.IsCompleted() ? t.Result() : nullptr;
    }
    static float Alpha(const engine::Ref<Modal>& m) {
        return m->GetComponent<engine::ui::CanvasGroup>()->alpha;
    }
    // Long enough for a show or hide transition, including the frames of waiting before it, to
    // reach its end.
    void Settle() { w.Advance(0.6f); }
};

TEST_F(Modals, ShowCompletesOnTheStackBeforeTheModalIsVisible) {
    auto t = ModalContainer::Show("prefab_modal");
    // No frame has run since the call, so the overlay is switched on inside Show itself, before
    // the template has become a modal.
    EXPECT_TRUE(Overlay().activeSelf()) << "the overlay comes first";
    ASSERT_TRUE(w.Until([&] { return t.IsCompleted(); }, 20));
    engine::Ref<Modal> m = t.Result();
    ASSERT_TRUE(m);
    ASSERT_EQ(ModalContainer::stackModal.size(), 1u);
    EXPECT_EQ(ModalContainer::stackModal.back(), m);
    EXPECT_EQ(Alpha(m), 0);
    w.Frame();
    EXPECT_EQ(Alpha(m), 0) << "a frame's wait, then the initialisation wait";
    Settle();
    EXPECT_FLOAT_EQ(Alpha(m), 1);
    EXPECT_EQ(m->titleTxt->TextOrEmpty(), "Notice") << "an empty title keeps the template's";
}

TEST_F(Modals, TitleIsSetWhenGiven) {
    engine::Ref<Modal> m = Open("Weapons");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->titleTxt->TextOrEmpty(), "Weapons");
}

// The handles turn false once their objects are destroyed, which is how the test sees that a
// closed modal was released and not just hidden. With one entry left on the stack the overlay must
// stay; only the second close may switch it off.
TEST_F(Modals, CloseButtonOfTheUpperClosesItAndTheOverlayStaysForTheLower) {
    engine::Ref<Modal> lower = Open("one");
    engine::Ref<Modal> upper = Open("two");
    ASSERT_TRUE(lower && upper);
    Settle();
    upper->closeBtn->Press();
    Settle();
    EXPECT_FALSE(upper) << "released";
    ASSERT_EQ(ModalContainer::stackModal.size(), 1u);
    EXPECT_EQ(ModalContainer::stackModal.back(), lower);
    EXPECT_FLOAT_EQ(Alpha(lower), 1);
    EXPECT_TRUE(Overlay().activeSelf());
    lower->closeBtn->Press();
    Settle();
    EXPECT_FALSE(lower);
    EXPECT_FALSE(Overlay().activeSelf());
    EXPECT_EQ(ModalContainer::OpenModals(), 0);
}

TEST_F(Modals, TwoPopsCloseBothNewestFirst) {
    engine::Ref<Modal> a = Open("a");
    engine::Ref<Modal> b = Open("b");
    Settle();
    // Both calls come before any frame runs, so each has to claim its own entry. If the second
    // took the same modal as the first, one of the two would stay open.
    auto p1 = ModalContainer::Pop();
    auto p2 = ModalContainer::Pop();
    w.Frame();
    // The stack is already empty one frame later, while the hide transitions are still due to
    // finish. An empty stack therefore does not mean that the modals are gone.
    EXPECT_TRUE(ModalContainer::stackModal.empty());
    Settle();
    EXPECT_TRUE(p1.IsCompleted() && p2.IsCompleted());
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(Overlay().activeSelf());
}

TEST_F(Modals, PopWithNothingOpenFadesTheOverlayOutAndSwitchesItOff) {
    // Set by hand, since no modal was opened: the overlay has to start visible for the fade and
    // the switch-off to prove anything.
    Overlay().SetActive(true);
    ModalContainer::s_modalBlockOverlay->alpha = 1;
    auto p = ModalContainer::Pop();
    Settle();
    EXPECT_TRUE(p.IsCompleted());
    EXPECT_EQ(ModalContainer::s_modalBlockOverlay->alpha, 0);
    EXPECT_FALSE(Overlay().activeSelf());
}

TEST_F(Modals, EntriesOfModalsDestroyedElsewhereAreDropped) {
    engine::Ref<Modal> a = Open("a");
    engine::Ref<Modal> b = Open("b");
    Settle();
    // Destroys the newest modal without going through Pop, so its entry on the stack is left with
    // an empty handle. The single Pop below has to pass over it and close a.
    engine::Destroy(&b->gameObject());
    w.Frame();
    auto p = ModalContainer::Pop();
    Settle();
    EXPECT_FALSE(a) << "the pop closed the newest live modal";
    EXPECT_TRUE(ModalContainer::stackModal.empty());
}

TEST_F(Modals, TemplateWithoutModalIsReleasedAndTheOverlayLetGo) {
    engine::LogCapture log;
    // The key resolves to a real template, so loading and copying succeed and only the search for
    // a Modal fails. Show still completes, with an empty result, so callers have to test the
    // handle.
    auto t = ModalContainer::Show("prefab_block_overlay");
    ASSERT_TRUE(w.Until([&] { return t.IsCompleted(); }, 20));
    EXPECT_FALSE(t.Result());
    EXPECT_EQ(log.Count(engine::LogType::Error, "has no Modal"), 1);
    Settle();
    EXPECT_TRUE(ModalContainer::stackModal.empty());
    EXPECT_FALSE(Overlay().activeSelf());
    // The failed copy would be a second child of the container, so a count of one shows that it
    // was destroyed.
    EXPECT_EQ(container->children().size(), 1u) << "only the overlay is left";
}

// ---- customised modals -----------------------------------------------------------------------------

struct CustomModals : ::testing::Test {
    UINavigatorWorld w{Fixture("catalogue.json")};

    void SetUp() override {
        ModalContainer::stackModal.clear();
        w.Canvas();
        // The container comes from scene data here and names its overlay by a catalogue key, in
        // contrast to the Modals fixture, which copies a container template.
        w.world.LoadSceneFromJson(
            {{"objects",
              {{{"name", "Modals"},
                {"components",
                 {{{"type", "RectTransform"}},
                  {{"type", "ModalContainer"}, {"modalBlockOverlay", "mc_overlay"}}}}}}}},
            "Custom");
    }
    // Works like Open in Modals but casts the result to ModalCustomize, whose set-up call and
    // isSetAsync flag these tests need.
    engine::Ref<ModalCustomize> Open() {
        auto t = ModalContainer::Show("mc_custom");
        EXPECT_TRUE(w.Until([&] { return t.IsCompleted(); }, 20));
        return t.IsCompleted() ? t.Result().As<ModalCustomize>() : nullptr;
    }
    static float Alpha(const engine::Ref<ModalCustomize>& m) {
        return m->GetComponent<engine::ui::CanvasGroup>()->alpha;
    }
};

TEST_F(CustomModals, NeverShowsWithoutItsSetUp) {
    auto m = Open();
    ASSERT_TRUE(m);
    // Longer than the two seconds that the set-up takes, so a countdown that started without
    // SetUpAsync would be noticed.
    w.Advance(3);
    EXPECT_FALSE(m->IsInitalized());
    EXPECT_EQ(Alpha(m), 0);
}

TEST_F(CustomModals, ShowsTwoSecondsOfGameTimeAfterItsSetUp) {
    auto m = Open();
    ASSERT_TRUE(m);
    m->SetUpAsync("unused");
    // Just short of the limit; the next step brings the total to 2.05 s. The two checks together
    // place the end of the wait between 1.95 s and 2.05 s.
    w.Advance(1.95f);
    EXPECT_FALSE(m->isSetAsync);
    EXPECT_EQ(Alpha(m), 0);
    w.Advance(0.1f);
    EXPECT_TRUE(m->isSetAsync);
    // The flag alone does not show the modal: its pending show tests the initialisation once per
    // frame, so it needs these frames to get through.
    w.Frames(2);
    EXPECT_TRUE(m->IsInitalized());
    EXPECT_FLOAT_EQ(Alpha(m), 1);
}

TEST_F(CustomModals, SetUpStandsStillWhileTheTimeScaleIsZero) {
    auto m = Open();
    ASSERT_TRUE(m);
    // Set before SetUpAsync, so the wait starts with game time already standing still, and the 3 s
    // that follow add nothing to it.
    engine::Time::SetTimeScale(0);
    m->SetUpAsync("");
    w.Advance(3);
    EXPECT_FALSE(m->isSetAsync);
    engine::Time::SetTimeScale(1);
    // The full two seconds have to pass again from here. The scale was put back to 1 first, since
    // the wait would otherwise never end.
    w.Advance(2.1f);
    EXPECT_TRUE(m->isSetAsync);
}

} // namespace

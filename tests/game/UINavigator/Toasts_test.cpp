// Toasts and tooltips: show times (truncated to whole milliseconds, NaN and negative as 0), one
// toast at a time (dropped during the show, replaced during the wait, each released once), many
// at once under their own container, tooltip placement by side, closing on any primary press,
// waiting requests served in order, and one release however many presses a frame holds.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Toast/MonoToast.h"
#include "UINavigator/UINavigator/Tooltip/TooltipContainer.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::MonoToast;
using TesmarGames::Core::UINavigator::OverloadToastContainer;
using TesmarGames::Core::UINavigator::Toast;
using TesmarGames::Core::UINavigator::Tooltip;
using TesmarGames::Core::UINavigator::TooltipContainer;
using TesmarGames::Core::UINavigator::TooltipPosition;

namespace {

// Checks how long toasts and tooltips stay up, where they are placed and what happens when
// requests overlap. Time conversion and placement are tested as plain functions; the rest runs in
// a stepped world where requests return tasks that move on as frames pass. The toast fixture
// builds one scene with a screen container, a holder for the toast and tooltip components and a
// spare parent, and the tooltip fixture adds a target to it. Toasts are looked up under their
// parent and tooltips under their target, in both cases skipping objects already on their way out.
TEST(ToastTimes, TruncatedToWholeMillisecondsAndNeverNegative) {
    EXPECT_EQ(MonoToast::ShowMilliseconds(1.2345f), 1234);
    EXPECT_EQ(MonoToast::ShowMilliseconds(2), 2000);
    EXPECT_EQ(MonoToast::ShowMilliseconds(0.0009f), 0);
    EXPECT_EQ(MonoToast::ShowMilliseconds(-1), 0);
    EXPECT_EQ(MonoToast::ShowMilliseconds(std::numeric_limits<float>::quiet_NaN()), 0);
    // Converting infinity or NaN to an integer is undefined in C++, so both need handling before
    // the cast. Infinity has to become a very long finite time, here more than 1,000,000,000 ms,
    // or over eleven days.
    EXPECT_GT(MonoToast::ShowMilliseconds(std::numeric_limits<float>::infinity()), 1000000000);
}

struct Toasts : ::testing::Test {
    UINavigatorWorld w{Fixture("catalogue.json")};
    engine::GameObject* holder = nullptr;
    engine::GameObject* elsewhere = nullptr;

    void SetUp() override {
        // The current toast is static and carries over from one test to the next. It is cleared
        // before any request, because a leftover could make the first one count as a second toast.
        MonoToast::_currentToast.Reset();
        w.Canvas();
        // Toasts requested without a parent appear under the screen container, so one must exist
        // even though no screen is pushed here.
        w.world.LoadSceneFromJson(
            {{"objects",
              {{{"name", "Screens"},
                {"components", {{{"type", "RectTransform"}}, {{"type", "ScreenContainer"}}}}},
               {{"name", "Toasts"},
                {"components",
                 {{{"type", "RectTransform"}},
                  {{"type", "OverloadToastContainer"}},
                  {{"type", "MonoToast"}},
                  {{"type", "TooltipContainer"}}}}},
               {{"name", "Elsewhere"}, {"components", {{{"type", "RectTransform"}}}}}}}},
            "Toasts");
        holder = w.world.Find("Toasts");
        elsewhere = w.world.Find("Elsewhere");
    }
    // Objects whose destruction has been requested can still be listed as children, so they are
    // filtered out. The path must exist, as the result of Find is used unchecked.
    std::vector<Toast*> ToastsUnder(const char* path) {
        std::vector<Toast*> out;
        for (const auto& c : w.world.Find(path)->children())
            if (auto* t = c->GetComponent<Toast>(); t && !c->IsDestroyRequested()) out.push_back(t);
        return out;
    }
    static float Alpha(engine::Component& c) { return c.GetComponent<engine::ui::CanvasGroup>()->alpha; }
};

TEST_F(Toasts, HidesTheTruncatedShowTimeAfterTheShowEnded) {
    auto t = MonoToast::ShowToast("tt_plain", "hello", 1.2345f);
    // Full alpha marks the end of the show. The wait is counted from there, so the clock is read
    // only after this.
    ASSERT_TRUE(w.Until(
        [&] { return !ToastsUnder("Screens").empty() && Alpha(*ToastsUnder("Screens")[0]) == 1; }, 20));
    const double shownAt = engine::Time::time();
    engine::Ref<Toast> toast(ToastsUnder("Screens")[0]);
    EXPECT_EQ(toast->contentTxt->TextOrEmpty(), "hello");
    // 72 frames, or 1.2 s, which is just short of the 1.234 s wait.
    w.Advance(1.2f);
    EXPECT_TRUE(toast) << "still waiting out its time";
    ASSERT_TRUE(w.Until([&] { return !toast; }, 200));
    // The wait ends at 1.234 s (in the first frame past it); the hide then takes its own pass.
    const double gone = engine::Time::time() - shownAt;
    // At 60 frames a second the first frame past 1.234 s is the 75th, at 1.25 s. The upper bound
    // of about 1.268 s leaves room for one more frame, the 76th at about 1.267 s, in which the
    // toast goes.
    EXPECT_GE(gone, 1.234);
    EXPECT_LE(gone, 1.234 + 2 * DT + 1e-3);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(Toasts, NegativeOrNaNShowTimeHidesAtOnce) {
    for (float bad : {-3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        auto t = MonoToast::ShowToast("tt_plain", "x", bad);
        ASSERT_TRUE(w.Until([&] { return t.IsCompleted(); }, 10));
        // Completed also covers cancelled and faulted tasks, so the status is checked to show that
        // a bad time is a normal, very short toast.
        EXPECT_EQ(t.Status(), engine::TaskStatus::Succeeded);
        w.Frame();
        EXPECT_TRUE(ToastsUnder("Screens").empty());
    }
}

TEST_F(Toasts, ARequestDuringTheShowIsDroppedOneDuringTheWaitReplaces) {
    auto first = MonoToast::ShowToast("tt_sliding", "first", 2);
    // The reference is set once the copy has loaded and its show has begun. Before that a new
    // request would not be dropped, as the test of copies loading together shows.
    ASSERT_TRUE(w.Until([&] { return static_cast<bool>(MonoToast::_currentToast); }, 10));
    engine::Ref<Toast> a = MonoToast::_currentToast;
    auto dropped = MonoToast::ShowToast("tt_sliding", "dropped", 2);
    EXPECT_TRUE(dropped.IsCompleted()) << "the first is still in its show";
    // Half a second takes the first toast past its show and into its two-second wait, the stage in
    // which a new request replaces it.
    w.Advance(0.5f);
    ASSERT_EQ(ToastsUnder("Screens").size(), 1u);
    engine::LogCapture log;
    auto second = MonoToast::ShowToast("tt_sliding", "second", 2);
    w.Advance(0.5f);
    EXPECT_FALSE(a) << "hidden and released at once";
    // The replaced request ends as cancelled, so its caller can tell it from one that ran its full
    // time.
    EXPECT_EQ(first.Status(), engine::TaskStatus::Canceled);
    ASSERT_EQ(ToastsUnder("Screens").size(), 1u);
    EXPECT_EQ(MonoToast::_currentToast.Get(), ToastsUnder("Screens")[0]);
    w.Advance(3);
    EXPECT_TRUE(second.IsCompleted());
    EXPECT_TRUE(ToastsUnder("Screens").empty());
    EXPECT_EQ(log.Errors(), 0) << "no toast released twice";
}

TEST_F(Toasts, RequestsWhoseCopiesLoadTogetherKeepOnlyTheLatest) {
    // No frame runs between the two calls, so neither has a current toast to be dropped against.
    // Both copies load, and the later one has to displace the earlier.
    auto a = MonoToast::ShowToast("tt_plain", "a", 5);
    auto b = MonoToast::ShowToast("tt_plain", "b", 5);
    w.Advance(0.3f);
    auto shown = ToastsUnder("Screens");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->contentTxt->TextOrEmpty(), "b");
}

TEST_F(Toasts, GivenParentIsUsedAndWithoutScreenContainerTheRequestFails) {
    auto t = MonoToast::ShowToast("tt_plain", "here", 0.1f,
                                  engine::Ref<engine::Transform>(&elsewhere->transform()));
    w.Frames(3);
    EXPECT_EQ(ToastsUnder("Elsewhere").size(), 1u);
    // Lets the 0.1 s toast finish first; otherwise the next request could be dropped or replace it
    // instead of failing for want of a container.
    w.Advance(0.5f);
    engine::Destroy(w.world.Find("Screens"));
    w.Frame();
    engine::LogCapture log;
    auto failing = MonoToast::ShowToast("tt_plain", "nowhere", 1);
    ASSERT_TRUE(w.Until([&] { return failing.IsCompleted(); }, 5));
    EXPECT_EQ(failing.Status(), engine::TaskStatus::Faulted);
    EXPECT_EQ(log.Count(engine::LogType::Error, "no screen container"), 1);
}

TEST_F(Toasts, OverloadShowsManyAtOnceUnderItselfWhateverTheParent) {
    auto* many = holder->GetComponent<OverloadToastContainer>();
    // The parent passed here is ignored: both toasts must turn up under the holder and none under
    // the other object.
    auto a = many->ShowToast("tt_plain", "a", 1, engine::Ref<engine::Transform>(&elsewhere->transform()));
    auto b = many->ShowToast("tt_plain", "b", 1);
    w.Frames(3);
    EXPECT_EQ(ToastsUnder("Toasts").size(), 2u);
    EXPECT_TRUE(ToastsUnder("Elsewhere").empty());
    w.Advance(1.2f);
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted());
    EXPECT_TRUE(ToastsUnder("Toasts").empty());
}

// ---- tooltips ------------------------------------------------------------------------------------

struct TooltipCase {
    TooltipPosition side;
    // Expected offset of the tooltip from the target, with positive y upwards.
    float x, y;
};

TEST(TooltipPlacement, BesideATwoHundredByHundredTarget) {
    const engine::Vector2 target{200, 100}, tip{80, 40};
    for (TooltipCase c :
         {TooltipCase{TooltipPosition::TOP, 0, 70}, TooltipCase{TooltipPosition::BOTTOM, 0, -70},
          TooltipCase{TooltipPosition::LEFT, -140, 0}, TooltipCase{TooltipPosition::RIGHT, 140, 0},
          TooltipCase{TooltipPosition::TOPLEFT, -140, 70}, TooltipCase{TooltipPosition::TOPRIGHT, 140, 70},
          TooltipCase{TooltipPosition::BOTTOMLEFT, -140, -70},
          TooltipCase{TooltipPosition::BOTTOMRIGHT, 140, -70},
          TooltipCase{static_cast<TooltipPosition>(42), 0, 0}}) {
        // Along each axis the offset is half the target plus half the tooltip, so their edges
        // touch: 200/2 + 80/2 = 140 across and 100/2 + 40/2 = 70 up or down. Corner sides use
        // both. A value outside the enum falls back to no offset.
        engine::Vector2 at = TooltipContainer::PlaceBeside(c.side, target, tip);
        EXPECT_FLOAT_EQ(at.x, c.x) << static_cast<int>(c.side);
        EXPECT_FLOAT_EQ(at.y, c.y) << static_cast<int>(c.side);
    }
}

struct Tooltips : Toasts {
    engine::ui::RectTransform* target = nullptr;
    void SetUp() override {
        // The base set-up comes first because it makes the canvas and loads the scene that the
        // tooltip container lives in.
        Toasts::SetUp();
        auto& go = w.world.CreateGameObject("Target", &w.Canvas().transform());
        target = &go.AddComponent<engine::ui::RectTransform>();
        // The same size as in the placement test, so the same offsets of 140 and 70 are expected
        // from a live tooltip.
        target->SetSizeDelta({200, 100});
    }
    Tooltip* Shown() {
        for (const auto& c : target->gameObject().children())
            if (auto* t = c->GetComponent<Tooltip>(); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    // Only queues a press and its release; nothing reacts until the caller steps a frame. Several
    // calls without a step therefore land in the same frame.
    void Press() {
        engine::PointerEvent e;
        e.type = engine::PointerEventType::Down;
        e.position = {5, 5};
        engine::Input::Inject(e);
        e.type = engine::PointerEventType::Up;
        engine::Input::Inject(e);
    }
};

TEST_F(Tooltips, BottomLeftGoesToItsPlaceAndAnyPressClosesIt) {
    auto t =
        TooltipContainer::Show("tt_tooltip", "range 12 km", engine::Ref<engine::ui::RectTransform>(target),
                               TooltipPosition::BOTTOMLEFT);
    w.Advance(0.4f);
    Tooltip* tip = Shown();
    ASSERT_TRUE(tip);
    EXPECT_FLOAT_EQ(tip->transform().localPosition().x, -140);
    EXPECT_FLOAT_EQ(tip->transform().localPosition().y, -70);
    EXPECT_EQ(tip->contentTxt->TextOrEmpty(), "range 12 km");
    EXPECT_FLOAT_EQ(Alpha(*tip), 1);
    // The task stays open for as long as the tooltip does, and only the press ends it.
    EXPECT_FALSE(t.IsCompleted());
    Press();
    w.Advance(0.3f);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(t.IsCompleted());
}

TEST_F(Tooltips, WaitingRequestsAreServedInOrderOneAtATime) {
    std::vector<std::string> shownOrder;
    auto a = TooltipContainer::Show("tt_tooltip", "a", engine::Ref<engine::ui::RectTransform>(target),
                                    TooltipPosition::TOP);
    auto b = TooltipContainer::Show("tt_tooltip", "b", engine::Ref<engine::ui::RectTransform>(target),
                                    TooltipPosition::TOP);
    auto c = TooltipContainer::Show("tt_tooltip", "c", engine::Ref<engine::ui::RectTransform>(target),
                                    TooltipPosition::TOP);
    for (int round = 0; round < 3; ++round) {
        // Long enough for the previous tooltip to close after its press and for the next one in
        // the queue to load and show.
        w.Advance(0.4f);
        int open = 0;
        for (const auto& ch : target->gameObject().children())
            if (!ch->IsDestroyRequested()) ++open;
        // Counts every live child, not just tooltips, so a second copy loaded too early would show
        // up here as well.
        EXPECT_EQ(open, 1) << "round " << round;
        if (Tooltip* tip = Shown()) shownOrder.push_back(tip->contentTxt->TextOrEmpty());
        Press();
    }
    // The third press is still queued when the loop ends and needs these frames to close the last
    // tooltip.
    w.Advance(0.4f);
    EXPECT_EQ(shownOrder, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted() && c.IsCompleted());
}

TEST_F(Tooltips, SeveralPressesInOneFrameReleaseTheTooltipOnce) {
    engine::LogCapture log;
    auto t = TooltipContainer::Show("tt_tooltip", "x", engine::Ref<engine::ui::RectTransform>(target),
                                    TooltipPosition::RIGHT);
    w.Advance(0.4f);
    ASSERT_TRUE(Shown());
    Press();
    Press();
    Press();
    w.Advance(0.4f);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(log.Errors(), 0);
    // The subscription ended with the request: a later press starts nothing.
    Press();
    w.Advance(0.2f);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(Tooltips, TemplateWithoutTooltipIsReleasedAndTheNextRequestGoesOn) {
    engine::LogCapture log;
    // This template is a toast and has no Tooltip, so its copy has to be released and its task
    // completed, or the request behind it would wait for ever.
    auto bad = TooltipContainer::Show("tt_plain", "x", engine::Ref<engine::ui::RectTransform>(target),
                                      TooltipPosition::TOP);
    auto good = TooltipContainer::Show("tt_tooltip", "y", engine::Ref<engine::ui::RectTransform>(target),
                                       TooltipPosition::TOP);
    w.Advance(0.5f);
    EXPECT_TRUE(bad.IsCompleted());
    EXPECT_EQ(log.Count(engine::LogType::Error, "has no Tooltip"), 1);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Shown()->contentTxt->TextOrEmpty(), "y");
    // Counts children without filtering out those being destroyed, so it also proves that the
    // rejected copy has really left the target.
    EXPECT_EQ(target->gameObject().children().size(), 1u);
}

} // namespace

// Views: hidden and initialising at creation; every show and hide waits for the initialisation,
// tested once per frame and first in the next one; what each operation does without a transition;
// a view destroyed during a wait ends it as cancelled; a copy made by SpawnGO can be shown at once.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Master/EView.h"
#include "UINavigator/UINavigator/Master/UIContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::AnimationTransition;
using TesmarGames::Core::UINavigator::EView;
using TesmarGames::Core::UINavigator::UIContainer;

namespace {

// A view whose set-up finishes only when the test says so.
class SlowView : public EView {
public:
    // Resolved by the test. Until then Initialize stays suspended, IsInitalized is false, and any
    // OnShow or OnHide keeps waiting.
    engine::CompletionSource<void> ready;
    // Gives the tests access to the protected transition data. It has to be called before OnShow
    // for the transition to be used.
    void SetShow(engine::DataRef<AnimationTransition> t) { animationTransition.ShowAnimation = std::move(t); }

protected:
    // The base set-up runs only after ready is resolved. It continues inside TrySetResult, so
    // IsInitalized is already true when that call returns, without a frame in between.
    engine::Task<void> Initialize() override {
        co_await ready.GetTask();
        co_await EView::Initialize();
    }
};

// Makes SpawnGO callable from the tests, which do not derive from UIContainer themselves.
class TestContainer : public UIContainer {
public:
    using UIContainer::SpawnGO;
};

// A coroutine, so parent is taken by value: the copy lives in its frame across the waits, where a
// reference to a temporary would dangle. The object behind out has to outlive the task.
engine::Task<void> SpawnAndShow(engine::Ref<engine::Transform> parent, engine::Ref<engine::GameObject>* out) {
    *out = co_await TestContainer::SpawnGO("ah_view", parent);
    // Runs in the same continuation that received the copy, with no frame in between. This is what
    // shows that a spawned view accepts a show request right away.
    co_await (*out)->GetComponent<EView>()->OnShow();
}

struct Views : ::testing::Test {
    UINavigatorWorld w;

    // The view component is added last, since it looks for its CanvasGroup on creation and logs an
    // error without one. The place (10, 20) and the scale 0.3 differ from any resting value, so a
    // later change or an unwanted move can be seen.
    template <class V = EView>
    V& MakeView(engine::Vector3 at = {10, 20, 0}, engine::Vector3 scale = {0.3f, 0.3f, 1}) {
        auto& go = w.world.CreateGameObject("View", &w.Canvas().transform());
        go.AddComponent<engine::ui::RectTransform>().SetSizeDelta({200, 100});
        go.AddComponent<engine::ui::CanvasGroup>();
        go.transform().SetLocalPosition(at);
        go.transform().SetLocalScale(scale);
        return go.AddComponent<V>();
    }
    static float Alpha(EView& v) { return v.GetComponent<engine::ui::CanvasGroup>()->alpha; }
    static engine::Vector3 Scale(EView& v) { return v.transform().localScale(); }
    static engine::Vector3 Position(EView& v) { return v.transform().localPosition(); }
};

TEST_F(Views, CreatedHiddenAndInitialisedByTheEndOfCreation) {
    EView& v = MakeView();
    EXPECT_EQ(Alpha(v), 0);
    EXPECT_TRUE(v.IsInitalized());
    SlowView& slow = MakeView<SlowView>();
    EXPECT_FALSE(slow.IsInitalized());
    // No frame runs before the next check: the rest of the initialisation has to finish within
    // this call.
    slow.ready.TrySetResult();
    EXPECT_TRUE(slow.IsInitalized());
}

TEST_F(Views, ViewWithoutAlphaGroupGetsOneAndAnError) {
    // Has to exist before the view is added, because the error is logged during creation.
    engine::LogCapture log;
    auto& go = w.world.CreateGameObject("Bare", &w.Canvas().transform());
    go.AddComponent<engine::ui::RectTransform>();
    go.AddComponent<EView>();
    auto* group = go.GetComponent<engine::ui::CanvasGroup>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(log.Count(engine::LogType::Error, "no CanvasGroup"), 1);
}

TEST_F(Views, ShowWithoutTransitionSnapsOnePassAfterTheRequest) {
    EView& v = MakeView();
    // The view is already initialised, yet the task is not complete on return: the wait is first
    // tested in the next frame. Callers cannot rely on a view being visible straight after OnShow.
    auto show = v.OnShow();
    EXPECT_FALSE(show.IsCompleted());
    EXPECT_EQ(Alpha(v), 0) << "an initialised view also waits for the next pass";
    w.Frame();
    EXPECT_TRUE(show.IsCompleted());
    EXPECT_EQ(Alpha(v), 1);
    EXPECT_EQ(Scale(v).x, 1);
    EXPECT_EQ(Scale(v).y, 1);
    EXPECT_EQ(Position(v).x, 10);
    EXPECT_EQ(Position(v).y, 20);
}

struct NoTransitionCase {
    const char* name;
    bool show;
    bool positioned;
    float alpha; // expected afterwards, from alpha 0.5 and scale 0.3
    float scale;
};

// Views already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class WithoutTransitions : public Views, public ::testing::WithParamInterface<NoTransitionCase> {};

TEST_P(WithoutTransitions, LeaveTheViewAsTheyShould) {
    const NoTransitionCase& c = GetParam();
    EView& v = MakeView();
    // Neither 0 nor 1, so the three results can be told apart: snapped to visible, snapped to
    // hidden, or left alone.
    v.GetComponent<engine::ui::CanvasGroup>()->alpha = 0.5f;
    // The position (500, 500) is far from the view's (10, 20), so x = 10 afterwards shows that the
    // argument was not applied.
    engine::Task<void> t = c.show ? (c.positioned ? v.OnShow({500, 500}, true) : v.OnShow())
                                  : (c.positioned ? v.OnHide({500, 500}, true) : v.OnHide());
    w.Frame();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(Alpha(v), c.alpha);
    EXPECT_FLOAT_EQ(Scale(v).x, c.scale);
    EXPECT_EQ(Position(v).x, 10) << "no operation moves a view without a transition";
    EXPECT_TRUE(v.gameObject().activeSelf());
}

// A plain hide without a transition changes nothing, so alpha 0.5 and scale 0.3 remain. The
// positioned hide ends with scale 0 but alpha 1: that view is invisible through its size, and code
// that judges visibility by alpha alone would get it wrong.
INSTANTIATE_TEST_SUITE_P(Operations, WithoutTransitions,
                         ::testing::Values(NoTransitionCase{"show", true, false, 1, 1},
                                           NoTransitionCase{"show_at", true, true, 1, 1},
                                           NoTransitionCase{"hide", false, false, 0.5f, 0.3f},
                                           NoTransitionCase{"hide_at", false, true, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Views, ShowWaitsForAnInitialisationThatEndsLater) {
    SlowView& v = MakeView<SlowView>();
    auto show = v.OnShow();
    w.Frames(5);
    EXPECT_FALSE(show.IsCompleted());
    EXPECT_EQ(Alpha(v), 0);
    // This completes the initialisation at once but not the show, which notices it only at its
    // next test, one frame later.
    v.ready.TrySetResult();
    EXPECT_FALSE(show.IsCompleted()) << "tested once per frame, not at once";
    w.Frame();
    EXPECT_TRUE(show.IsCompleted());
    EXPECT_EQ(Alpha(v), 1);
}

TEST_F(Views, ShowTransitionStartsOnePassLaterAndEndsWithIt) {
    SlowView& v = MakeView<SlowView>();
    // Resolved straight away, because the slow set-up plays no part here; SlowView is used only
    // for its SetShow.
    v.ready.TrySetResult();
    v.SetShow(engine::DataRef<AnimationTransition>::Resolve("data/UINavigator/DialogShow"));
    // Read from the transition data, so the test still fits when the timing there is changed. The
    // frame before Advance passes the initialisation wait, after which one full duration has to be
    // enough.
    const float duration =
        engine::DataRef<AnimationTransition>::Resolve("data/UINavigator/DialogShow")->Duration();
    auto show = v.OnShow();
    EXPECT_EQ(Scale(v).x, 0.3f) << "nothing starts in the frame of the request";
    w.Frame();
    EXPECT_FALSE(show.IsCompleted());
    EXPECT_LT(Scale(v).x, 1);
    w.Advance(duration);
    EXPECT_TRUE(show.IsCompleted());
    EXPECT_FLOAT_EQ(Scale(v).x, 1);
    EXPECT_FLOAT_EQ(Alpha(v), 1);
}

// ready is never resolved, so both tasks are still in their initialisation wait when the object
// goes. After the destruction v must not be used any more; only the tasks are examined.
TEST_F(Views, ViewDestroyedDuringItsWaitEndsItAsCancelled) {
    SlowView& v = MakeView<SlowView>();
    auto show = v.OnShow();
    auto hide = v.OnHide({0, 0}, false);
    w.Frame();
    engine::Destroy(&v.gameObject());
    w.Frames(2);
    EXPECT_EQ(show.Status(), engine::TaskStatus::Canceled);
    EXPECT_EQ(hide.Status(), engine::TaskStatus::Canceled);
}

TEST_F(Views, ViewDestroyedDuringItsShowTransitionEndsItAsCancelled) {
    SlowView& v = MakeView<SlowView>();
    v.ready.TrySetResult();
    v.SetShow(engine::DataRef<AnimationTransition>::Resolve("data/UINavigator/DialogShow"));
    auto show = v.OnShow();
    // The first frame ends the initialisation wait and the second falls within the transition. The
    // ASSERT below makes sure that the view is destroyed in the middle of it and not after its
    // end.
    w.Frames(2);
    ASSERT_FALSE(show.IsCompleted());
    engine::Destroy(&v.gameObject());
    w.Frames(2);
    EXPECT_EQ(show.Status(), engine::TaskStatus::Canceled);
}

TEST(SpawnGO, ACopyCanBeShownAtOnce) {
    UINavigatorWorld f(Fixture("catalogue.json"));
    auto& canvas = f.Canvas();
    // Declared before spawn, so it is destroyed after it: the task holds a pointer to this handle
    // and writes through it.
    engine::Ref<engine::GameObject> copy;
    auto spawn = SpawnAndShow(engine::Ref<engine::Transform>(&canvas.transform()), &copy);
    ASSERT_TRUE(f.Until([&] { return spawn.IsCompleted(); }, 20));
    EXPECT_EQ(spawn.Status(), engine::TaskStatus::Succeeded);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform().parent(), &canvas.transform());
    EXPECT_EQ(copy->GetComponent<engine::ui::CanvasGroup>()->alpha, 1);
}

// The failure arrives through the task's status and does not throw from the call, so code that
// never looks at the task sees only the log. The number of log lines is left open; at least one
// must name the key.
TEST(SpawnGO, AnUnknownKeyFails) {
    UINavigatorWorld f(Fixture("catalogue.json"));
    engine::LogCapture log;
    auto spawn =
        TestContainer::SpawnGO("ah_missing", engine::Ref<engine::Transform>(&f.Canvas().transform()));
    ASSERT_TRUE(f.Until([&] { return spawn.IsCompleted(); }, 20));
    EXPECT_EQ(spawn.Status(), engine::TaskStatus::Faulted);
    EXPECT_GE(log.Count(engine::LogType::Error, "ah_missing"), 1);
}

} // namespace

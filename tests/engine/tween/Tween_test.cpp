/*
 * Tests easing curves, single tweens and sequences. A tween reads its start value when it starts,
 * not when it is created, and from then on each world step writes the eased value and fires its
 * callbacks. A sequence places tweens, callbacks and pauses on one timeline and drives them
 * itself. Expected values are worked out by hand from steps of fixed length. The later tests cover
 * lifetime: what happens to a tween whose target or creator is destroyed.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The usual step: a tween of 0.2 s takes two of them and one of 1 s takes ten.
constexpr float DT = 0.1f;

// A bare float as a tween target, without any game object. The getter and setter capture this, so
// a Probe must neither move nor die while its tween can still update.
struct Probe {
    float value = 0;
    Tween To(float end, float duration) {
        return TweenTo<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
    }
};

// Listed by hand: a new curve is covered by the loops below only once it is added here.
const Ease ALL_EASES[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

} // namespace

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : ALL_EASES) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
        // Just inside the ends the curve is already close to them (no jump at the pinned ends).
        EXPECT_NEAR(EaseValue(e, 1e-6f), 0.0f, 0.01f);
        // The tolerance is needed by steep curves: the exponential one is still 2^-10, about
        // 0.001, away from its end, and the circular one about sqrt(2e-6), or 0.0014.
        EXPECT_NEAR(EaseValue(e, 1 - 1e-6f), 1.0f, 0.01f);
    }
}

TEST(Ease, MidpointsMatchTheClosedForms) {
    // Expected values come from the formulas. InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, OutQuart
    // at 0.5 is 1 - 0.5^4 = 0.9375, and InBounce at 0.5 is 1 minus OutBounce at 0.5, so 1 -
    // 0.765625 = 0.234375.
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::InSine, 0.5f, 1 - std::cos(PI / 4)},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InExpo, 0.5f, std::pow(2.0f, -5.0f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InBack, 0.5f, 0.25f * (2.70158f * 0.5f - 1.70158f)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
    // Amplitude 1, period 0.3: a quarter period in, the sine is at its zero.
    EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.075f, 1, 0.3f), 1.0f, 1e-5f);
    // At half a period the sine is at its peak of 1, so only the decay is left: 1 + 2^-1.5, about
    // 1.354.
    EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.15f, 1, 0.3f), 1 + std::pow(2.0f, -1.5f), 1e-5f);
    // Back overshoots below zero on the way in and above one on the way out.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
}

TEST(Ease, NamesRoundTrip) {
    for (Ease e : ALL_EASES) {
        Ease back = Ease::Linear;
        ASSERT_TRUE(EaseFromName(EaseName(e), back));
        EXPECT_EQ(back, e);
    }
    Ease out;
    EXPECT_FALSE(EaseFromName("OutWobble", out));
}

TEST(Tween, EveryEaseLandsExactlyOnTheEndValue) {
    World world;
    for (Ease e : ALL_EASES) {
        SCOPED_TRACE(EaseName(e));
        Probe p{2.5f};
        // The fall from 2.5 to -7.25 is compared exactly below, so the end value must be written
        // as given and not left to the rounding of the curve.
        Tween t = p.To(-7.25f, 0.3f).SetEase(e);
        world.StepFrames(2, DT);
        EXPECT_TRUE(t.IsActive());
        // Three steps add up to 0.3 s; the fourth keeps the check free of float rounding at that
        // border.
        world.StepFrames(2, DT);
        EXPECT_FALSE(t.IsActive());
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(p.value, -7.25f);
    }
}

TEST(Tween, DefaultEaseIsOutQuadAndStartValueIsReadWhenItStarts) {
    World world;
    Probe p{0};
    Tween t = p.To(10, 1.0f).SetDelay(0.2f);
    p.value = 2;             // changed before the tween starts: the tween starts from here
    world.StepFrames(2, DT); // 0.2 s: the delay is over, progress 0
    EXPECT_NEAR(p.value, 2, 1e-4f);
    world.StepFrames(5, DT); // 0.5 s into the tween
    // OutQuad at half time is 0.75, which gives 8. A linear curve would give 6, and a start value
    // read at creation would give 7.5.
    EXPECT_NEAR(p.value, 2 + 8 * 0.75f, 1e-3f);
}

TEST(Tween, CompletesInTheUpdateThatAppliesTheEndValue) {
    World world;
    Probe p{0};
    std::vector<float> atComplete;
    // Records the value as the callback sees it: the end value must be written before OnComplete
    // runs.
    Tween t = p.To(1, 0.2f).SetEase(Ease::Linear).OnComplete([&] { atComplete.push_back(p.value); });
    world.Step(DT);
    EXPECT_TRUE(atComplete.empty());
    world.Step(DT);
    ASSERT_EQ(atComplete.size(), 1u);
    EXPECT_EQ(atComplete[0], 1.0f);
    EXPECT_TRUE(t.IsComplete());
}

TEST(Tween, ZeroDurationCompletesOnItsFirstUpdateEvenAtTimeScaleZero) {
    World world;
    // No scaled time passes, so the tween can end only if a duration of zero needs none.
    Time::SetTimeScale(0);
    Probe p{0};
    int completes = 0;
    Tween t = p.To(4, 0).OnComplete([&] { ++completes; });
    EXPECT_EQ(p.value, 0); // nothing happens before the tween slot
    world.Step(DT);
    EXPECT_EQ(p.value, 4);
    EXPECT_EQ(completes, 1);
    // A second step makes sure that the finished tween does not complete again.
    world.Step(DT);
    EXPECT_EQ(completes, 1);
    Time::SetTimeScale(1);
}

TEST(Tween, YoyoLoopsGoThereAndBack) {
    World world;
    Probe p{0};
    int steps = 0, completes = 0;
    // Three loops of four steps each: up, down, up. The number is odd, so the tween finishes at
    // 10, and the last loop fires OnStepComplete as well as OnComplete.
    Tween t = p.To(10, 0.4f)
                  .SetEase(Ease::Linear)
                  .SetLoops(3, LoopType::Yoyo)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { ++completes; });
    std::vector<float> seen;
    for (int i = 0; i < 12; ++i) {
        world.Step(DT);
        seen.push_back(p.value);
    }
    const float expected[] = {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(seen[i], expected[i], 1e-3f) << "frame " << i;
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(p.value, 10.0f);
}

TEST(Tween, EvenYoyoLoopsEndAtTheStartAndRestartLoopsJumpBack) {
    World world;
    Probe yo{1}, re{1};
    yo.To(5, 0.2f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    re.To(5, 0.2f).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
    // 0.3 s is one loop and a half. Yoyo is on its way back from 5 and Restart on its way up from
    // 1, so both stand at 3; only the final values below tell the two apart.
    world.StepFrames(3, DT);
    EXPECT_NEAR(yo.value, 3, 1e-3f);
    EXPECT_NEAR(re.value, 3, 1e-3f);
    world.StepFrames(2, DT);
    EXPECT_EQ(yo.value, 1.0f);
    EXPECT_EQ(re.value, 5.0f);
}

TEST(Tween, IncrementalLoopsContinueFromTheLastEnd) {
    World world;
    Probe p{0};
    // Each loop starts where the last one ended: 0 to 2, 2 to 4, 4 to 6. After 0.3 s the second
    // loop is half done, which gives 2 + 1 = 3.
    p.To(2, 0.2f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
    world.StepFrames(3, DT);
    EXPECT_NEAR(p.value, 3, 1e-3f);
    world.StepFrames(3, DT);
    EXPECT_EQ(p.value, 6.0f);
}

TEST(Tween, InfiniteLoopsRunUntilKilled) {
    World world;
    Probe p{0};
    // A loop count of -1 means without end.
    Tween t = p.To(1, 0.2f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    world.StepFrames(50, DT);
    EXPECT_TRUE(t.IsActive());
    // 50 steps of 0.1 s are 5 s, and 5 / 0.2 = 25 loops.
    EXPECT_EQ(t.CompletedLoops(), 25);
    t.Complete(); // ends the loop it is in
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
}

TEST(Tween, SeveralTweensOnOnePropertyUpdateInCreationOrder) {
    World world;
    Probe p{0};
    std::vector<int> order;
    p.To(10, 1).SetEase(Ease::Linear).OnUpdate([&] { order.push_back(1); });
    p.To(-10, 1).SetEase(Ease::Linear).OnUpdate([&] { order.push_back(2); });
    world.Step(DT);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // The second started after the first wrote 1 and wrote last: 1 + (-10 - 1) * 0.1.
    // The other order would have left 0.1.
    EXPECT_NEAR(p.value, -0.1f, 1e-4f);
}

TEST(Tween, FromAndRelative) {
    World world;
    Probe a{3}, b{3};
    // From swaps the ends: the tween runs from 10 to the current 3, so half-way is 6.5.
    a.To(10, 0.2f).SetEase(Ease::Linear).From();
    // Relative adds the end to the start: the target is 3 + 10 = 13, so half-way is 8.
    b.To(10, 0.2f).SetEase(Ease::Linear).SetRelative();
    world.Step(DT);
    EXPECT_NEAR(a.value, 6.5f, 1e-4f);
    EXPECT_NEAR(b.value, 8, 1e-4f);
    world.Step(DT);
    EXPECT_EQ(a.value, 3.0f);
    EXPECT_EQ(b.value, 13.0f);
}

TEST(Tween, StandsStillAtTimeScaleZeroUnlessUnscaled) {
    World world;
    Probe scaled{0}, unscaled{0};
    Tween s = scaled.To(1, 0.5f).SetEase(Ease::Linear);
    Tween u = unscaled.To(1, 0.5f).SetEase(Ease::Linear).SetUpdate(TweenUpdate::Unscaled);
    Time::SetTimeScale(0);
    world.StepFrames(3, DT);
    EXPECT_EQ(scaled.value, 0.0f);
    // 0.3 s of unscaled time out of 0.5 s gives 0.6.
    EXPECT_NEAR(unscaled.value, 0.6f, 1e-4f);
    world.StepFrames(2, DT);
    EXPECT_TRUE(u.IsComplete());
    EXPECT_TRUE(s.IsActive());
    EXPECT_EQ(s.Elapsed(), 0.0f);
    Time::SetTimeScale(0.5f);
    world.StepFrames(2, DT);
    // At half speed two steps give 0.1 s of scaled time, and 0.1 / 0.5 = 0.2. The steps at scale 0
    // have added nothing.
    EXPECT_NEAR(scaled.value, 0.2f, 1e-4f);
    Time::SetTimeScale(1);
}

TEST(Tween, PauseAndPlay) {
    World world;
    Probe p{0};
    Tween t = p.To(1, 1).SetEase(Ease::Linear);
    world.StepFrames(2, DT);
    t.Pause();
    world.StepFrames(5, DT);
    EXPECT_NEAR(p.value, 0.2f, 1e-4f);
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    world.Step(DT);
    // Goes on from 0.2. Had the five paused steps counted, the value would be 0.8.
    EXPECT_NEAR(p.value, 0.3f, 1e-4f);
}

TEST(Tween, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
    World world;
    Probe a{0}, b{0};
    std::vector<std::string> log;
    Tween ta = a.To(1, 1).SetEase(Ease::Linear).OnComplete([&] { log.push_back("a complete"); }).OnKill([&] {
        log.push_back("a kill");
    });
    Tween tb = b.To(1, 1).SetEase(Ease::Linear).OnComplete([&] { log.push_back("b complete"); }).OnKill([&] {
        log.push_back("b kill");
    });
    world.StepFrames(3, DT);
    // A plain kill leaves the value alone and fires only OnKill.
    ta.Kill();
    // With true the tween first jumps to its end and fires OnComplete, then OnKill. All of it
    // happens inside the call, as the log is checked before the next step.
    tb.Kill(true);
    EXPECT_NEAR(a.value, 0.3f, 1e-4f);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
    EXPECT_FALSE(ta.IsComplete());
    EXPECT_TRUE(tb.IsComplete());
    world.StepFrames(10, DT);
    EXPECT_NEAR(a.value, 0.3f, 1e-4f);
}

namespace {
// The tween is a handle held by value in the coroutine frame. The log is held by reference and
// must outlive the task.
Task<void> AwaitTween(Tween t, std::vector<std::string>& log) {
    log.push_back("waiting");
    co_await t;
    log.push_back("resumed");
}
} // namespace

TEST(Tween, AwaitableCompletesAfterKill) {
    World world;
    Probe p{0};
    std::vector<std::string> log;
    Tween t = p.To(1, 10).OnKill([&] { log.push_back("kill"); });
    Task<void> task = AwaitTween(t, log);
    world.StepFrames(3, DT);
    EXPECT_FALSE(task.IsCompleted());
    t.Kill();
    world.Step(DT);
    // A killed tween ends the wait normally: the task succeeds and is neither canceled nor failed.
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "kill", "resumed"}));
    // Awaiting an already killed tween does not wait.
    Task<void> again = AwaitTween(t, log);
    EXPECT_EQ(again.Status(), TaskStatus::Succeeded);
}

TEST(Tween, AwaitableCompletesWhenTheTweenEnds) {
    World world;
    Probe p{0};
    std::vector<std::string> log;
    Tween t = p.To(1, 0.3f).SetLoops(2, LoopType::Yoyo);
    Task<void> task = AwaitTween(t, log);
    // 0.5 s is past the first loop, which ends at 0.3 s, but short of the total of 0.6 s. The wait
    // covers all loops.
    world.StepFrames(5, DT);
    EXPECT_FALSE(task.IsCompleted());
    world.StepFrames(2, DT);
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(p.value, 0.0f);
}

TEST(Sequence, CallbacksFireInTimelineOrder) {
    World world;
    Probe a{0}, b{0}, c{0};
    std::vector<std::string> log;
    // Builds a callback that owns its text but refers to the log, so the log must outlive the
    // sequence.
    auto note = [&](std::string s) { return [&log, s] { log.push_back(s); }; };
    Sequence s = Sequence::Create();
    s.OnStart(note("seq start")).OnComplete(note("seq complete")).OnKill(note("seq kill"));
    s.AppendCallback(note("cb0"));
    s.Append(a.To(1, 0.2f).OnStart(note("a start")).OnComplete(note("a complete")));
    // Join starts together with the tween appended last. It runs 0.1 s longer than a, so the end
    // of the sequence moves to 0.3 s and cb1 lands there.
    s.Join(c.To(1, 0.3f).OnStart(note("c start")).OnComplete(note("c complete")));
    s.AppendCallback(note("cb1"));
    s.AppendInterval(0.1f);
    s.Append(b.To(1, 0.2f).OnStart(note("b start")).OnComplete(note("b complete")));
    // Added last, but it must fire by its time: after a ends at 0.2 s and before c ends at 0.3 s.
    s.InsertCallback(0.25f, note("cb@0.25"));
    // Shifts everything already placed by 0.1 s, the inserted callback included. Then a runs from
    // 0.1 to 0.3, c ends at 0.4 together with cb1, and b runs from 0.5 to 0.7, hence the duration
    // of 0.7.
    s.PrependInterval(0.1f);
    EXPECT_FLOAT_EQ(s.Duration(), 0.7f);

    world.StepFrames(20, DT);
    const std::vector<std::string> expected = {"seq start",  "cb0",        "a start",      "c start",
                                               "a complete", "cb@0.25",    "c complete",   "cb1",
                                               "b start",    "b complete", "seq complete", "seq kill"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(b.value, 1.0f);
    EXPECT_EQ(c.value, 1.0f);
}

TEST(Sequence, OneBigStepFiresEverythingInTheSameOrder) {
    World world;
    std::vector<std::string> log;
    Probe a{0}, b{0};
    Sequence s = Sequence::Create();
    s.Append(a.To(1, 0.5f).OnComplete([&] { log.push_back("a"); }));
    s.AppendCallback([&] { log.push_back("cb"); });
    s.Append(b.To(1, 0.5f).OnComplete([&] { log.push_back("b"); }));
    s.OnComplete([&] { log.push_back("seq"); });
    // Raises the limit for a single frame above the 3 s step, so the whole timeline of 1 s is
    // crossed in one update.
    world.SetMaximumDeltaTime(5);
    world.Step(3.0f);
    // The callback between the two tweens must still fire between their completions, although all
    // three fall into the same update.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "cb", "b", "seq"}));
}

TEST(Sequence, YoyoLoopsPlayTheTimelineBackwards) {
    World world;
    Probe a{0}, b{0};
    Sequence s = Sequence::Create();
    s.Append(a.To(1, 0.2f).SetEase(Ease::Linear)).Append(b.To(1, 0.2f).SetEase(Ease::Linear));
    s.SetLoops(2, LoopType::Yoyo);
    world.StepFrames(4, DT);
    EXPECT_EQ(a.value, 1.0f);
    EXPECT_EQ(b.value, 1.0f);
    // One step into the way back the timeline stands at 0.3 s. That is the middle of b, while a
    // keeps its end value until b has been undone.
    world.Step(DT);
    EXPECT_NEAR(b.value, 0.5f, 1e-4f);
    EXPECT_EQ(a.value, 1.0f);
    world.StepFrames(3, DT);
    EXPECT_EQ(a.value, 0.0f);
    EXPECT_EQ(b.value, 0.0f);
    EXPECT_TRUE(s.IsComplete());
}

TEST(Sequence, RestartLoopsReplayCallbacks) {
    World world;
    Probe a{0};
    int calls = 0, aCompletes = 0;
    Sequence s = Sequence::Create();
    s.Append(a.To(1, 0.2f).SetEase(Ease::Linear).OnComplete([&] { ++aCompletes; }));
    s.AppendCallback([&] { ++calls; });
    s.SetLoops(3);
    // The first loop takes two steps, so the third is half-way through a in the second loop.
    world.StepFrames(3, DT);
    EXPECT_NEAR(a.value, 0.5f, 1e-4f);
    world.StepFrames(10, DT);
    EXPECT_EQ(calls, 3);
    // The callbacks of the inner tween are replayed in every loop, like those of the sequence.
    EXPECT_EQ(aCompletes, 3);
    EXPECT_EQ(a.value, 1.0f);
}

TEST(Sequence, RefusesTweensThatCannotJoin) {
    World world;
    LogCapture cap;
    Probe a{0};
    Tween running = a.To(1, 1);
    world.Step(DT); // started
    Sequence s = Sequence::Create();
    // Refused because the tween has already started; the empty handle in the next line is refused
    // too. Each gives a warning and adds nothing to the duration.
    s.Append(running);
    s.Append(Tween());
    EXPECT_EQ(cap.Count(LogType::Warning, "Sequence.Append"), 2);
    EXPECT_FLOAT_EQ(s.Duration(), 0.0f);
    Tween inner = a.To(2, 1);
    s.Append(inner);
    Sequence other = Sequence::Create();
    other.Append(inner); // already in a sequence
    EXPECT_EQ(cap.Count(LogType::Warning, "Sequence.Append"), 3);
    // A tween inside a sequence cannot be killed on its own: the call only warns and leaves the
    // tween active.
    inner.Kill(); // controlled by the sequence
    EXPECT_EQ(cap.Count(LogType::Warning, "Tween.Kill"), 1);
    EXPECT_TRUE(inner.IsActive());
}

TEST(Sequence, DelayedCallAndKillingASequenceEndsItsTweens) {
    World world;
    Probe a{0};
    int called = 0;
    Tween d = DelayedCall(0.25f, [&] { ++called; });
    Tween inner = a.To(1, 1);
    Sequence s = Sequence::Create();
    s.Append(inner);
    // 0.2 s is short of the 0.25 s delay; the third step passes it at 0.3 s.
    world.StepFrames(2, DT);
    EXPECT_EQ(called, 0);
    world.Step(DT);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(d.IsActive());
    // Ends the inner tween too and leaves its value where it was, part of the way along.
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
    float at = a.value;
    world.StepFrames(5, DT);
    EXPECT_EQ(a.value, at);
}

namespace {
// Stands for a component whose method is used as a callback. Finished writes to a member, so a
// call after the object is freed would touch dead memory.
class Mover : public Behaviour {
public:
    void Finished() { ++finished; }
    int finished = 0;
};
} // namespace

TEST(Tween, ADestroyedTargetIsDroppedSafely) {
    World world;
    GameObject& go = world.CreateGameObject("Plane");
    Transform* tr = &go.transform();
    int updates = 0, kills = 0, completes = 0;
    // The callbacks read the transform on purpose, so running one after the object is freed would
    // show under ASan.
    Tween move = DOLocalMove(*tr, {5, 0, 0}, 1)
                     .OnUpdate([&] {
                         ++updates;
                         tr->localPosition();
                     })
                     .OnKill([&] {
                         ++kills;
                         tr->localPosition();
                     })
                     .OnComplete([&] { ++completes; });
    // Loops without end, so it can become inactive only by losing its target.
    Tween scale = DOScale(*tr, 3, 1).SetLoops(-1);
    std::vector<std::string> log;
    Task<void> waiting = AwaitTween(move, log);
    world.StepFrames(3, DT);
    EXPECT_EQ(updates, 3);
    Destroy(&go);
    world.StepFrames(3, DT); // freed at the end of the first; under ASan any later touch would fail
    // Destroy takes effect at the end of the frame, so the tween updates once more: three updates
    // before the call and one after it.
    EXPECT_EQ(updates, 4);
    // A tween that loses its target is dropped without OnKill or OnComplete, because such
    // callbacks may refer to the dead object.
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    // The awaiting task is released all the same, or it would wait for ever.
    EXPECT_EQ(waiting.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
    move.Kill(true); // a dead handle is harmless
}

TEST(Tween, ATweenWhoseCreatorDiedRunsNoCallback) {
    World world;
    GameObject& target = world.CreateGameObject("Target");
    GameObject& owner = world.CreateGameObject("Owner");
    auto& mover = owner.AddComponent<Mover>();
    Mover* raw = &mover;
    // Makes the component the creator of the tween. The target belongs to another object and stays
    // alive, so only the death of the creator can end the tween.
    World::RunAs(&mover, [&] {
        DOLocalMove(target.transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([raw] {
            raw->Finished();
        });
    });
    world.Step(DT);
    Destroy(&owner); // freed at the end of the next frame
    world.StepFrames(6, DT);
    // Each step moves 0.1 / 0.5 = 0.2. One step before Destroy and one in the frame that frees the
    // owner give 0.4, and nothing moves after that.
    EXPECT_NEAR(target.transform().localPosition().x, 0.4f, 1e-4f); // dropped before its end
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0);
}

TEST(Tween, KeepsRunningOnAnInactiveObject) {
    World world;
    GameObject& go = world.CreateGameObject("Hidden");
    go.SetActive(false);
    DOLocalMove(go.transform(), {2, 0, 0}, 0.2f).SetEase(Ease::Linear);
    world.StepFrames(2, DT);
    EXPECT_EQ(go.transform().localPosition().x, 2.0f);
}

TEST(Tween, DOKillStopsOnlyTheTargetsTweens) {
    World world;
    GameObject& a = world.CreateGameObject("A");
    GameObject& b = world.CreateGameObject("B");
    DOLocalMove(a.transform(), {1, 0, 0}, 1).SetEase(Ease::Linear);
    DOScale(a.transform(), 2, 1).SetEase(Ease::Linear);
    DOLocalMove(b.transform(), {1, 0, 0}, 1).SetEase(Ease::Linear);
    world.Step(DT);
    // Returns how many tweens it ended: the move and the scale of A, but not the move of B. The
    // second call finds none left.
    EXPECT_EQ(DOKill(a.transform()), 2);
    EXPECT_EQ(DOKill(a.transform()), 0);
    EXPECT_EQ(DOComplete(b.transform()), 1);
    EXPECT_EQ(b.transform().localPosition().x, 1.0f);
    world.StepFrames(3, DT);
    // A stays where its single step left it.
    EXPECT_NEAR(a.transform().localPosition().x, 0.1f, 1e-4f);
}

TEST(Tween, PunchSpringsBackToTheStart) {
    World world;
    GameObject& go = world.CreateGameObject("Button");
    go.transform().SetLocalScale({1, 1, 1});
    Tween t = DOPunchScale(go.transform(), {0.5f, 0.5f, 0}, 1.0f, 4, 0);
    float maxX = 1, minX = 1;
    // 100 steps of 0.01 s cover the duration of 1 s exactly, sampled finely enough to catch the
    // peak of the swing.
    for (int i = 0; i < 100; ++i) {
        world.Step(0.01f);
        maxX = std::max(maxX, go.transform().localScale().x);
        minX = std::min(minX, go.transform().localScale().x);
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(go.transform().localScale(), (Vector3{1, 1, 1}));
    // The punch adds at most 0.5 to a scale of 1, so the peak may not pass 1.5; more than 1.3
    // shows that the swing really took place.
    EXPECT_GT(maxX, 1.3f);
    EXPECT_LE(maxX, 1.5f);
    EXPECT_GE(minX, 1.0f); // elasticity 0: never past the start
}

TEST(Tween, ShakeStaysWithinStrengthAndEndsAtTheStart) {
    World world;
    GameObject& go = world.CreateGameObject("Camera");
    go.transform().SetLocalPosition({3, 4, 0});
    DOShakePosition(go.transform(), 0.5f, {2, 1, 0}, 8);
    bool moved = false;
    // 0.6 s in all, so the last steps run after the shake of 0.5 s has ended.
    for (int i = 0; i < 60; ++i) {
        world.Step(0.01f);
        Vector3 d = go.transform().localPosition() - Vector3{3, 4, 0};
        EXPECT_LE(std::fabs(d.x), 2.0f + 1e-4f);
        EXPECT_LE(std::fabs(d.y), 1.0f + 1e-4f);
        // Once true it stays true. Without it a shake that never moved would pass the limits
        // above.
        moved = moved || d.Magnitude() > 0.3f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(go.transform().localPosition(), (Vector3{3, 4, 0}));
}

TEST(Tween, CallbackExceptionsAreLoggedAndTheTweenCarriesOn) {
    World world;
    LogCapture cap;
    Probe p{0};
    Tween t = p.To(1, 0.2f).OnUpdate([] { throw std::runtime_error("boom in update"); });
    world.StepFrames(3, DT);
    // The tween lasts two steps and throws in both; the third step finds it finished and adds no
    // further entry.
    EXPECT_EQ(cap.Count(LogType::Exception, "boom in update"), 2);
    EXPECT_EQ(p.value, 1.0f);
    EXPECT_TRUE(t.IsComplete());
}

TEST(Tween, SettersAfterTheStartAreRefused) {
    World world;
    LogCapture cap;
    Probe p{0};
    Tween t = p.To(1, 0.5f).SetEase(Ease::Linear);
    world.Step(DT);
    // Both calls are refused, one warning each. Had either taken effect, the tween would not be
    // complete after the 0.5 s checked below.
    t.SetDelay(3).SetLoops(4);
    EXPECT_EQ(cap.Count(LogType::Warning, "has started"), 2);
    world.StepFrames(4, DT);
    EXPECT_TRUE(t.IsComplete());
}

TEST(Tween, SpriteRendererColourAndFade) {
    World world;
    auto& go = world.CreateGameObject("Tracer");
    auto& sr = go.AddComponent<SpriteRenderer>();
    DOColor(sr, {1, 0.5f, 0, 1}, 0.2f).SetEase(Ease::Linear);
    world.StepFrames(2, DT);
    EXPECT_EQ(sr.color, (Color{1, 0.5f, 0, 1}));
    DOFade(sr, 0, 0.2f).SetEase(Ease::Linear);
    world.Step(DT);
    // The colour tween ended with alpha 1, so half of the fade leaves 0.5.
    EXPECT_NEAR(sr.color.a, 0.5f, 1e-4f);
    // Counts only the running fade; the finished colour tween is no longer there to be ended.
    EXPECT_EQ(DOKill(sr), 1);
}

TEST(Sequence, AnItemWhoseTargetDiesIsSkippedAndTheRestPlays) {
    World world;
    GameObject& doomed = world.CreateGameObject("Doomed");
    Probe a{0}, b{0};
    std::vector<std::string> log;
    Sequence s = Sequence::Create();
    // SetTarget ties the lifetime of the tween to the object, though the value written is in the
    // probe. The probe therefore stays readable after the object dies and shows whether anything
    // still writes to it.
    s.Append(a.To(1, 1.0f).SetTarget(doomed).OnComplete([&log] { log.push_back("a complete"); }));
    s.AppendCallback([&log] { log.push_back("cb"); });
    s.Append(b.To(1, 0.2f).OnComplete([&log] { log.push_back("b complete"); }));
    s.OnComplete([&log] { log.push_back("seq complete"); });
    world.Step(DT);
    Destroy(&doomed);
    world.Step(DT); // it dies at the end of this frame
    const float aWhenDying = a.value;
    EXPECT_GT(aWhenDying, 0.0f);
    // 2 s are enough for the rest of the timeline, 1.2 s in all, even if the slot of the dead item
    // still takes its full time.
    world.StepFrames(20, DT);
    EXPECT_EQ(a.value, aWhenDying) << "nothing of the dead item runs";
    EXPECT_EQ(b.value, 1.0f);
    // The dead item is missing from the log, yet the sequence still completes.
    EXPECT_EQ(log, (std::vector<std::string>{"cb", "b complete", "seq complete"}));
    EXPECT_FALSE(s.IsActive());
}

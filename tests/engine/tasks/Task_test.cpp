/*
 * Tests coroutine tasks against a world that is stepped by hand. A task runs inside its call up to
 * the first suspension; after that a world step, a completion source or a cancellation resumes it.
 * The tests pin the order of resumption within a frame, the passing on of results and failures,
 * and the rule that a task ends with the behaviour that started it. Time scale is static state, so
 * a test that changes it sets it back.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using V = std::vector<std::string>;

namespace {
// Shared by the waiters of one test; the fixture clears it before each test.
std::vector<std::string> trace;

// Suspends once on the awaitable picked by kind and records when it begins and resumes. The name
// is taken by value, so it lives in the coroutine frame; cs and flag are plain pointers and must
// outlive the task. Kind 2 needs flag and kind 3 needs cs.
Task<void> Waiter(std::string name, int kind, CompletionSource<int>* cs = nullptr, bool* flag = nullptr) {
    trace.push_back(name + " begins");
    switch (kind) {
    case 0:
        co_await NextFrame();
        break;
    case 1:
        co_await Delay(0.03f);
        break;
    case 2:
        co_await WaitUntil([flag] { return *flag; });
        break;
    case 3:
        trace.push_back(name + " got " + std::to_string(co_await cs->GetTask()));
        break;
    case 4:
        co_await Yield();
        break;
    }
    trace.push_back(name + " resumes @" + std::to_string(Time::frameCount()));
}

Task<int> Add(int a, int b) {
    co_await NextFrame();
    co_return a + b;
}

Task<int> Immediate(int v) {
    co_return v;
}

Task<void> Fails() {
    // Suspends first, so the failure arises in a later step and not inside the call.
    co_await NextFrame();
    throw std::runtime_error("boom");
}

class Owner : public Behaviour {
public:
    int* progress = nullptr;
    std::shared_ptr<int> alive = std::make_shared<int>(1);
    // A member coroutine reaches progress through this after each delay, so resuming it after the
    // owner is freed would read dead memory.
    Task<void> Run() {
        co_await Delay(0.1f);
        ++*progress;
        co_await Delay(0.1f);
        ++*progress; // must never run once the owner is gone
    }
    void Start() override { Run().Forget(); }
};
} // namespace

class Tasks : public ::testing::Test {
protected:
    void SetUp() override { trace.clear(); }
    World world;
};

TEST_F(Tasks, ResumptionOrderAcrossAwaitables) {
    bool flag = false;
    CompletionSource<int> cs;
    world.Step(0.02f); // frame 1
    // Created in an order that differs from the expected resumption order, so the trace cannot
    // match by mere creation order.
    auto a = Waiter("delay", 1);
    auto b = Waiter("next", 0);
    auto c = Waiter("until", 2, nullptr, &flag);
    auto d = Waiter("source", 3, &cs);
    auto e = Waiter("yield", 4);
    EXPECT_EQ(trace, (V{"delay begins", "next begins", "until begins", "source begins", "yield begins"}))
        << "tasks start eagerly and run to their first suspension";
    trace.clear();
    flag = true;
    world.Step(
        0.02f); // frame 2: yield (called outside the slot) would resume in frame 1's slot, which has run
    EXPECT_EQ(trace, (V{"next resumes @2", "yield resumes @2", "until resumes @2"}))
        << "frames before timers before predicates; a predicate is first tested on the next frame";
    trace.clear();
    cs.TrySetResult(7);
    EXPECT_EQ(trace, (V{"source got 7", "source resumes @2"}))
        << "a completion source resumes its awaiters at once";
    EXPECT_FALSE(cs.TrySetResult(8)) << "the first result wins";
    trace.clear();
    // The 0.03 s delay was still waiting after frame 2, when only 0.02 s had passed.
    world.Step(0.02f); // frame 3: 0.04 s since the delay began
    EXPECT_EQ(trace, (V{"delay resumes @3"}));
    for (auto* t : {&a, &b, &c, &d, &e})
        EXPECT_EQ(t->Status(), TaskStatus::Succeeded);
}

TEST_F(Tasks, DelayStandsStillAtTimeScaleZeroUnlessUnscaled) {
    bool scaled = false, unscaled = false;
    // The lambda has a name because its captures live in the closure object and not in the
    // coroutine frame; a temporary closure would be gone when the task resumes.
    auto sFn = [&]() -> Task<void> {
        co_await Delay(0.1f);
        scaled = true;
    };
    auto s = sFn();
    auto uFn = [&]() -> Task<void> {
        co_await DelayUnscaled(0.1f);
        unscaled = true;
    };
    auto u = uFn();
    Time::SetTimeScale(0);
    // 0.4 s of real time, four times the unscaled delay, while scaled time does not move.
    world.StepFrames(20, 0.02f);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(unscaled);
    Time::SetTimeScale(1);
    // 0.12 s of scaled time, just over the 0.1 s that the first task still has to wait in full.
    world.StepFrames(6, 0.02f);
    EXPECT_TRUE(scaled);
}

TEST_F(Tasks, AwaitingTasksAndResults) {
    auto imm = Immediate(5);
    EXPECT_TRUE(imm.IsCompleted()) << "a task without suspension finishes inside its call";
    int result = 0;
    auto outerFn = [&]() -> Task<void> {
        result = co_await Immediate(1); // continues at once
        result += co_await Add(2, 3);
    };
    auto outer = outerFn();
    EXPECT_EQ(result, 1);
    // Add finishes in this step and the outer task goes on in the same one: 1 + (2 + 3) = 6.
    world.Step(0.02f);
    EXPECT_EQ(result, 6);
    EXPECT_TRUE(outer.IsCompleted());
    auto all = WhenAll(std::vector<Task<int>>{Add(1, 1), Add(2, 2), Immediate(9)});
    world.Step(0.02f);
    ASSERT_TRUE(all.IsCompleted());
    // Results keep the order of the input: Immediate(9) was done first and still comes last.
    EXPECT_EQ(all.Result(), (std::vector<int>{2, 4, 9}));
}

TEST_F(Tasks, CancellationEndsTheTaskAsCanceledNotFailed) {
    CancellationSource cts;
    bool after = false;
    auto tFn = [&]() -> Task<void> {
        co_await Delay(10.0f, cts.Token());
        after = true;
    };
    auto t = tFn();
    LogCapture cap;
    world.Step(0.02f);
    // Cancel ends the waiting task inside this call; the status is checked without another step.
    cts.Cancel();
    EXPECT_EQ(t.Status(), TaskStatus::Canceled);
    EXPECT_FALSE(after);
    bool sawCancel = false;
    auto waiterFn = [&]() -> Task<void> {
        try {
            // Awaiting a canceled task throws in the awaiting one, at once because t has already
            // ended.
            co_await t;
        } catch (const OperationCanceledException&) {
            sawCancel = true;
        }
    };
    auto waiter = waiterFn();
    EXPECT_TRUE(sawCancel);
    auto preFn = [&]() -> Task<void> { co_await NextFrame(cts.Token()); };
    auto pre = preFn();
    EXPECT_EQ(pre.Status(), TaskStatus::Canceled) << "an already canceled token ends the await at once";
    t.Forget();
    world.Step(0.02f);
    EXPECT_EQ(cap.Count(LogType::Exception), 0) << "cancellation is not a failure";
}

TEST_F(Tasks, UnobservedFailureIsLoggedOnceAndObservedOneIsNot) {
    LogCapture cap;
    Fails().Forget();
    auto kept = Fails();
    world.Step(0.02f);
    EXPECT_EQ(cap.Count(LogType::Exception, "Unobserved task failure: boom"), 1);
    // Result rethrows the stored exception, and that counts as observing it.
    EXPECT_THROW(kept.Result(), std::runtime_error);
    // Drops the last handle to the failed task. An unobserved failure would be logged by now, so
    // the count must stay at 1.
    kept = Task<void>();
    EXPECT_EQ(cap.Count(LogType::Exception, "Unobserved task failure: boom"), 1);
}

TEST_F(Tasks, TaskOfDestroyedOwnerNeverResumes) {
    int progress = 0;
    auto& go = world.CreateGameObject("Owner");
    auto& owner = go.AddComponent<Owner>();
    owner.progress = &progress;
    // Seven steps reach past the first delay but not the second, which is due only after 0.2 s, so
    // progress is exactly 1.
    world.StepFrames(7, 0.02f); // Start at frame 1, first delay due after 0.1 s
    EXPECT_EQ(progress, 1);
    Destroy(&go);
    world.Step(0.02f);
    EXPECT_EQ(world.GetOrAddModule<Scheduler>().LiveFrames(), 0u) << "the frame is ended with its owner";
    world.StepFrames(20, 0.02f);
    EXPECT_EQ(progress, 1);
}

TEST_F(Tasks, WaitUntilOfDestroyedOwnerIsNotEvaluated) {
    class Poller : public Behaviour {
    public:
        std::vector<int> values{1};
        int* evaluations = nullptr;
        void Start() override {
            // The owner is passed as a parameter, which is copied into the coroutine frame. A
            // capture would sit in the temporary closure, which dies at the end of this statement.
            [](Poller* self) -> Task<void> {
                co_await WaitUntil([self] {
                    ++*self->evaluations;
                    // The vector is never emptied, so the wait cannot end by itself; only the
                    // death of the owner stops it.
                    return self->values.empty();
                });
            }(this)
                                    .Forget();
        }
    };
    int evaluations = 0;
    auto& go = world.CreateGameObject("P");
    go.AddComponent<Poller>().evaluations = &evaluations;
    world.StepFrames(3, 0.02f);
    EXPECT_GE(evaluations, 1);
    Destroy(&go);
    world.Step(0.02f); // still alive during this frame; destroyed at its end
    int before = evaluations;
    world.StepFrames(3, 0.02f); // under ASan a stale evaluation would be a use after free
    EXPECT_EQ(evaluations, before);
}

TEST_F(Tasks, SceneLoadIsAwaitable) {
    std::string dir = std::string(RRS_BINARY_DIR) + "/task_test_scene";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/S.json") << R"({"objects":[{"name":"X"}]})";
    world.SetBuildList({{"S", dir + "/S.json"}});
    bool found = false;
    auto tFn = [&]() -> Task<void> {
        co_await SceneManager::LoadSceneAsync("S");
        // Looked up inside the resumed task, so the objects of the scene must exist by the time
        // the await returns.
        found = World::Get().Find("X") != nullptr;
    };
    auto t = tFn();
    world.StepFrames(2, 0.02f);
    EXPECT_TRUE(found);
}

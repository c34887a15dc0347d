// Which object a routine belongs to, and what its frame may still touch when that object goes.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using V = std::vector<std::string>;

namespace {

// Lives outside worker and coroutine frame, so entries written while these are being destroyed can
// still be read afterwards.
std::vector<std::string> events;
int counted = 0; // Worker::Count's steps, readable after the worker is gone

class Worker : public Behaviour {
public:
    bool busy = false;
    int steps = 0;

    // Resets `busy` on the way out, however the routine ends.
    struct BusyGuard {
        Worker* self;
        // Writes to the worker, so the frame holding this guard has to be destroyed before the
        // worker's memory is freed.
        ~BusyGuard() {
            self->busy = false;
            events.push_back("guard unwound");
        }
    };
    // Has no exit of its own. It ends when its frame is destroyed, and that is what runs the
    // guard's destructor.
    Task<void> Work() {
        busy = true;
        BusyGuard guard{this};
        for (;;) {
            co_await NextFrame();
            ++steps;
        }
    }
    Task<void> Count(int frames) {
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            ++steps;
            ++counted;
        }
        events.push_back(name() + " counted");
    }
};

class Starter : public Behaviour {
public:
    Ref<Worker> other;
    // The starter makes the call, but Count is a member of the other worker and uses its fields,
    // so the routine has to end with that worker.
    void Start() override { other->Count(3).Forget(); }
};

class RoutineLifetime : public ::testing::Test {
protected:
    // The globals outlive each test, while the world is built anew with the fixture.
    void SetUp() override {
        events.clear();
        counted = 0;
    }
    World world;
};

} // namespace

TEST_F(RoutineLifetime, AGuardInARoutineUnwindsWhileItsOwnerStillExists) {
    auto& go = world.CreateGameObject("W");
    auto& w = go.AddComponent<Worker>();
    w.Work().Forget();
    world.StepFrames(3, 0.02f);
    EXPECT_TRUE(w.busy);
    EXPECT_EQ(w.steps, 3);
    Destroy(&go);
    // Destroy takes effect during this step; the frame goes first, then the worker.
    world.Step(0.02f); // under ASan, a guard run after the owner was freed is a use after free
    EXPECT_EQ(events, V{"guard unwound"});
    EXPECT_EQ(world.GetOrAddModule<Scheduler>().LiveFrames(), 0u);
}

TEST_F(RoutineLifetime, AMemberRoutineBelongsToItsObjectWhoeverStartsIt) {
    struct Case {
        const char* dies;
        int counted;
        V events;
    };
    // Start runs in frame 1 and the first count comes in frame 2. A destroyed object still lives
    // through the next frame, so a dying worker counts once more and stops at 2, while a dying
    // starter changes nothing and all 3 are reached.
    const std::vector<Case> cases = {
        {"Starter", 3, {"Worker counted"}},
        {"Worker", 2, {}}, // under ASan, a step after the worker went is a use after free
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dies);
        World w;
        events.clear();
        counted = 0;
        auto& worker = w.CreateGameObject("Worker").AddComponent<Worker>();
        w.CreateGameObject("Starter").AddComponent<Starter>().other = &worker;
        w.StepFrames(2, 0.02f); // the starter's Start begins the worker's routine
        Destroy(w.Find(c.dies));
        w.StepFrames(6, 0.02f);
        EXPECT_EQ(counted, c.counted);
        EXPECT_EQ(events, c.events);
    }
}

TEST_F(RoutineLifetime, AFreeRoutineBelongsToTheBehaviourRunningWhenItStarts) {
    class Launcher : public Behaviour {
    public:
        int* ticks = nullptr;
        void Start() override {
            // The pointer is a parameter, so it is copied into the coroutine frame. A capture
            // would live in the temporary lambda, which is gone before the first resumption.
            [](int* t) -> Task<void> {
                for (;;) {
                    co_await NextFrame();
                    ++*t;
                }
            }(ticks)
                              .Forget();
        }
    };
    int ticks = 0;
    auto& go = world.CreateGameObject("L");
    go.AddComponent<Launcher>().ticks = &ticks;
    world.StepFrames(3, 0.02f);
    // Frame 1 runs Start up to the first wait; frames 2 and 3 tick. After Destroy one more frame
    // ticks, giving 3.
    EXPECT_EQ(ticks, 2);
    Destroy(&go);
    world.StepFrames(4, 0.02f);
    EXPECT_EQ(ticks, 3) << "it ends with the behaviour that started it";
}

TEST_F(RoutineLifetime, ARoutineOfADeactivatedObjectKeepsRunning) {
    auto& go = world.CreateGameObject("W");
    auto& w = go.AddComponent<Worker>();
    w.Count(4).Forget();
    world.Step(0.02f);
    go.SetActive(false);
    // One count came before the deactivation, so three of these five frames finish the routine.
    world.StepFrames(5, 0.02f);
    EXPECT_EQ(w.steps, 4);
    EXPECT_EQ(events, V{"W counted"});
}

TEST_F(RoutineLifetime, ACancelledWaitResumesInsideCancel) {
    CancellationSource cts;
    auto routine = [&]() -> Task<void> {
        try {
            co_await Delay(10.0f, cts.Token());
        } catch (const OperationCanceledException&) {
            events.push_back("routine sees the cancellation");
            // Rethrowing lets the task end as Canceled; swallowing the exception would let it
            // finish normally.
            throw;
        }
    };
    auto t = routine();
    world.Step(0.02f);
    events.push_back("before Cancel");
    cts.Cancel();
    events.push_back("after Cancel");
    EXPECT_EQ(events, (V{"before Cancel", "routine sees the cancellation", "after Cancel"}));
    EXPECT_EQ(t.Status(), TaskStatus::Canceled);
}

/*
 * Covers the two ways to call a component method by name: SendMessage, which calls at once, and
 * Invoke, which waits in game time until World::Step finds the call due. Tracers record the calls
 * in the shared Trace() list, which is cleared after setup because creating or deactivating them
 * records hooks as well. Missing methods show up as logged errors, counted through LogCapture.
 */
#include "Trace.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_core::Trace;
using testing_core::Tracer;
using V = std::vector<std::string>;

class Messages : public ::testing::Test {
protected:
    void SetUp() override { Trace().clear(); }
    World world;
};

TEST_F(Messages, SendMessageReachesEveryComponentOfTheObjectIncludingDisabledOnes) {
    auto& go = world.CreateGameObject("A");
    auto& one = go.AddComponent<Tracer>();
    one.label = "one";
    auto& two = go.AddComponent<Tracer>();
    two.label = "two";
    two.SetEnabled(false);
    auto& child = world.CreateGameObject("Child", &go.transform());
    child.AddComponent<Tracer>().label = "child";
    Trace().clear();
    EXPECT_TRUE(SendMessage(go, "Damage", MessageArg::Int(7)));
    EXPECT_EQ(Trace(), (V{"one.Damage 7", "two.Damage 7"})) << "children are not reached";
    Trace().clear();
    EXPECT_TRUE(SendMessage(go, "Ping", MessageArg::Int(3))) << "a method without argument also receives";
    EXPECT_EQ(Trace(), (V{"one.Ping", "two.Ping"}));
}

TEST_F(Messages, ReceiverRequirement) {
    auto& go = world.CreateGameObject("A");
    go.AddComponent<Tracer>();
    struct Case {
        const char* method;
        SendMessageOptions options;
        bool active;
        int errors;
        bool result;
    } cases[] = {
        {"Nothing", SendMessageOptions::RequireReceiver, true, 1, false},
        {"Nothing", SendMessageOptions::DontRequireReceiver, true, 0, false},
        {"Ping", SendMessageOptions::RequireReceiver, true, 0, true},
        {"Ping", SendMessageOptions::RequireReceiver, false, 0, false}, // inactive: no calls, no error
    };
    for (auto& c : cases) {
        // Goes before the clear, since a change of state records OnEnable or OnDisable, which
        // would spoil the size check.
        go.SetActive(c.active);
        Trace().clear();
        LogCapture cap;
        EXPECT_EQ(SendMessage(go, c.method, {}, c.options), c.result) << c.method;
        EXPECT_EQ(cap.Count(LogType::Error), c.errors) << c.method;
        EXPECT_EQ(Trace().size(), c.result ? 1u : 0u);
    }
}

TEST_F(Messages, InvokeRunsInGameTimeWhileDisabledAndDropsWithTheBehaviour) {
    auto& go = world.CreateGameObject("A");
    auto& t = go.AddComponent<Tracer>();
    t.label = "a";
    world.Step(0.01f);
    Trace().clear();
    t.Invoke("Ping", 0.0f);
    EXPECT_TRUE(t.IsInvoking("Ping"));
    EXPECT_TRUE(Trace().empty()) << "a zero delay never fires inside the call";
    world.Step(0.01f);
    EXPECT_EQ(testing_core::Filter("a.Ping").size(), 1u) << "fires on the next frame";

    // A disabled tracer gets no Update, so from here the whole list can be compared.
    t.SetEnabled(false);
    Trace().clear();
    t.Invoke("Ping", 0.5f);
    Time::SetTimeScale(0);
    // Ten unscaled seconds pass without bringing the 0.5 s call any closer.
    world.StepFrames(100, 0.1f);
    EXPECT_TRUE(Trace().empty()) << "time scale 0 holds invokes";
    Time::SetTimeScale(1);
    // 0.4 s of game time is too early; the two frames after that reach 0.6 s and the call fires
    // once.
    world.StepFrames(4, 0.1f);
    EXPECT_TRUE(Trace().empty());
    world.StepFrames(2, 0.1f);
    EXPECT_EQ(Trace(), (V{"a.Ping"})) << "disabled behaviours still get their invokes";

    t.Invoke("Ping", 0.1f);
    t.Invoke("Pong", 0.3f);
    t.CancelInvoke("Ping");
    EXPECT_FALSE(t.IsInvoking("Ping"));
    EXPECT_TRUE(t.IsInvoking());
    Destroy(&go);
    // Half a second would cover Pong's 0.3 s delay, had the behaviour lived.
    world.StepFrames(5, 0.1f);
    // The list still holds the earlier "a.Ping", which the prefix "a.P" cuts to "ing"; a late Pong
    // would add "ong".
    EXPECT_EQ(testing_core::Filter("a.P"), (V{"ing"})) << "nothing fires after the behaviour is gone";
}

// An unknown name ends in one logged error, not in an exception out of Invoke or Step.
TEST_F(Messages, InvokeOfUnknownMethodLogsWhenDue) {
    auto& t = world.CreateGameObject("A").AddComponent<Tracer>();
    LogCapture cap;
    t.Invoke("NoSuchMethod", 0.0f);
    world.Step(0.01f);
    EXPECT_EQ(cap.Count(LogType::Error, "NoSuchMethod"), 1);
}

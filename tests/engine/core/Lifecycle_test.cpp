/*
 * Pins down when component hooks run on creation, activation, enabling, stepping and destruction.
 * Tracer components append "label.Hook" to a shared Trace, emptied before each test, which is then
 * compared with an expected sequence, whole or filtered by label. Time moves through World::Step
 * by hand: a fixed step is 0.02 s and the remainder is carried over, so a first step of 0.01 s
 * owes no FixedUpdate and a second one owes one. Destroyed objects go at the end of a frame, so a
 * step has to follow Destroy before its effects can be checked.
 */
#include "Trace.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_core::Filter;
using testing_core::Trace;
using testing_core::Tracer;
using V = std::vector<std::string>;

// Runs before main, as the initializer of a static. It lets a template create a Tracer by type
// name and set its label from JSON; the inactive template test below depends on both.
static const bool tracerRegistered = RegisterType<Tracer>("Tracer", [](TypeBuilder<Tracer>& t) {
    t.Base<Behaviour>();
    t.Field("label", &Tracer::label);
    t.Method("Ping", &Tracer::Ping);
    t.Method("Pong", &Tracer::Pong);
    t.Method("Damage", &Tracer::Damage);
});

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { Trace().clear(); }
    // Adds a Tracer and names its records. It renames every entry that starts with "t.", so
    // "t.Awake" becomes "a.Awake"; entries of another tracer still recorded under the default
    // label would be renamed too. On an inactive object there is nothing to rename yet.
    Tracer& Add(GameObject& go, const std::string& label) {
        auto& t = go.AddComponent<Tracer>();
        t.label = label;
        // Awake already ran inside AddComponent under the default label; rename the record.
        for (auto& e : Trace())
            if (e.rfind("t.", 0) == 0) e = label + e.substr(1);
        return t;
    }
    World world;
};

TEST_F(Lifecycle, FirstFramesRunStartBeforeUpdateAndFixedStepsByTime) {
    auto& go = world.CreateGameObject("A");
    Add(go, "a");
    EXPECT_EQ(Trace(), (V{"a.Awake", "a.OnEnable"})) << "Awake and OnEnable run inside the creating call";
    world.Step(0.05f); // 2 fixed steps owed (0.04), 0.01 carried
    EXPECT_EQ(Filter("a."),
              (V{"Awake", "OnEnable", "Start", "FixedUpdate", "FixedUpdate", "Update", "LateUpdate"}));
    Trace().clear();
    world.Step(0.01f); // carried 0.01 + 0.01 = one step
    EXPECT_EQ(Filter("a."), (V{"FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsThatFrameAndSkipsThatPass) {
    auto& spawner = world.CreateGameObject("Spawner");
    auto& s = Add(spawner, "s");
    // Limits the spawning to the first frame; the second step's trace expects a single child.
    bool spawned = false;
    s.onUpdate = [&](Tracer&) {
        if (spawned) return;
        spawned = true;
        auto& go = world.CreateGameObject("Child");
        auto& c = go.AddComponent<Tracer>();
        c.label = "c";
    };
    world.Step(0.01f);
    // The child's Awake was recorded under the default label before it was renamed.
    EXPECT_EQ(Trace(), (V{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "t.Awake", "t.OnEnable", "c.Start",
                          "s.LateUpdate", "c.LateUpdate"}));
    Trace().clear();
    world.Step(0.01f);
    EXPECT_EQ(Trace(),
              (V{"s.FixedUpdate", "c.FixedUpdate", "s.Update", "c.Update", "s.LateUpdate", "c.LateUpdate"}))
        << "the carried 0.01 s makes a fixed step; the new object takes part in it";
}

TEST_F(Lifecycle, InactiveObjectAwakensAtFirstActivation) {
    auto& go = world.CreateGameObject("Sleeper");
    go.SetActive(false);
    Add(go, "z");
    world.Step(0.01f);
    EXPECT_TRUE(Trace().empty()) << "no calls while inactive";
    go.SetActive(true);
    EXPECT_EQ(Trace(), (V{"z.Awake", "z.OnEnable"})) << "Awake runs inside the activating call";
    // The first 0.01 s was carried although the object was inactive, so this frame reaches 0.02 s
    // and the object gets one FixedUpdate, after its Start.
    world.Step(0.01f);
    EXPECT_EQ(Filter("z."), (V{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
    Trace().clear();
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(Trace(), (V{"z.OnDisable", "z.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButDoesNotEnableOrStart) {
    auto& go = world.CreateGameObject("D");
    go.SetActive(false);
    auto& t = Add(go, "d");
    // Disabled while the object is still inactive, so the activation finds it disabled: Awake
    // depends on the object's state alone, OnEnable and Start on the component's as well.
    t.SetEnabled(false);
    go.SetActive(true);
    world.Step(0.01f);
    EXPECT_EQ(Trace(), (V{"d.Awake"}));
    t.SetEnabled(true);
    EXPECT_EQ(Trace(), (V{"d.Awake", "d.OnEnable"}));
    world.Step(0.01f);
    EXPECT_EQ(Filter("d."), (V{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(Lifecycle, DestroyInsideUpdateIsDeferredToEndOfFrame) {
    auto& a = world.CreateGameObject("A");
    auto& ta = Add(a, "a");
    auto& b = world.CreateGameObject("B");
    Add(b, "b");
    // This handle turns false once the object is gone; the plain reference b must not be used
    // after the step that destroys it.
    Ref<GameObject> bRef(&b);
    world.Step(0.01f);
    Trace().clear();
    ta.onUpdate = [&](Tracer&) {
        Destroy(bRef.Get());
        Destroy(bRef.Get()); // twice is a no-op
        EXPECT_EQ(world.Find("B"), bRef.Get()) << "still findable until the end of the frame";
    };
    world.Step(0.01f);
    // This frame also owes a fixed step (0.01 + 0.01), which the expected list leaves out. B still
    // gets its Update and LateUpdate although Destroy was called before either.
    EXPECT_EQ(testing_core::NoFixed(),
              (V{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_EQ(world.Find("B"), nullptr);
}

TEST_F(Lifecycle, OnDestroyOnlyForAwakenedComponents) {
    auto& go = world.CreateGameObject("Never");
    // Deactivated before the component is added, so Awake does not run; destroying the object then
    // produces neither OnDisable nor OnDestroy.
    go.SetActive(false);
    Add(go, "n");
    Destroy(&go);
    world.Step(0.01f);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(Lifecycle, TimedDestroyCountsGameTime) {
    auto& go = world.CreateGameObject("Timed");
    Ref<GameObject> ref(&go);
    Destroy(&go, 0.5f);
    Time::SetTimeScale(0);
    world.StepFrames(60, 0.1f);
    EXPECT_TRUE(ref) << "game time stands still at time scale 0";
    Time::SetTimeScale(1);
    // Four frames bring game time to 0.4, short of 0.5; the two after that reach 0.6, clear of any
    // rounding at the exact due time.
    world.StepFrames(4, 0.1f);
    EXPECT_TRUE(ref);
    world.StepFrames(2, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, TimeScaleZeroStopsFixedStepsAndScaledTime) {
    auto& go = world.CreateGameObject("A");
    Add(go, "a");
    world.Step(0.02f);
    Time::SetTimeScale(0);
    Trace().clear();
    float before = Time::time();
    world.StepFrames(5, 0.02f);
    EXPECT_EQ(Time::time(), before);
    EXPECT_EQ(Filter("a.FixedUpdate").size(), 0u);
    EXPECT_EQ(Filter("a.Update").size(), 5u);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
}

TEST_F(Lifecycle, DeltaTimeIsCappedAtAThirdOfASecond) {
    world.Step(2.0f);
    // The cap limits game time alone: the unscaled delta still reports the full 2 s.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.0f);
}

TEST_F(Lifecycle, HandleToDestroyedComponentThrowsMissingReferenceCaughtByLoop) {
    auto& a = world.CreateGameObject("A");
    auto& ta = Add(a, "a");
    auto& b = world.CreateGameObject("B");
    Ref<Tracer> tb(&Add(b, "b"));
    Destroy(&b);
    world.Step(0.01f);
    ASSERT_FALSE(tb);
    EXPECT_THROW(tb->Ping(), MissingReferenceError);
    LogCapture cap;
    ta.onUpdate = [&](Tracer&) { tb->Ping(); };
    // Two frames give two logged exceptions: the loop catches the error and keeps calling the
    // component instead of disabling it after the first.
    world.StepFrames(2, 0.01f);
    EXPECT_EQ(cap.Count(LogType::Exception, "MissingReferenceError"), 2);
}

TEST_F(Lifecycle, FindByNameTagAndComponentLookups) {
    auto& root = world.CreateGameObject("Root");
    auto& child = world.CreateGameObject("Child", &root.transform());
    child.tag = "Weapon";
    Add(child, "c");
    auto& hidden = world.CreateGameObject("Hidden", &root.transform());
    hidden.SetActive(false);
    EXPECT_EQ(world.Find("Child"), &child);
    EXPECT_EQ(world.Find("Root/Child"), &child);
    EXPECT_EQ(world.Find("Hidden"), nullptr) << "only active objects are found by name";
    EXPECT_EQ(world.FindWithTag("Weapon"), &child);
    EXPECT_NE(root.GetComponentInChildren<Tracer>(), nullptr);
    EXPECT_NE(root.GetComponentInChildren<Behaviour>(), nullptr) << "derived types match";
    // The search begins at the object itself: root has no Tracer, so the match is the child's own.
    EXPECT_EQ(child.GetComponentInParent<Tracer>(), child.GetComponent<Tracer>());
    EXPECT_EQ(root.GetComponent<Tracer>(), nullptr);
}

TEST_F(Lifecycle, DestroyedInAwakeNeverStarts) {
    auto& go = world.CreateGameObject("Dup");
    auto& t = go.AddComponent<Tracer>();
    t.label = "d";
    Destroy(&go);
    world.Step(0.01f);
    // The label was set by hand, so Awake and OnEnable stay recorded under the default label and
    // the filter leaves them out. What remains shows no Start or Update, because Destroy came
    // before the first frame.
    EXPECT_EQ(Filter("d."), (V{"OnDisable", "OnDestroy"}));
}

namespace {
// Derives from Component directly rather than from Behaviour, and records the internal hooks in a
// list of its own instead of in Trace.
class PlainPart : public Component {
public:
    std::vector<std::string> calls;

protected:
    void InternalAwake() override { calls.push_back("awake"); }
    void InternalOnEnable() override { calls.push_back("enable"); }
    void InternalOnDisable() override { calls.push_back("disable"); }
    void InternalOnDestroy() override { calls.push_back("destroy"); }
};
} // namespace

TEST_F(Lifecycle, PlainComponentsAreEnabledAtEveryActivationIncludingTheFirst) {
    auto& active = world.CreateGameObject("Active");
    auto& a = active.AddComponent<PlainPart>();
    EXPECT_EQ(a.calls, (V{"awake", "enable"}));
    auto& sleeping = world.CreateGameObject("Sleeping");
    sleeping.SetActive(false);
    auto& s = sleeping.AddComponent<PlainPart>();
    EXPECT_TRUE(s.calls.empty());
    sleeping.SetActive(true);
    sleeping.SetActive(false);
    sleeping.SetActive(true);
    EXPECT_EQ(s.calls, (V{"awake", "enable", "disable", "enable"}));
}

TEST_F(Lifecycle, InactiveTemplateInstanceAwakensWhenActivatedLater) {
    auto tpl = Template::FromJson(Json::parse(R"({"name":"Shell","active":false,
        "components":[{"type":"Tracer","label":"shell"}],
        "children":[{"name":"Fuse","components":[{"type":"Tracer","label":"fuse"}]}]})"),
                                  "shell.json");
    GameObject* go = Instantiate(*tpl);
    ASSERT_NE(go, nullptr);
    world.Step(0.01f);
    // Fuse is not marked inactive itself but sits under an inactive parent, so it stays silent as
    // well.
    EXPECT_TRUE(Trace().empty()) << "nothing runs in an inactive instance";
    go->SetActive(true);
    EXPECT_EQ(Trace(), (V{"shell.Awake", "shell.OnEnable", "fuse.Awake", "fuse.OnEnable"}))
        << "parents before children, inside the activating call";
    world.Step(0.01f); // with the 0.01 s carried from the first frame, one fixed step is owed
    EXPECT_EQ(Filter("fuse."), (V{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}));
}

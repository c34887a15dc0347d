// Lifetimes game code relies on: activation, destruction, delayed calls and scene changes when one
// object's hook reaches into others.
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace engine;
using V = std::vector<std::string>;

namespace {

// Counts every hook by label, and runs the action registered for "<label>.<hook>".
class Probe : public Behaviour {
public:
    // The label the next probe is made with (Awake runs inside AddComponent, before any assignment).
    static std::string& NextLabel() {
        static std::string l = "p";
        return l;
    }
    // Read during construction, so the label is in place before Awake records its first entry. A
    // label given in JSON replaces it through the registered field, also before Awake.
    std::string label = NextLabel();
    // The tables are static, so they can still be read after a probe is destroyed; they also
    // outlive a test, which is why SetUp clears them.
    static std::map<std::string, int>& Counts() {
        static std::map<std::string, int> c;
        return c;
    }
    static std::map<std::string, std::function<void(Probe&)>>& Actions() {
        static std::map<std::string, std::function<void(Probe&)>> a;
        return a;
    }
    static std::vector<std::string>& Log() {
        static std::vector<std::string> l;
        return l;
    }
    // Looks up without inserting: a hook that has not run counts as 0 and leaves no entry, which
    // matters because a test walks Counts() while calling this.
    static int Count(const std::string& key) {
        auto it = Counts().find(key);
        return it == Counts().end() ? 0 : it->second;
    }
    void Awake() override { Hit("Awake"); }
    void OnEnable() override { Hit("OnEnable"); }
    void OnDisable() override { Hit("OnDisable"); }
    void OnDestroy() override { Hit("OnDestroy"); }
    void Tick() { Hit("Tick"); }
    void Tock() { Hit("Tock"); }
    // Counts and logs before running the action, so an action that makes or destroys other probes
    // finds its own hook already recorded, and the log lists the outer hook before the inner ones.
    // Keys look like "root.OnDisable".
    void Hit(const std::string& hook) {
        const std::string key = label + "." + hook;
        ++Counts()[key];
        Log().push_back(key);
        auto it = Actions().find(key);
        if (it != Actions().end()) {
            auto fn = it->second; // the action may replace the table
            fn(*this);
        }
    }
};

// Makes the type known by name: RootsDoc relies on "LifetimeProbe" and its label field, and the
// Invoke tests on the names Tick and Tock.
const bool probeRegistered = RegisterType<Probe>("LifetimeProbe", [](TypeBuilder<Probe>& t) {
    t.Base<Behaviour>();
    t.Field("label", &Probe::label);
    t.Method("Tick", &Probe::Tick);
    t.Method("Tock", &Probe::Tock);
});

// Hands the label over through NextLabel and puts the default back afterwards. Nested use works:
// if an Awake action adds another probe, the inner call resets NextLabel to "p", but the outer
// probe has already copied its own label.
Probe& AddProbe(GameObject& go, const std::string& label) {
    Probe::NextLabel() = label;
    auto& p = go.AddComponent<Probe>();
    Probe::NextLabel() = "p";
    return p;
}

// A root of the scene "Level" by name, awake or not.
GameObject& LevelRoot(const std::string& name) {
    for (auto& r : World::Get().GetSceneByName("Level")->GetRootGameObjects())
        if (r->name == name) return *r;
    throw std::runtime_error("no root " + name);
}

// Builds a scene with one root per label, the object and its probe sharing the name: {"a"} becomes
// {"objects":[{"name":"a","components":[{"type":"LifetimeProbe","label":"a"}]}]}. The label is
// pasted in unescaped, so one holding a quote would break the parse.
Json RootsDoc(const std::vector<std::string>& labels) {
    Json objects = Json::array();
    for (auto& l : labels)
        objects.push_back(Json::parse(
            R"({"name":")" + l + R"(","components":[{"type":"LifetimeProbe","label":")" + l + R"("}]})"));
    Json doc = Json::object();
    doc["objects"] = objects;
    return doc;
}

class LifetimeRules : public ::testing::Test {
protected:
    void SetUp() override {
        (void)probeRegistered;
        Probe::Counts().clear();
        Probe::Actions().clear();
        Probe::Log().clear();
    }
    // Runs before the world member is destroyed, so a hook fired during that teardown finds no
    // action. Some actions capture locals of the finished test body by reference.
    void TearDown() override { Probe::Actions().clear(); }
    World world;
};

} // namespace

TEST_F(LifetimeRules, EveryRootOfALoadingSceneWakesOnceWhateverAnEarlierRootDoes) {
    struct Case {
        const char* name;
        std::function<void(Probe&)> firstAwake;
    };
    const std::vector<Case> cases = {
        {"keeps itself alive", [](Probe& p) { DontDestroyOnLoad(p.gameObject()); }},
        {"keeps the next root alive", [](Probe& p) { DontDestroyOnLoad(LevelRoot("b")); }},
        {"adopts the next root", [](Probe& p) { LevelRoot("b").transform().SetParent(&p.transform()); }},
        {"destroys the next root", [](Probe&) { Destroy(&LevelRoot("b")); }},
        {"makes a new root", [](Probe&) { AddProbe(World::Get().CreateGameObject("made"), "made"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The actions reach this world through World::Get(), although the fixture's own world is
        // alive too.
        World w;
        Probe::Counts().clear();
        Probe::Actions().clear();
        Probe::Actions()["a.Awake"] = c.firstAwake;
        w.LoadSceneFromJson(RootsDoc({"a", "b", "c"}), "Level");
        for (const char* label : {"a", "b", "c"}) {
            // Checked before a step has run: waking is finished when the load call returns. It
            // holds for b in the destroying case too, since Destroy takes effect at the end of a
            // frame.
            EXPECT_EQ(Probe::Count(std::string(label) + ".Awake"), 1) << label;
            EXPECT_EQ(Probe::Count(std::string(label) + ".OnEnable"), 1) << label;
        }
        w.Step(0.02f);
        for (auto& [key, n] : Probe::Counts()) {
            if (key.ends_with(".Awake")) {
                EXPECT_EQ(n, 1) << key;
            }
        }
    }
}

TEST_F(LifetimeRules, ASingleLoadMakesTheNewSceneActiveBeforeItsFirstAwake) {
    const std::string dir = std::string(RRS_BINARY_DIR) + "/lifetime_rules";
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/Next.json") << RootsDoc({"a"}).dump();
    std::string activeInAwake;
    std::string madeIn;
    Probe::Actions()["a.Awake"] = [&](Probe&) {
        activeInAwake = World::Get().ActiveScene()->name;
        madeIn = World::Get().CreateGameObject("spawned").scene()->name;
    };
    // An object made while the old scene goes lands in the new one too (there is no other).
    auto& old = world.CreateGameObject("old");
    AddProbe(old, "old");
    Probe::Actions()["old.OnDestroy"] = [](Probe&) { World::Get().CreateGameObject("left over"); };
    auto op = world.LoadSceneFileAsync(dir + "/Next.json", "Next", LoadSceneMode::Single);
    world.Step(0.02f);
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(activeInAwake, "Next");
    EXPECT_EQ(madeIn, "Next");
    ASSERT_NE(world.Find("left over"), nullptr);
    EXPECT_EQ(world.Find("left over")->scene()->name, "Next");
    EXPECT_TRUE(world.Find("left over")->activeInHierarchy());
}

TEST_F(LifetimeRules, ASceneBuiltFromJsonAsSingleIsActiveBeforeItsFirstAwake) {
    std::string activeInAwake, madeIn;
    Probe::Actions()["a.Awake"] = [&](Probe&) {
        activeInAwake = World::Get().ActiveScene()->name;
        madeIn = World::Get().CreateGameObject("spawned").scene()->name;
    };
    auto& old = world.CreateGameObject("old");
    AddProbe(old, "old");
    // No step follows: this call unloads the old scene before it returns, so old.OnDestroy is
    // counted at once, unlike after a Destroy, which waits for the end of the frame.
    world.LoadSceneFromJson(RootsDoc({"a"}), "Next", "<test>", LoadSceneMode::Single);
    EXPECT_EQ(activeInAwake, "Next");
    EXPECT_EQ(madeIn, "Next");
    EXPECT_EQ(Probe::Count("old.OnDestroy"), 1) << "the other open scenes are unloaded";
    EXPECT_EQ(world.sceneCount(), 1);
}

TEST_F(LifetimeRules, TheLastOpenSceneCannotBeUnloaded) {
    const std::string name = world.ActiveScene()->name;
    LogCapture cap;
    auto op = world.UnloadSceneAsync(name);
    world.Step(0.02f);
    // The refusal comes back through the operation as well as the log, and it leaves the scene
    // usable: an object made afterwards still lands in it.
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(cap.Count(LogType::Error, "last open scene"), 1);
    ASSERT_NE(world.ActiveScene(), nullptr);
    EXPECT_EQ(world.sceneCount(), 1);
    EXPECT_EQ(world.CreateGameObject("still fine").scene(), world.ActiveScene());
}

TEST_F(LifetimeRules, CancelInvokeInsideAnInvokedMethodStopsTheCallsStillDueThisFrame) {
    struct Case {
        const char* name;
        std::function<void(Probe&)> cancel;
    };
    const std::vector<Case> cases = {
        {"all", [](Probe& p) { p.CancelInvoke(); }},
        {"by name", [](Probe& p) { p.CancelInvoke("Tock"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe::Counts().clear();
        auto& go = world.CreateGameObject(c.name);
        auto& p = AddProbe(go, "p");
        Probe::Actions()["p.Tick"] = c.cancel;
        p.Invoke("Tick", 0.1f);
        p.InvokeRepeating("Tock", 0.1f, 0.1f); // due in the same frame, after Tick
        // At 0.2 s both calls are overdue. Tick runs first and its action cancels Tock, so Tock
        // must not run even though it was already due. The five further frames would expose a
        // repeat that survived.
        world.Step(0.2f);
        world.StepFrames(5, 0.1f);
        EXPECT_EQ(Probe::Count("p.Tick"), 1);
        EXPECT_EQ(Probe::Count("p.Tock"), 0);
        EXPECT_FALSE(p.IsInvoking());
        Destroy(&go);
        world.Step(0.02f);
    }
}

// Repeats stay on the original grid of due times and do not restart from the last call. The call
// at 0.443 stands for 0.2, 0.3 and 0.4, and the next is due at 0.5; counted from that call it
// would be 0.543, and the step to 0.503 would find nothing.
TEST_F(LifetimeRules, InvokeRepeatingAfterALongFrameCallsOnceAndKeepsItsRhythm) {
    auto& p = AddProbe(world.CreateGameObject("r"), "r");
    p.InvokeRepeating("Tick", 0.1f, 0.1f);
    world.Step(0.05f);
    EXPECT_EQ(Probe::Count("r.Tick"), 0);
    world.Step(0.06f); // t = 0.11
    EXPECT_EQ(Probe::Count("r.Tick"), 1);
    // A 0.33 s frame (the longest that counts) passes three due times: one call, no backlog.
    world.Step(1.0f); // t = 0.443
    EXPECT_EQ(Probe::Count("r.Tick"), 2);
    world.Step(0.05f); // t = 0.493: the next one is due at 0.5
    EXPECT_EQ(Probe::Count("r.Tick"), 2) << "missed repeats are dropped, not queued up";
    world.Step(0.01f); // t = 0.503
    EXPECT_EQ(Probe::Count("r.Tick"), 3);
}

TEST_F(LifetimeRules, EveryAwokenComponentOfADestroyedTreeGetsOneOnDestroy) {
    struct Case {
        const char* name;
        const char* hook;
    };
    const std::vector<Case> cases = {{"from OnDisable", "root.OnDisable"},
                                     {"from OnDestroy", "root.OnDestroy"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe::Counts().clear();
        auto& root = world.CreateGameObject("root");
        AddProbe(root, "root");
        auto& child = world.CreateGameObject("child", &root.transform());
        AddProbe(child, "child");
        auto& sleeper = world.CreateGameObject("sleeper", &root.transform());
        sleeper.SetActive(false);
        AddProbe(sleeper, "sleeper");
        // Grows the tree while it is being destroyed: a new component, a new child, and a sleeping
        // child switched on. Whether these wake is left open; the loop below asks that those that
        // did wake are also destroyed.
        Probe::Actions()[c.hook] = [](Probe& p) {
            AddProbe(p.gameObject(), "late");
            AddProbe(World::Get().CreateGameObject("late child", &p.transform()), "late child");
            p.gameObject().FindChild("sleeper")->SetActive(true);
        };
        LogCapture cap;
        Destroy(&root);
        world.Step(0.02f);
        // Keeps this case's action from firing in the next one, whose root has the same label.
        Probe::Actions().clear();
        EXPECT_EQ(world.Find("root"), nullptr);
        for (auto& [key, n] : Probe::Counts()) {
            if (!key.ends_with(".Awake")) continue;
            // Cuts off ".Awake", six characters: "late child.Awake" gives "late child". A probe
            // that did not wake has no such key, so no OnDestroy is asked of it.
            const std::string label = key.substr(0, key.size() - 6);
            EXPECT_EQ(Probe::Count(label + ".OnDestroy"), n) << label;
            EXPECT_EQ(Probe::Count(label + ".OnDisable"), Probe::Count(label + ".OnEnable")) << label;
        }
        EXPECT_EQ(Probe::Count("root.OnDestroy"), 1) << testing::PrintToString(Probe::Log());
        EXPECT_EQ(Probe::Count("child.OnDestroy"), 1);
    }
}

TEST_F(LifetimeRules, SetActiveFromTheHooksOfTheSameChangeIsRefused) {
    struct Case {
        const char* name;
        const char* hook;
        bool startActive;
    };
    const std::vector<Case> cases = {
        {"reactivating from OnDisable", "p.OnDisable", true},
        {"deactivating from OnEnable", "p.OnEnable", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Probe::Counts().clear();
        auto& go = world.CreateGameObject(c.name);
        auto& child = world.CreateGameObject("kid", &go.transform());
        AddProbe(go, "p");
        go.SetActive(c.startActive);
        // Adding the probe ran OnEnable, and setting the start state may have run OnDisable; both
        // are dropped so that the sum checked below covers the tested change alone.
        Probe::Counts().clear();
        Probe::Actions()[c.hook] = [](Probe& p) {
            GameObject& self = p.gameObject();
            // Inside the hook activeSelf already holds the new value, so toggling it asks to undo
            // the change in progress. That request is refused with one error.
            self.SetActive(!self.activeSelf());
            self.transform().GetChild(0)->gameObject().SetActive(false);
        };
        LogCapture cap;
        go.SetActive(!c.startActive);
        // Otherwise the first case's OnDisable action would also fire while the second case sets
        // its inactive start state, since both probes are labelled p.
        Probe::Actions().clear();
        EXPECT_EQ(go.activeSelf(), !c.startActive);
        EXPECT_EQ(go.activeInHierarchy(), !c.startActive);
        EXPECT_FALSE(child.activeSelf()) << "a child's own state may change from its parent's hooks";
        EXPECT_EQ(cap.Count(LogType::Error, "refused"), 1);
        EXPECT_EQ(Probe::Count("p.OnEnable") + Probe::Count("p.OnDisable"), 1);
        // Outside the hooks it works as ever.
        go.SetActive(c.startActive);
        EXPECT_EQ(go.activeInHierarchy(), c.startActive);
        child.SetActive(true);
    }
}

TEST_F(LifetimeRules, SetTimeScaleRefusesNegativeAndNonFiniteValues) {
    Time::SetTimeScale(0.5f);
    // The value just below zero shows that the limit is zero itself, which is accepted further
    // down. NaN compares false with any number, so a plain less-than-zero test would let it
    // through.
    for (float bad :
         {-1.0f, -0.0001f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        LogCapture cap;
        Time::SetTimeScale(bad);
        EXPECT_EQ(cap.Count(LogType::Error, "SetTimeScale"), 1) << bad;
        EXPECT_EQ(Time::timeScale(), 0.5f) << bad;
    }
    Time::SetTimeScale(0);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    world.Step(0.1f);
    EXPECT_EQ(Time::time(), 0.0f);
}

TEST_F(LifetimeRules, LongestStepAndRealTimeOutsideFramesRefuseBadValues) {
    world.SetMaximumDeltaTime(5);
    world.Step(3);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 3) << "a raised cap lets a long frame through whole";
    world.AdvanceRealtime(2);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 5);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 3) << "only real time moves outside a frame";
    EXPECT_FLOAT_EQ(Time::time(), 3);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Each row feeds one bad value to each of the two setters. Zero counts as bad for the longest
    // step; for real time the rows come as close to zero as -1e-9.
    struct Case {
        float longestStep;
        double realtime;
    } cases[] = {{0, -0.5}, {-1, -1e-9}, {nan, nan}, {inf, inf}};
    for (const Case& c : cases) {
        LogCapture cap;
        world.SetMaximumDeltaTime(c.longestStep);
        world.AdvanceRealtime(c.realtime);
        EXPECT_EQ(cap.Count(LogType::Error, "SetMaximumDeltaTime"), 1) << c.longestStep;
        EXPECT_EQ(cap.Count(LogType::Error, "AdvanceRealtime"), 1) << c.realtime;
        EXPECT_EQ(world.time().maximumDeltaTime, 5.0f) << c.longestStep;
        EXPECT_EQ(world.time().realtime, 5.0) << c.realtime;
    }
    // A 4 s frame passes whole, so the cap of 5 is still in force after the refused values and not
    // merely still stored.
    world.Step(4);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 4);
}

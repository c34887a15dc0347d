/*
 * Drives animators with controllers written as JSON and checks the state, the events and the
 * animated properties after a known amount of time. Parameters set by a test are weighed on the
 * next step, which may switch state, move the clip on, send its events to the receiver on the same
 * object and write its curves. Tests advance either through world.Step, which applies the time
 * scale, or through Animator::Advance, which moves one animator by an exact amount. Expected frame
 * numbers follow from clip lengths and the 1/16 s step. The sprite target and the time scale are
 * shared by the whole process, so a test that changes one puts it back.
 */
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorModule.h"
#include "engine/animation/SpritePropertyTarget.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// Counts animation events by name and records their arguments.
class AnimationReceiver : public Behaviour {
public:
    // Counts OnAnimationFire, which GUN places at the end of its fire clip, so it equals the
    // number of Fire passes played to the end.
    int fires = 0;
    std::vector<int> fireArgs;
    int steps = 0, ticks = 0;
    std::vector<std::string> labels;
    void OnAnimationFire(int arg) {
        ++fires;
        fireArgs.push_back(arg);
    }
    void OnStep() { ++steps; }
    void OnTick() { ++ticks; }
    void OnLabel(const std::string& s) { labels.push_back(s); }
};

// Runs during static initialization, before any test. The strings are the names that controller
// events and scene data use to find this type and its methods, so they must match the JSON, not
// the C++ names.
const bool registered =
    RegisterType<AnimationReceiver>("AnimatorTestReceiver", [](TypeBuilder<AnimationReceiver>& t) {
        t.Base<Behaviour>();
        t.Method("OnAnimationFire", &AnimationReceiver::OnAnimationFire);
        t.Method("OnStep", &AnimationReceiver::OnStep);
        t.Method("OnTick", &AnimationReceiver::OnTick);
        t.Method("OnLabel", &AnimationReceiver::OnLabel);
    });

// Idle <-> Walk on a bool, Idle -> Fire on a trigger, Fire back to Idle at its end; any state ->
// Dead when Ammo reaches 0. Clip lengths and the 1/16 s frame are exact in binary.
const char* GUN = R"json({
  "parameters": [
    {"name": "Fire", "type": "trigger"},
    {"name": "Moving", "type": "bool"},
    {"name": "Ammo", "type": "int", "default": 3},
    {"name": "Heat", "type": "float"}
  ],
  "clips": {
    "idle": {"length": 1, "loop": true},
    "walk": {"length": 0.5, "loop": true,
             "events": [{"time": 0, "function": "OnStep"}, {"time": 0.5, "function": "OnTick"}]},
    "fire": {"length": 0.5,
             "events": [{"time": 0.5, "function": "OnAnimationFire", "int": 1},
                        {"time": 0, "function": "OnLabel", "string": "start"}]},
    "dead": {"length": 0.25}
  },
  "defaultState": "Idle",
  "states": [
    {"name": "Dead", "clip": "dead"},
    {"name": "Idle", "clip": "idle", "transitions": [
      {"to": "Fire", "conditions": [{"parameter": "Fire", "mode": "If"}]},
      {"to": "Walk", "conditions": [{"parameter": "Moving", "mode": "If"}]},
      {"to": "Walk", "conditions": [{"parameter": "Heat", "mode": "Greater", "threshold": 0.5}]}
    ]},
    {"name": "Walk", "clip": "walk", "transitions": [
      {"to": "Idle", "conditions": [{"parameter": "Moving", "mode": "IfNot"},
                                    {"parameter": "Heat", "mode": "Less", "threshold": 0.5}]}
    ]},
    {"name": "Fire", "clip": "fire", "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 1}]}
  ],
  "anyState": [
    {"to": "Dead", "canTransitionToSelf": false,
     "conditions": [{"parameter": "Ammo", "mode": "Equals", "threshold": 0}]}
  ]
})json";

constexpr float DT = 1.0f / 16.0f;

// Uses EXPECT because ASSERT cannot return from a function with a result; a controller that failed
// to parse is still returned as null.
AnimatorControllerRef Controller(const char* text) {
    auto ctl = AnimatorController::FromJson(Json::parse(text), "test");
    EXPECT_TRUE(ctl);
    return ctl;
}

class AnimatorTest : public ::testing::Test {
protected:
    // Plain pointers to things the world owns. They must not be used after the object is
    // destroyed.
    struct Rig {
        GameObject* go;
        Animator* animator;
        AnimationReceiver* receiver;
    };
    // Builds an object without stepping the world, so a test can still add children or set
    // parameters before the first frame.
    Rig Make(const std::string& name, const AnimatorControllerRef& ctl) {
        auto& go = world.CreateGameObject(name);
        auto& receiver = go.AddComponent<AnimationReceiver>();
        auto& animator = go.AddComponent<Animator>();
        animator.SetController(ctl);
        return {&go, &animator, &receiver};
    }
    // Names the current state. The destination of a running fade is read through
    // GetNextAnimatorStateInfo instead.
    std::string State(const Animator& a) const { return a.GetCurrentAnimatorStateInfo().name; }

    World world;
    // One controller serves all rigs of a test, while parameters and the current state belong to
    // each animator.
    AnimatorControllerRef gun = Controller(GUN);
};

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionConsumesIt) {
    struct Case {
        const char* name;
        int triggersBeforeStep;
        bool resetAfter;
        int fireEntries; // over two full Fire passes of time
    } cases[] = {
        {"none", 0, false, 0},
        {"one", 1, false, 1},
        {"two before a step give one transition", 2, false, 1},
        {"reset before the step", 1, true, 0},
    };
    for (auto& c : cases) {
        auto rig = Make(c.name, gun);
        // Settle in Idle first, so the trigger is set on an animator that is already running.
        world.Step(DT);
        for (int i = 0; i < c.triggersBeforeStep; ++i)
            rig.animator->SetTrigger("Fire");
        if (c.resetAfter) rig.animator->ResetTrigger("Fire");
        int entries = 0;
        std::string last = State(*rig.animator);
        // 32 frames are 2 s and Fire lasts 8 frames, so a trigger that was not consumed would have
        // time to start Fire again.
        for (int f = 0; f < 32; ++f) {
            world.Step(DT);
            std::string now = State(*rig.animator);
            // Count the change into Fire, not the frames spent in it; one pass covers several
            // frames.
            if (now == "Fire" && last != "Fire") ++entries;
            last = now;
        }
        EXPECT_EQ(entries, c.fireEntries) << c.name;
        // The event sits at the clip's end, so this also proves that the entered passes ran to
        // completion.
        EXPECT_EQ(rig.receiver->fires, c.fireEntries) << c.name;
        EXPECT_EQ(last, "Idle") << c.name;
        world.Destroy(rig.go);
        world.Step(DT);
    }
}

TEST_F(AnimatorTest, TriggerWaitsInAStateThatDoesNotTestIt) {
    auto rig = Make("A", gun);
    rig.animator->SetBool("Moving", true);
    world.Step(DT);
    ASSERT_EQ(State(*rig.animator), "Walk");
    rig.animator->SetTrigger("Fire");
    world.StepFrames(10, DT);
    EXPECT_EQ(State(*rig.animator), "Walk") << "Walk has no transition on Fire";
    rig.animator->SetBool("Moving", false);
    // The first step takes Walk back to Idle, and the trigger is weighed there on the following
    // step. The two transitions do not chain within one frame.
    world.Step(DT);
    EXPECT_EQ(State(*rig.animator), "Idle");
    world.Step(DT);
    EXPECT_EQ(State(*rig.animator), "Fire") << "the latched trigger is still set";
}

TEST_F(AnimatorTest, BoolIntAndFloatConditions) {
    struct Case {
        const char* name;
        bool moving;
        float heat;
        int ammo;
        const char* expected;
    } cases[] = {
        {"rest", false, 0, 3, "Idle"},
        {"moving", true, 0, 3, "Walk"},
        {"hot", false, 0.75f, 3, "Walk"},
        {"heat exactly at the threshold is not greater", false, 0.5f, 3, "Idle"},
        {"out of ammo wins over walking", true, 0, 0, "Dead"},
        {"ammo above zero", false, 0, 1, "Idle"},
    };
    // Idle has two separate transitions to Walk, so either Moving or Heat above 0.5 is enough. The
    // Dead row has Moving set as well, which shows that the any-state transition is weighed before
    // the state's own.
    for (auto& c : cases) {
        auto rig = Make(c.name, gun);
        world.Step(DT);
        rig.animator->SetBool("Moving", c.moving);
        rig.animator->SetFloat("Heat", c.heat);
        rig.animator->SetInteger("Ammo", c.ammo);
        world.Step(DT);
        EXPECT_EQ(State(*rig.animator), c.expected) << c.name;
        // Read back after the step: unlike a trigger, these values are not consumed by a
        // transition that tested them.
        EXPECT_EQ(rig.animator->GetBool("Moving"), c.moving);
        EXPECT_EQ(rig.animator->GetInteger("Ammo"), c.ammo);
        EXPECT_FLOAT_EQ(rig.animator->GetFloat("Heat"), c.heat);
        world.Destroy(rig.go);
    }
}

TEST_F(AnimatorTest, BoolTurnedOffReturnsAndOnOffBeforeAStepDoesNothing) {
    auto rig = Make("A", gun);
    world.Step(DT);
    rig.animator->SetBool("Moving", true);
    rig.animator->SetBool("Moving", false);
    // Conditions look at the value held when the step runs, so a change undone before it leaves no
    // trace.
    world.Step(DT);
    EXPECT_EQ(State(*rig.animator), "Idle");
    rig.animator->SetBool("Moving", true);
    world.Step(DT);
    EXPECT_EQ(State(*rig.animator), "Walk");
    // Leave in the middle of the walk clip: the transition back has no exit time and need not wait
    // for the loop to end.
    world.StepFrames(3, DT);
    rig.animator->SetBool("Moving", false);
    world.Step(DT);
    EXPECT_EQ(State(*rig.animator), "Idle");
}

TEST_F(AnimatorTest, ExitTimeTransitionsAtTheRightFrame) {
    struct Case {
        const char* name;
        bool loop;
        float exitTime;
        int gateFrame;     // frame at which the Go bool is set (0: before the first frame)
        int expectedFrame; // first frame (1-based, of 1/16 s) that shows the destination
    } cases[] = {
        // 0.5 s clip: normalized time moves 0.125 per frame.
        {"end of a one-shot", false, 1, 0, 8},
        {"half way", false, 0.5f, 0, 4},
        {"after two lengths", false, 2, 0, 16},
        {"one-shot waits at its end for the condition", false, 1, 11, 11},
        {"loop passes the exit time", true, 0.75f, 0, 6},
        {"loop: condition late in a loop waits for the next one", true, 0.75f, 7, 14},
    };
    // Frame numbers follow from 0.125 per frame: exit time 0.75 is reached at frame 6. If Go is
    // set at frame 7, normalized time is already 0.875, so the loop waits for 1.75 at frame 14. A
    // one-shot has no next pass; at frame 11 it stands past its end, and the condition alone
    // releases it at once.
    for (auto& c : cases) {
        // B has no transitions, so once reached it stays and the first sighting is the frame of
        // the switch.
        std::string text = std::string(R"({"parameters":[{"name":"Go","type":"bool"}],
            "states":[{"name":"A","clip":{"length":0.5,"loop":)") +
                           (c.loop ? "true" : "false") +
                           R"(},"transitions":[{"to":"B","hasExitTime":true,"exitTime":)" +
                           std::to_string(c.exitTime) +
                           R"(,"conditions":[{"parameter":"Go","mode":"If"}]}]},{"name":"B"}]})";
        auto rig = Make(c.name, Controller(text.c_str()));
        int seen = -1;
        // The limit of 24 frames lies beyond the latest expected one, 16. A transition that never
        // comes leaves seen at -1 and fails the check.
        for (int f = 1; f <= 24 && seen < 0; ++f) {
            // A gateFrame of 0 becomes 1, so Go is set before the first step in either case.
            if (f == std::max(1, c.gateFrame)) rig.animator->SetBool("Go", true);
            world.Step(DT);
            if (State(*rig.animator) == "B") seen = f;
        }
        EXPECT_EQ(seen, c.expectedFrame) << c.name;
        world.Destroy(rig.go);
    }
}

TEST_F(AnimatorTest, EventFiresOncePerPassOnItsOwnObjectOnly) {
    auto a = Make("A", gun);
    auto b = Make("B", gun);
    // The child has a receiver too, which would count events if they were passed down the
    // hierarchy.
    auto& child = world.CreateGameObject("Child", &a.go->transform());
    auto& childReceiver = child.AddComponent<AnimationReceiver>();
    auto& second = a.go->AddComponent<AnimationReceiver>(); // every component of the object hears it
    world.Step(DT);
    // Fire lasts 8 of the 12 frames, so the animator is back in Idle before the next trigger is
    // set and each round is one separate pass.
    for (int pass = 1; pass <= 3; ++pass) {
        a.animator->SetTrigger("Fire");
        world.StepFrames(12, DT); // the 0.5 s clip plus a margin in Idle
        EXPECT_EQ(a.receiver->fires, pass);
        EXPECT_EQ(second.fires, pass);
        EXPECT_EQ(a.receiver->labels.size(), static_cast<size_t>(pass)) << "event at time 0 of each pass";
    }
    EXPECT_EQ(a.receiver->fireArgs, (std::vector<int>{1, 1, 1}));
    // B runs the same controller but had no trigger, so a count here would mean the animators
    // share state.
    EXPECT_EQ(b.receiver->fires, 0);
    EXPECT_EQ(childReceiver.fires, 0);
}

TEST_F(AnimatorTest, LoopingEventsFireOncePerLoopWhateverTheFrameLength) {
    struct Case {
        const char* name;
        float frame;
        int frames;
        int steps, ticks; // event at 0 and at the clip's end (0.5 s)
    } cases[] = {
        {"small frames to 1.375 s", DT, 22, 3, 2},
        {"one big step of 1.375 s", 1.375f, 1, 3, 2},
        {"exactly two loops", 0.25f, 4, 3, 2}, // 1.0 s: the end of loop 2 and the start of loop 3 coincide
        {"a long run", 0.1f, 100, 21, 20},
    };
    // OnStep is due at 0, 0.5 and 1.0 s and OnTick at 0.5 and 1.0 s, which gives 3 and 2 for 1.375
    // s even when one step covers it. The long run reaches 10 s: 21 starts, 20 ends. Its 0.1 s
    // frame is not exact in binary, so it also covers rounding.
    for (auto& c : cases) {
        auto rig = Make(c.name, gun);
        // Walk returns to Idle when Moving is false, so without this the loop would be cut short.
        rig.animator->SetBool("Moving", true);
        rig.animator->Play("Walk");
        // Advance moves this animator alone, so the rigs left from earlier rows stay still and
        // need no cleanup.
        for (int i = 0; i < c.frames; ++i)
            rig.animator->Advance(c.frame);
        EXPECT_EQ(rig.receiver->steps, c.steps) << c.name;
        EXPECT_EQ(rig.receiver->ticks, c.ticks) << c.name;
    }
}

TEST_F(AnimatorTest, NoEventsAtTimeScaleZero) {
    auto rig = Make("A", gun);
    world.Step(DT);
    Time::SetTimeScale(0);
    rig.animator->SetTrigger("Fire");
    world.StepFrames(60, DT);
    EXPECT_EQ(rig.receiver->fires, 0);
    EXPECT_TRUE(rig.receiver->labels.empty()) << "even the event at the clip's start waits";
    // Idle had already moved on during the first step, so a time of 0 shows that Fire was entered
    // and is held at its start.
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0);
    // The time scale is global; left at 0 it would freeze the rest of this test and later tests
    // too.
    Time::SetTimeScale(1);
    world.StepFrames(12, DT);
    EXPECT_EQ(rig.receiver->fires, 1);
    EXPECT_EQ(rig.receiver->labels.size(), 1u);
    EXPECT_EQ(State(*rig.animator), "Idle");
}

TEST_F(AnimatorTest, SpeedScalesTime) {
    struct Case {
        float animatorSpeed;
        int framesToEnd; // Fire back in Idle
    } cases[] = {{1, 8}, {2, 4}, {0.5f, 16}};
    // Frames are 0.5 s / (1/16 s * speed): 8 at speed 1, 4 at speed 2 and 16 at speed 0.5. Fire is
    // left in the same frame in which its end is reached.
    for (auto& c : cases) {
        auto rig = Make("A", gun);
        rig.animator->speed = c.animatorSpeed;
        rig.animator->Play("Fire");
        int f = 0;
        // The limit of 100 turns an animator that never leaves Fire into a failed check instead of
        // a hang.
        while (State(*rig.animator) == "Fire" && f < 100) {
            world.Step(DT);
            ++f;
        }
        EXPECT_EQ(f, c.framesToEnd) << c.animatorSpeed;
        world.Destroy(rig.go);
    }
}

TEST_F(AnimatorTest, AnyStateTransitionFromEveryState) {
    // Starting in Dead covers canTransitionToSelf: the condition becomes true while Dead is
    // already current, and the state must not restart.
    for (const char* start : {"Idle", "Walk", "Fire", "Dead"}) {
        auto rig = Make(start, gun);
        rig.animator->SetBool("Moving", true); // keeps Walk in Walk
        rig.animator->Play(start);
        world.Step(DT);
        rig.animator->SetInteger("Ammo", 0);
        world.Step(DT);
        EXPECT_EQ(State(*rig.animator), "Dead") << start;
        // 8 frames are 0.5 s, twice the 0.25 s dead clip, so normalized time is about 2. A state
        // restarted on each frame would stay far below 1.5.
        world.StepFrames(8, DT);
        // Not re-entered every frame: its time keeps running past the end.
        EXPECT_GT(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.5f) << start;
        world.Destroy(rig.go);
    }
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtATime) {
    auto rig = Make("A", gun);
    world.Step(DT);
    // The second argument is normalized time, so 0.5 means 0.25 s into the clip. The new state can
    // be read at once, without a step.
    rig.animator->Play("Fire", 0.5f);
    auto info = rig.animator->GetCurrentAnimatorStateInfo();
    EXPECT_TRUE(info.IsName("Fire"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    // The remaining 0.25 s are exactly 4 frames. They reach the event at the end and the
    // transition back to Idle.
    world.StepFrames(4, DT);
    EXPECT_EQ(rig.receiver->fires, 1);
    EXPECT_TRUE(rig.receiver->labels.empty()) << "the start was skipped";
    EXPECT_EQ(State(*rig.animator), "Idle");

    LogCapture cap;
    // An unknown state leaves the current one alone, and asking for it twice gives a single
    // warning.
    rig.animator->Play("Nowhere");
    rig.animator->Play("Nowhere");
    EXPECT_EQ(State(*rig.animator), "Idle");
    EXPECT_EQ(cap.Count(LogType::Warning, "Nowhere"), 1);
}

TEST_F(AnimatorTest, UnknownOrMistypedParameterWarnsOncePerName) {
    auto rig = Make("A", gun);
    LogCapture cap;
    // Jump is both set and read in each round, six uses in total, yet the warning is given once
    // for the name. Reading an unknown bool yields false.
    for (int i = 0; i < 3; ++i) {
        rig.animator->SetTrigger("Jump");
        rig.animator->SetBool("Fire", true); // a trigger, not a bool
        EXPECT_FALSE(rig.animator->GetBool("Jump"));
    }
    world.Step(DT);
    EXPECT_EQ(cap.Count(LogType::Warning, "'Jump'"), 1);
    EXPECT_EQ(cap.Count(LogType::Warning, "'Fire' is a trigger"), 1);
    EXPECT_EQ(State(*rig.animator), "Idle") << "a mistyped set does not pull the trigger";
}

TEST_F(AnimatorTest, MissingControllerLogsAnErrorAndDoesNothing) {
    LogCapture cap;
    auto& go = world.CreateGameObject("A");
    auto& receiver = go.AddComponent<AnimationReceiver>();
    auto& animator = go.AddComponent<Animator>();
    animator.SetController("animators/does_not_exist");
    EXPECT_GE(cap.Count(LogType::Error, "does_not_exist"), 1);
    // These calls must do nothing on an animator whose controller failed to load; the empty state
    // name below shows that no state was entered.
    animator.SetTrigger("Fire");
    animator.Play("Fire");
    world.StepFrames(30, DT);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo().name.empty());
    EXPECT_EQ(receiver.fires, 0);
    EXPECT_EQ(cap.Count(LogType::Exception), 0);

    // This animator was never given a controller, unlike the one on A, whose key could not be
    // loaded.
    auto& bare = world.CreateGameObject("B").AddComponent<Animator>();
    cap.Clear();
    world.StepFrames(3, DT);
    // Object A is stepped in the same world, so the count of 1 covers both animators over the
    // three frames.
    EXPECT_EQ(cap.Count(LogType::Error, "no controller"), 1) << "reported once";
    EXPECT_TRUE(bare.GetCurrentAnimatorStateInfo().name.empty());
}

TEST_F(AnimatorTest, BrokenControllerPiecesAreSkippedWithMessages) {
    struct Case {
        const char* name;
        const char* json;
        // False just for the list without states. In the other rows the broken piece is left out
        // and the rest still makes a controller.
        bool loads;
        const char* message;
    } cases[] = {
        {"no states", R"({"states": []})", false, "no states"},
        {"unknown destination", R"({"states":[{"name":"A","transitions":[{"to":"X","hasExitTime":true}]}]})",
         true, "destination"},
        {"condition on unknown parameter",
         R"({"states":[{"name":"A","transitions":[{"to":"A","conditions":[{"parameter":"P","mode":"If"}]}]}]})",
         true, "unknown parameter"},
        {"comparison on a bool",
         R"({"parameters":[{"name":"P","type":"bool"}],"states":[{"name":"A","transitions":[{"to":"A",
            "conditions":[{"parameter":"P","mode":"Greater"}]}]}]})",
         true, "does not apply"},
        {"neither condition nor exit time", R"({"states":[{"name":"A","transitions":[{"to":"A"}]}]})", true,
         "needs conditions"},
        {"bad parameter type", R"({"parameters":[{"name":"P","type":"vector"}],"states":[{"name":"A"}]})",
         true, "unknown type"},
        {"bad curve property",
         R"({"states":[{"name":"A","clip":{"curves":[{"property":"mass","keys":[]}]}}]})", true,
         "unknown property"},
    };
    for (auto& c : cases) {
        LogCapture cap;
        auto ctl = AnimatorController::FromJson(Json::parse(c.json), c.name);
        EXPECT_EQ(bool(ctl), c.loads) << c.name;
        // One message per broken piece, logged while loading rather than on each frame.
        EXPECT_EQ(cap.Count(LogType::Error, c.message), 1) << c.name;
        if (ctl) {
            // What was loaded must still run: three steps leave the animator in A, the one state
            // these controllers have.
            auto rig = Make(c.name, ctl);
            world.StepFrames(3, DT);
            EXPECT_EQ(State(*rig.animator), "A") << c.name;
        }
    }
}

// Records what the animator asks of the renderer.
class FakeSpriteTarget : public SpritePropertyTarget {
public:
    // Keeps each call in order, so repeated assignments of the same sprite would show up as extra
    // entries.
    std::vector<std::pair<std::string, std::string>> sprites;
    // Holds the last colour per object name; earlier values are overwritten.
    std::map<std::string, Color> colors;
    bool SetSprite(GameObject& go, const std::string& key) override {
        sprites.emplace_back(go.name, key);
        return true;
    }
    bool SetColor(GameObject& go, Color c) override {
        colors[go.name] = c;
        return true;
    }
    // White is the colour of an object that has not been written yet.
    bool GetColor(GameObject& go, Color& c) override {
        auto it = colors.find(go.name);
        c = it == colors.end() ? Color::White() : it->second;
        return true;
    }
};

// Paths start at the animator's object: an empty path is the object itself and Barrel/Flash is its
// grandchild. Barrel's x is 0 in Rest and a constant 10 in Move, so during the 0.5 s fade x shows
// the blend weight directly.
const char* MOVER = R"json({
  "parameters": [{"name": "Go", "type": "trigger"}],
  "states": [
    {"name": "Rest", "clip": {"length": 1, "curves": [
      {"path": "Barrel", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}]}
    ]}, "transitions": [{"to": "Move", "duration": 0.5, "conditions": [{"parameter": "Go", "mode": "If"}]}]},
    {"name": "Move", "clip": {"length": 1, "curves": [
      {"path": "Barrel", "property": "localPosition", "keys": [{"time": 0, "value": [10, 0]}, {"time": 1, "value": [10, 4]}]},
      {"path": "Barrel", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]},
      {"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 1, "value": [3, 2]}]},
      {"path": "Barrel/Flash", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 0.5, "value": true}]},
      {"path": "Barrel", "property": "sprite", "keys": [{"time": 0, "value": "sprites/a"}, {"time": 0.75, "value": "sprites/b"}]},
      {"path": "", "property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 0]}]}
    ]}}
  ]
})json";

TEST_F(AnimatorTest, PropertiesOfTheObjectAndItsChildrenFollowTheClip) {
    auto target = std::make_shared<FakeSpriteTarget>();
    // Installed for the whole process, so colour and sprite curves go to the recorder. The
    // matching call at the end of the test takes it out again.
    SpritePropertyTarget::Install(target);
    auto rig = Make("Gun", Controller(MOVER));
    // The children are created after the controller is set but before the first advance, and the
    // curves must still find them by path.
    auto& barrel = world.CreateGameObject("Barrel", &rig.go->transform());
    auto& flash = world.CreateGameObject("Flash", &barrel.transform());
    rig.animator->Play("Move");
    struct Case {
        float time;
        Vector3 position;
        float rotation;
        Vector3 scale;
        bool flashOn;
        float red, alpha;
    } cases[] = {
        {0.25f, {10, 1, 0}, 22.5f, {1.5f, 1.25f, 1}, false, 1, 0.75f},
        {0.5f, {10, 2, 0}, 45, {2, 1.5f, 1}, true, 1, 0.5f},
        {1.0f, {10, 4, 0}, 90, {3, 2, 1}, true, 1, 0},
        {2.0f, {10, 4, 0}, 90, {3, 2, 1}, true, 1, 0}, // a one-shot holds its last pose
    };
    float t = 0;
    for (auto& c : cases) {
        // The table gives absolute times while Advance takes a difference, so the time already
        // played is subtracted.
        rig.animator->Advance(c.time - t);
        t = c.time;
        Vector3 p = barrel.transform().localPosition();
        EXPECT_NEAR(p.x, c.position.x, 1e-4) << c.time;
        EXPECT_NEAR(p.y, c.position.y, 1e-4) << c.time;
        EXPECT_NEAR(barrel.transform().localRotation(), c.rotation, 1e-3) << c.time;
        EXPECT_NEAR(rig.go->transform().localScale().x, c.scale.x, 1e-4) << c.time;
        EXPECT_NEAR(rig.go->transform().localScale().y, c.scale.y, 1e-4) << c.time;
        EXPECT_EQ(flash.activeSelf(), c.flashOn) << c.time;
        EXPECT_NEAR(target->colors["Gun"].r, c.red, 1e-4) << c.time;
        EXPECT_NEAR(target->colors["Gun"].a, c.alpha, 1e-4) << c.time;
    }
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(target->sprites, (std::vector<P>{{"Barrel", "sprites/a"}, {"Barrel", "sprites/b"}}))
        << "a sprite is handed over when it changes, not every frame";
    // Remove the recorder, or later tests that use a real SpriteRenderer would write into it.
    SpritePropertyTarget::Install(nullptr);
}

TEST_F(AnimatorTest, SpriteAndColourCurvesDriveTheSpriteRenderer) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(RRS_BINARY_DIR) / "animator_test_assets";
    fs::create_directories(dir);
    for (const char* n : {"a", "b"})
        std::ofstream(dir / (std::string(n) + ".svg"))
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#fff"/></svg>)";
    std::string a = (dir / "a.svg").string(), b = (dir / "b.svg").string();
    // The last two digits of a colour are alpha, so it runs from 0 to 1 over the second while red
    // stays full. The sprite changes at 0.5 s.
    std::string text = std::string(R"({"states":[{"name":"S","clip":{"length":1,"curves":[
        {"property":"sprite","keys":[{"time":0,"value":")") +
                       a + R"("},{"time":0.5,"value":")" + b +
                       R"("}]},
        {"property":"color","keys":[{"time":0,"value":"#ff000000"},{"time":1,"value":"#ff0000ff"}]}]}}]})";
    auto rig = Make("Gun", Controller(text.c_str()));
    auto& sr = rig.go->AddComponent<SpriteRenderer>();
    rig.animator->Advance(0.25f);
    ASSERT_TRUE(sr.sprite);
    // Loading the same key again must give an equal sprite, which lets the test compare without
    // looking at pixels.
    EXPECT_EQ(sr.sprite, Sprites::Load(a));
    EXPECT_NEAR(sr.color.a, 0.25f, 1e-4);
    EXPECT_EQ(sr.color.g, 0);
    // The total is now 0.75 s: past the sprite key at 0.5 s, and with an alpha of 0.75.
    rig.animator->Advance(0.5f);
    EXPECT_EQ(sr.sprite, Sprites::Load(b));
    EXPECT_NEAR(sr.color.a, 0.75f, 1e-4);
}

TEST_F(AnimatorTest, CrossFadeBlendsAndZeroDurationSwitchesAtOnce) {
    auto rig = Make("Gun", Controller(MOVER));
    auto& barrel = world.CreateGameObject("Barrel", &rig.go->transform());
    rig.animator->Advance(0.1f);
    EXPECT_EQ(barrel.transform().localPosition().x, 0);
    rig.animator->SetTrigger("Go");
    // The frame that starts the fade adds nothing to it. If its 0.1 s counted, the next advance
    // would bring the blend to 0.35 / 0.5 and x to 7 instead of 5.
    rig.animator->Advance(0.1f); // the fade starts
    EXPECT_TRUE(rig.animator->IsInTransition());
    EXPECT_EQ(rig.animator->GetNextAnimatorStateInfo().name, "Move");
    rig.animator->Advance(0.25f); // half way through the 0.5 s fade
    EXPECT_NEAR(barrel.transform().localPosition().x, 5, 1e-3);
    // 0.25 + 0.3 = 0.55 s is more than the 0.5 s fade, so Move has become the current state and
    // its value applies in full.
    rig.animator->Advance(0.3f);
    EXPECT_FALSE(rig.animator->IsInTransition());
    EXPECT_EQ(State(*rig.animator), "Move");
    EXPECT_NEAR(barrel.transform().localPosition().x, 10, 1e-4);

    // The Idle -> Fire transition of the gun has no duration: the destination shows in the same frame.
    auto gunRig = Make("G", gun);
    gunRig.animator->Advance(DT);
    gunRig.animator->SetTrigger("Fire");
    gunRig.animator->Advance(DT);
    EXPECT_FALSE(gunRig.animator->IsInTransition());
    EXPECT_EQ(State(*gunRig.animator), "Fire");
    EXPECT_EQ(gunRig.receiver->labels.size(), 1u) << "the start event fires with the switch";
}

TEST_F(AnimatorTest, DisableResetsUnlessKept) {
    for (bool keep : {false, true}) {
        auto rig = Make("A", gun);
        rig.animator->keepStateOnDisable = keep;
        rig.animator->SetBool("Moving", true);
        world.Step(DT);
        ASSERT_EQ(State(*rig.animator), "Walk");
        // Deactivating the object disables its animator. By default this drops both the state and
        // the parameters; keepStateOnDisable retains both.
        rig.go->SetActive(false);
        world.StepFrames(3, DT);
        rig.go->SetActive(true);
        // Checked before any further step, so Idle comes from the reset and not from a transition
        // taken afterwards.
        EXPECT_EQ(State(*rig.animator), keep ? "Walk" : "Idle") << keep;
        EXPECT_EQ(rig.animator->GetBool("Moving"), keep) << keep;
        world.Destroy(rig.go);
    }
}

TEST_F(AnimatorTest, ControllerAndClipFilesLoadByKeyFromSceneData) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(RRS_BINARY_DIR) / "animator_test_assets";
    fs::create_directories(dir / "clips");
    {
        // The event's number is given as arg here and as int in GUN; both forms reach the
        // receiver.
        std::ofstream(dir / "clips" / "shot.json") << R"({"length": 0.25,
            // comments are allowed in asset files
            "events": [{"time": 0.25, "function": "OnAnimationFire", "arg": 7}]})";
        // The clip is named by a path without its extension, as is the controller key below. Shot
        // gives no exitTime and must still return to Idle.
        std::ofstream(dir / "gun.json") << R"({"parameters":[{"name":"Fire","type":"trigger"}],
            "states":[{"name":"Idle","transitions":[{"to":"Shot","conditions":[{"parameter":"Fire","mode":"If"}]}]},
                      {"name":"Shot","clip":")" +
                                               (dir / "clips" / "shot").string() +
                                               R"(","transitions":[{"to":"Idle","hasExitTime":true}]}]})";
    }
    std::string key = (dir / "gun").string();
    Json scene = Json::parse(R"({"objects": [{"name": "Gun", "components": [
        {"type": "AnimatorTestReceiver"}, {"type": "Animator", "controller": "KEY", "speed": 2}]}]})");
    // The real path is known only at run time, so it replaces the KEY placeholder in the second
    // component.
    scene["objects"][0]["components"][1]["controller"] = key;
    LogCapture cap;
    world.LoadSceneFromJson(scene, "test");
    EXPECT_EQ(cap.Errors(), 0);
    GameObject* go = world.Find("Gun");
    ASSERT_TRUE(go);
    auto* animator = go->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->speed, 2);
    // Loading the key once more must return the very controller the scene uses, not a second parse
    // of the file.
    EXPECT_EQ(animator->controller(), AnimatorController::Load(key)) << "cached by key";
    // Sets the trigger by method name, the way a message from scene data would, so SetTrigger must
    // be registered for the Animator type.
    EXPECT_TRUE(world.SendMessage(*go, "SetTrigger", MessageArg::String("Fire")));
    world.StepFrames(4, DT); // 0.25 s at speed 2 takes 2 frames after the switch
    auto* receiver = go->GetComponent<AnimationReceiver>();
    EXPECT_EQ(receiver->fireArgs, (std::vector<int>{7}));
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo().name, "Idle");
}

TEST_F(AnimatorTest, CopiesOfALiveObjectKeepAControllerMadeInCode) {
    auto rig = Make("Original", gun);
    rig.animator->speed = 0.5f;
    LogCapture cap;
    // This controller has no file behind it, so the copy cannot load it by key and must take over
    // the reference. The absence of errors shows that no such load was tried and failed.
    GameObject* copy = world.Instantiate(*rig.go);
    ASSERT_TRUE(copy);
    EXPECT_EQ(cap.Errors(), 0);
    auto* animator = copy->GetComponent<Animator>();
    EXPECT_EQ(animator->controller(), gun);
    EXPECT_EQ(animator->speed, 0.5f);
    animator->SetTrigger("Fire");
    // The trigger was set on the copy alone, and one step moves both animators.
    world.Step(DT);
    EXPECT_EQ(State(*animator), "Fire");
    EXPECT_EQ(State(*rig.animator), "Idle") << "parameters are per animator";
}

TEST_F(AnimatorTest, ModuleRunsAnimatorsInTheAnimationSlot) {
    auto rig = Make("A", gun);
    ASSERT_TRUE(world.FindModule<AnimatorModule>());
    // The module counts enabled animators: disabling takes this one out of the count and enabling
    // puts it back.
    EXPECT_EQ(world.FindModule<AnimatorModule>()->Count(), 1u);
    rig.animator->SetEnabled(false);
    EXPECT_EQ(world.FindModule<AnimatorModule>()->Count(), 0u);
    rig.animator->SetEnabled(true);
    rig.animator->Play("Fire");
    world.StepFrames(4, DT);
    // 4 frames are 0.25 s, half of the fire clip. An animator entered twice after being enabled
    // again would have moved twice as far and reached the end.
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

} // namespace

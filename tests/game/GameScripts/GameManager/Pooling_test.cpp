// Pools hand out the copy returned last, run a copy's creation step once and its enable step on each
// take, and timed returns are replaced and cancelled by later calls.
#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GameManager/ReturnToPool.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Counts the lifecycle steps a pooled copy goes through.
class PoolProbe : public engine::Behaviour {
public:
    // Totals over the life of one copy. They are not reset when the copy is parked, so tests can
    // tell a reused copy from a new one.
    int awakes = 0, enables = 0, disables = 0;
    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

// The variable exists for its initialiser, which registers the type before main() runs the tests.
// The name must match the "type" text in ShellJson, or templates could not refer to the probe.
const bool registered = engine::RegisterType<PoolProbe>(
    "PoolTestProbe", [](engine::TypeBuilder<PoolProbe>& t) { t.Base<engine::Behaviour>(); });

// Describes the object that the pool copies. Passing false leaves out ReturnToPool, for the test
// in which the pool has to make up for that.
engine::Json ShellJson(bool withReturn = true) {
    // Each level of braces counts: the innermost is a key with its value, the next is one
    // component object, and the outer one is the list of array elements.
    engine::Json components = engine::Json::array({{{"type", "PoolTestProbe"}}});
    if (withReturn) components.push_back({{"type", "ReturnToPool"}});
    return {{"name", "Shell"}, {"components", components}};
}

// Length of one frame in seconds. Advance() rounds to whole frames, so 1.9 s is 95 steps.
constexpr float DT = 0.02f;

// A world with a gun that owns the pool and a separate spawn point. The world is declared first
// because the references below are initialised from it, so it must be built before them.
struct PoolWorld {
    engine::World world;
    engine::GameObject& spawn = world.CreateGameObject("Spawn");
    engine::GameObject& gun = world.CreateGameObject("Gun");
    Pooling& pooling = gun.AddComponent<Pooling>();

    // Fills in the pool's settings without taking anything. Tests that change a setting further do
    // so before their first Take().
    explicit PoolWorld(Pooling::PoolType type = Pooling::PoolType::Stack, int maxSize = 10,
                       bool useSpawn = true) {
        // Position and rotation differ from the defaults, so a copy left at the origin cannot pass
        // for one placed at the spawn point.
        spawn.transform().SetPosition({5, -2, 0});
        spawn.transform().SetRotation(30);
        pooling.poolType = type;
        pooling.maxPoolSize = maxSize;
        pooling.poolObject = engine::Template::FromJson(ShellJson(), "test shell");
        if (useSpawn) pooling.spawnTransform = engine::Ref<engine::Transform>(&spawn.transform());
    }
    // Gives null when the pool has no template, so tests that depend on the object check it or use
    // a pool known to have one.
    engine::GameObject* Take() { return pooling.Pool().Get(); }
    // Steps game time forward by `seconds` in fixed frames.
    void Advance(float seconds) { world.StepFrames(static_cast<int>(std::lround(seconds / DT)), DT); }
};

// Dereferences without a check, so the object must come from a template that has the probe.
PoolProbe& Probe(engine::GameObject* go) {
    return *go->GetComponent<PoolProbe>();
}
// Also usable on copies of the bare template, because the pool is expected to add the missing
// component.
ReturnToPool& Back(engine::GameObject* go) {
    return *go->GetComponent<ReturnToPool>();
}

class PoolStorage : public testing::TestWithParam<Pooling::PoolType> {};

TEST_P(PoolStorage, HandsOutTheObjectReturnedLastActiveAtTheSpawnPoint) {
    PoolWorld w(GetParam());
    engine::GameObject* a = w.Take();
    engine::GameObject* b = w.Take();
    engine::GameObject* c = w.Take();
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    for (auto* go : {a, b, c}) {
        // Moved far away first, so that x being 5 right after Release shows that parking puts the
        // object back at the spawn point, not just the next take.
        go->transform().SetPosition({40, 40, 0});
        EXPECT_TRUE(w.pooling.Pool().Release(*go));
        EXPECT_FALSE(go->activeSelf());
        EXPECT_EQ(go->transform().position().x, 5);
    }
    EXPECT_EQ(w.pooling.Pool().CountInactive(), 3);
    // Returned in the order a, b, c, so they must come out as c, b, a with either storage type.
    for (auto* expected : {c, b, a}) {
        engine::GameObject* got = w.Take();
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(got->activeInHierarchy());
        EXPECT_FLOAT_EQ(got->transform().position().x, 5);
        EXPECT_FLOAT_EQ(got->transform().position().y, -2);
        EXPECT_NEAR(got->transform().rotation(), 30, 1e-3);
    }
    EXPECT_EQ(w.pooling.Pool().CountInactive(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothStorages, PoolStorage,
                         testing::Values(Pooling::PoolType::Stack, Pooling::PoolType::LinkedList));

// A copy parented to the gun would be moved along with it. The reference back to the pool is what
// lets Relase() find where the object belongs.
TEST(Pooling, CopiesAreTopLevelInThePoolsSceneAndKnowTheirPool) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    EXPECT_EQ(shell->parent(), nullptr);
    EXPECT_EQ(shell->scene(), w.gun.scene());
    EXPECT_EQ(Back(shell).pool.Get(), &w.pooling);
}

TEST(Pooling, CreationStepRunsOnceAndEnableStepOnEveryTake) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    EXPECT_EQ(Probe(shell).awakes, 1);
    EXPECT_EQ(Probe(shell).enables, 1);
    // Round 1 ends with 1 disable and 2 enables, round 3 with 3 and 4, because the first take has
    // already enabled the copy once.
    for (int round = 1; round <= 3; ++round) {
        w.pooling.Pool().Release(*shell);
        EXPECT_EQ(Probe(shell).disables, round);
        // The counters belong to this one copy, so the test stops if another is handed out.
        ASSERT_EQ(w.Take(), shell);
        EXPECT_EQ(Probe(shell).enables, round + 1);
    }
    EXPECT_EQ(Probe(shell).awakes, 1);
}

TEST(Pooling, PastMaxSizeAReturnedObjectIsDestroyed) {
    // The limit applies to parked objects and not to those in use: with a limit of 1 both takes
    // below succeed, and only the second return finds the pool full.
    PoolWorld w(Pooling::PoolType::Stack, 1);
    // A Ref turns false once its object is destroyed, whereas a raw pointer could not be tested
    // afterwards.
    engine::Ref<engine::GameObject> first(w.Take());
    engine::Ref<engine::GameObject> second(w.Take());
    w.pooling.Pool().Release(*first);
    w.pooling.Pool().Release(*second);
    // Destruction takes effect when the frame ends, so one step is needed before the Refs show it.
    w.world.Step(DT);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(w.Take(), first.Get());
}

TEST(Pooling, MaxSizeBelowOneIsLoggedAndReadAsOne) {
    PoolWorld w(Pooling::PoolType::Stack, 0);
    // Set up before the first take, so the message is caught wherever in the two takes it is
    // logged. It must appear once and not once per take.
    engine::LogCapture cap;
    engine::Ref<engine::GameObject> first(w.Take());
    engine::Ref<engine::GameObject> second(w.Take());
    EXPECT_EQ(cap.Count(engine::LogType::Error, "maxPoolSize 0"), 1);
    w.pooling.Pool().Release(*first);
    w.pooling.Pool().Release(*second);
    w.world.Step(DT);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
}

TEST(Pooling, ADoubleReturnIsRefusedWithAnErrorAndLeavesTheObjectAlone) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    w.pooling.Pool().Release(*shell);
    // Moved while parked. If the refused return still ran the parking steps, x would go back to 5.
    shell->transform().SetPosition({-9, 9, 0});
    engine::LogCapture cap;
    EXPECT_FALSE(w.pooling.Pool().Release(*shell));
    EXPECT_EQ(cap.Count(engine::LogType::Error, "already in it"), 1);
    EXPECT_EQ(shell->transform().position().x, -9);
    EXPECT_EQ(Probe(shell).disables, 1);
    EXPECT_EQ(w.pooling.Pool().CountInactive(), 1);
}

// Differs from calling the pool directly: Release() logs an error for a second return, while
// Relase() ignores it.
TEST(Pooling, ADoubleReturnThroughReturnToPoolIsSilent) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    engine::LogCapture cap;
    Back(shell).Relase();
    Back(shell).Relase();
    EXPECT_EQ(cap.Errors(), 0);
    EXPECT_EQ(w.pooling.Pool().CountInactive(), 1);
}

// Without collection checks a second return would park the object twice and hand it to two users.
TEST(Pooling, WithoutCollectionChecksAnObjectIsStillParkedOnlyOnce) {
    PoolWorld w;
    // Switches off the error message but not the refusal, since Release() must still return false.
    w.pooling.collectionChecks = false;
    engine::GameObject* shell = w.Take();
    engine::LogCapture cap;
    w.pooling.Pool().Release(*shell);
    EXPECT_FALSE(w.pooling.Pool().Release(*shell));
    EXPECT_EQ(cap.Errors(), 0);
    engine::GameObject* one = w.Take();
    engine::GameObject* two = w.Take();
    EXPECT_EQ(one, shell);
    EXPECT_NE(two, shell);
}

TEST(Pooling, WithoutSpawnTransformObjectsStayWhereTheyAre) {
    // The last argument leaves spawnTransform unset, so neither taking nor parking may move the
    // object.
    PoolWorld w(Pooling::PoolType::Stack, 10, false);
    engine::GameObject* shell = w.Take();
    EXPECT_EQ(shell->transform().position().x, 0);
    shell->transform().SetPosition({12, 3, 0});
    w.pooling.Pool().Release(*shell);
    EXPECT_EQ(shell->transform().position().x, 12);
    // Moved again while parked, to show that the next take leaves the position alone as well.
    shell->transform().SetPosition({7, 1, 0});
    ASSERT_EQ(w.Take(), shell);
    EXPECT_EQ(shell->transform().position().x, 7);
    EXPECT_EQ(shell->transform().position().y, 1);
}

TEST(Pooling, AParkedObjectDestroyedByOthersIsNeverHandedOut) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    w.pooling.Pool().Release(*shell);
    engine::Destroy(shell);
    // Still in the scene until the frame ends: must not be reused either.
    engine::GameObject* next = w.Take();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, shell);
    // Completes the destruction. The return and take after it show that the dead entry does not
    // get in the way of later reuse.
    w.world.Step(DT);
    w.pooling.Pool().Release(*next);
    EXPECT_EQ(w.Take(), next);
}

TEST(Pooling, WithoutTemplateTakeLogsAndGivesNothing) {
    PoolWorld w;
    // Taking without a template must give null and one error, so callers have to expect a null
    // result.
    w.pooling.poolObject.reset();
    engine::LogCapture cap;
    EXPECT_EQ(w.Take(), nullptr);
    EXPECT_EQ(cap.Count(engine::LogType::Error, "no poolObject"), 1);
}

TEST(Pooling, TemplateWithoutReturnToPoolIsLoggedOnceAndCopiesStillReturn) {
    PoolWorld w;
    w.pooling.poolObject = engine::Template::FromJson(ShellJson(false), "bare shell");
    engine::LogCapture cap;
    engine::GameObject* a = w.Take();
    // A second copy from the same template must not repeat the message.
    engine::GameObject* b = w.Take();
    EXPECT_EQ(cap.Count(engine::LogType::Error, "has no ReturnToPool"), 1);
    ASSERT_NE(a->GetComponent<ReturnToPool>(), nullptr);
    // Works only if the added component was also given its pool. Otherwise b would not be parked
    // and handed out by the next take.
    Back(b).Relase();
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(w.Take(), b);
}

// ---- timed returns ---------------------------------------------------------------------------------

TEST(ReturnToPool, RelaseWithDelayReturnsAfterThatMuchGameTime) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    // Checked on both sides of the deadline: still in use at 1.9 s, parked at 2.1 s.
    Back(shell).Relase(2.0f);
    w.Advance(1.9f);
    EXPECT_TRUE(shell->activeSelf());
    w.Advance(0.2f);
    EXPECT_FALSE(shell->activeSelf());
    EXPECT_EQ(Probe(shell).disables, 1);
}

TEST(ReturnToPool, ASecondTimedRelaseReplacesTheFirst) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    Back(shell).Relase(5.0f);
    w.Advance(1.0f);
    Back(shell).Relase(5.0f);
    // The first wait would have ended at 5.0 s. The second ends at 1.0 + 5.0 = 6.0 s, so the shell
    // is still flying at 5.9 s and parked at 6.1 s.
    w.Advance(4.9f); // 5.9 s after the first call
    EXPECT_TRUE(shell->activeSelf());
    w.Advance(0.2f);
    EXPECT_FALSE(shell->activeSelf());
    // Taken again at once: no left-over wait may bring it back during this flight.
    ASSERT_EQ(w.Take(), shell);
    // Longer than a full 5 s wait, so any timer left from the earlier flight would have fired by
    // the end.
    w.Advance(6.0f);
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_EQ(Probe(shell).disables, 1);
}

TEST(ReturnToPool, RelaseNowCancelsThePendingTimedReturn) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    Back(shell).Relase(5.0f);
    w.Advance(1.0f);
    Back(shell).Relase();
    EXPECT_FALSE(shell->activeSelf());
    ASSERT_EQ(w.Take(), shell);
    // The cancelled wait had 4 s left when the shell was taken again, so 5 s is enough to expose
    // it.
    w.Advance(5.0f);
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_EQ(Probe(shell).disables, 1);
}

// A return made straight to the pool ends the wait too, or it would pull the object out of its next flight.
TEST(ReturnToPool, AReturnStraightToThePoolEndsThePendingWait) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    Back(shell).Relase(3.0f);
    w.Advance(1.0f);
    // Goes past the ReturnToPool component, yet the 2 s still left on its wait must not carry over
    // into the next flight.
    w.pooling.Pool().Release(*shell);
    ASSERT_EQ(w.Take(), shell);
    w.Advance(3.0f);
    EXPECT_TRUE(shell->activeSelf());
}

TEST(ReturnToPool, TheWaitStandsStillAtTimeScaleZero) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    Back(shell).Relase(1.0f);
    engine::Time::SetTimeScale(0);
    // Frames are still stepped here, 150 of them, but at scale 0 they add no game time to the
    // wait.
    w.Advance(3.0f);
    EXPECT_TRUE(shell->activeSelf());
    // Set back to 1 so that the wait can go on. It still has its full second to run, which the
    // next 1.1 s covers.
    engine::Time::SetTimeScale(1);
    w.Advance(1.1f);
    EXPECT_FALSE(shell->activeSelf());
}

// The wait belongs to the pooled object, not to whoever asked for it.
TEST(ReturnToPool, AWaitStartedByAnotherBehaviourOutlivesThatBehaviour) {
    class Shooter : public engine::Behaviour {};
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    auto& shooterObject = w.world.CreateGameObject("Shooter");
    Shooter& shooter = shooterObject.AddComponent<Shooter>();
    // Runs the call as though the shooter had made it, so a wait tied to the calling behaviour
    // would end when that behaviour is destroyed on the next line.
    engine::World::RunAs(&shooter, [&] { Back(shell).Relase(1.0f); });
    engine::Destroy(&shooterObject);
    w.Advance(1.2f);
    EXPECT_FALSE(shell->activeSelf());
}

// The parameter is the delay in seconds. A negative value stands for the call without a delay and
// is not passed to Relase().
class PoolGone : public testing::TestWithParam<float> {};

// Its weapon was destroyed while the shell flew: returning destroys the shell.
TEST_P(PoolGone, AReturnWithoutPoolDestroysTheObject) {
    const float delay = GetParam();
    PoolWorld w;
    engine::Ref<engine::GameObject> shell(w.Take());
    // A second copy, returned before the gun goes, separates the two outcomes: the parked copy is
    // destroyed with the pool, while the flying one lives until it tries to return.
    engine::Ref<engine::GameObject> parked(w.Take());
    w.pooling.Pool().Release(*parked);
    engine::Destroy(&w.gun);
    w.world.Step(DT);
    EXPECT_FALSE(parked) << "parked copies go with their pool";
    ASSERT_TRUE(shell);
    engine::LogCapture cap;
    if (delay < 0)
        Back(shell.Get()).Relase();
    else
        Back(shell.Get()).Relase(delay);
    // One frame is enough for an immediate return. The timed case runs 0.1 s past its delay.
    w.Advance(delay < 0 ? DT : delay + 0.1f);
    EXPECT_FALSE(shell);
    EXPECT_EQ(cap.Errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(NowAndTimed, PoolGone, testing::Values(-1.0f, 0.5f));

TEST(ReturnToPool, AnObjectDestroyedWhileWaitingEndsItsWaitQuietly) {
    PoolWorld w;
    engine::Ref<engine::GameObject> shell(w.Take());
    Back(shell.Get()).Relase(1.0f);
    engine::Destroy(shell.Get());
    engine::LogCapture cap;
    w.Advance(1.5f);
    EXPECT_FALSE(shell);
    EXPECT_EQ(cap.Errors(), 0);
    // The destroyed shell must not be parked either, neither when its wait was cut short nor when
    // the time ran out.
    EXPECT_EQ(w.pooling.Pool().CountInactive(), 0);
}

TEST(Pooling, SceneDataSetsEveryField) {
    // In scene data the template is named by file path, so the test writes one into the build
    // directory.
    const std::string shellPath = std::string(RRS_BINARY_DIR) + "/pooling_test_shell.json";
    {
        // The enclosing block closes the stream, which flushes the file before the scene is loaded
        // and the template read.
        std::ofstream out(shellPath);
        out << ShellJson().dump();
    }
    engine::Json scene = engine::Json::parse(R"({"objects": [
        {"name": "Muzzle", "position": [3, 4, 0], "rotation": 90},
        {"name": "Gun", "components": [{"type": "Pooling", "poolType": 1, "collectionChecks": false,
            "maxPoolSize": 2, "poolObject": "SHELL", "spawnTransform": {"ref": "Muzzle"}}]}]})");
    // Replaces the "SHELL" text, since the raw string cannot hold a path computed at run time.
    // Index 1 is the gun and index 0 its only component.
    scene["objects"][1]["components"][0]["poolObject"] = shellPath;
    engine::World world;
    engine::LogCapture cap;
    world.LoadSceneFromJson(scene, "Battle");
    EXPECT_EQ(cap.Errors(), 0);
    auto* pooling = world.FindObjectOfType<Pooling>();
    ASSERT_NE(pooling, nullptr);
    EXPECT_EQ(pooling->poolType, Pooling::PoolType::LinkedList);
    EXPECT_FALSE(pooling->collectionChecks);
    EXPECT_EQ(pooling->maxPoolSize, 2);
    ASSERT_TRUE(pooling->poolObject);
    engine::GameObject* shell = pooling->Pool().Get();
    ASSERT_NE(shell, nullptr);
    // The copy appears at the muzzle, which shows that the "ref" entry was resolved to the other
    // object's transform.
    EXPECT_FLOAT_EQ(shell->transform().position().x, 3);
    EXPECT_FLOAT_EQ(shell->transform().position().y, 4);
    EXPECT_EQ(pooling->Pool().MaxSize(), 2);
}

TEST(ReturnToPool, RelaseIsCallableByName) {
    PoolWorld w;
    engine::GameObject* shell = w.Take();
    // The message argument carries the delay, so the call by name must reach the timed form: still
    // in use after 0.3 s and parked after 0.6 s. The call without an argument further down returns
    // at once.
    EXPECT_TRUE(w.world.CallMethod(Back(shell), "Relase", engine::MessageArg::Float(0.5f)));
    w.Advance(0.3f);
    EXPECT_TRUE(shell->activeSelf());
    w.Advance(0.3f);
    EXPECT_FALSE(shell->activeSelf());
    engine::GameObject* again = w.Take();
    ASSERT_EQ(again, shell);
    EXPECT_TRUE(w.world.CallMethod(Back(shell), "Relase"));
    EXPECT_FALSE(shell->activeSelf());
}

} // namespace

/*
 * Drives particle systems through whole world steps and checks counts, motion and state after a
 * known simulated time. Tests configure a system through the fixture, step the world at 60 frames
 * a second, then read the live particles back. Automatic seeding is off, so random ranges repeat
 * from run to run. The later parts cover scene data, what happens to the object when an effect
 * ends, and the gradient and curve lookups on their own.
 */
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float DT = 1.0f / 60.0f;

class ParticleTest : public ::testing::Test {
protected:
    World world;
    // Builds a system from fixed defaults and then lets setup override them. The returned
    // reference is owned by the world, so it is valid only while the object exists.
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& setup, bool active = true) {
        auto& go = world.CreateGameObject("Fx");
        // The object stays inactive while its fields are filled in, so that play on awake starts
        // with the finished settings instead of the defaults.
        go.SetActive(false);
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.useAutoRandomSeed = false;
        ps.randomSeed = 7;
        // With no steady rate, only bursts emit unless a test asks for more, which makes the
        // counts exact.
        ps.rateOverTime = 0;
        setup(ps);
        if (active) go.SetActive(true);
        return ps;
    }
};

TEST_F(ParticleTest, BurstsFireOncePerCycleAtTheirTime) {
    auto& ps = Make([](ParticleSystem& p) {
        p.duration = 1;
        p.looping = true;
        p.startLifetime = 10;
        // The values are time, count, cycles and interval: the second burst emits 3 particles at
        // 0.5 and 3 more at 0.6. A lifetime of 10 keeps deaths out of the counts.
        p.bursts = {{0, 5, 1, 0}, {0.5f, 3, 2, 0.1f}};
    });
    world.Step(DT);
    EXPECT_EQ(ps.particleCount(), 5) << "the burst at 0 fires in the first frame";
    world.StepFrames(29, DT); // t = 0.5
    EXPECT_EQ(ps.particleCount(), 8);
    world.StepFrames(6, DT); // t = 0.6: second cycle of the 0.5 burst
    EXPECT_EQ(ps.particleCount(), 11);
    // This is step 66, t = 1.1. The loop restarted at 1.0 and added 5 to the 11, while its next
    // 0.5 burst is not due until 1.5.
    world.StepFrames(30, DT); // past 1.0: the next loop's burst at 0
    EXPECT_EQ(ps.particleCount(), 16);
}

TEST_F(ParticleTest, RateEmitsPerSecondOfScaledTime) {
    auto& ps = Make([](ParticleSystem& p) {
        p.rateOverTime = 30;
        // Lifetime and duration far exceed the run, so the live count equals the number emitted.
        p.startLifetime = 100;
        p.duration = 100;
    });
    world.StepFrames(60, DT);
    EXPECT_NEAR(ps.particleCount(), 30, 1);
    Time::SetTimeScale(0);
    world.StepFrames(60, DT);
    EXPECT_NEAR(ps.particleCount(), 30, 1) << "time scale 0 stops emission";
    // Sixty steps at half speed are 0.5 s of scaled time, which adds 30 * 0.5 = 15 particles to
    // the 30 already there.
    Time::SetTimeScale(0.5f);
    world.StepFrames(60, DT);
    EXPECT_NEAR(ps.particleCount(), 45, 1);
    // The time scale is global, so it is put back for the tests that follow. The checks above are
    // EXPECTs, which do not return early and skip this.
    Time::SetTimeScale(1);
}

TEST_F(ParticleTest, LifetimeEndsParticlesAndOneShotStops) {
    auto& ps = Make([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.5f;
        p.startLifetime = 1;
        p.bursts = {{0, 10, 1, 0}};
    });
    world.Step(DT);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 10);
    world.StepFrames(40, DT); // 0.68 s: emission over, particles alive
    // Emission ends with the duration of 0.5 s, but the system counts as playing until its last
    // particle has died.
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 10);
    world.StepFrames(25, DT); // 1.1 s
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    ps.Play();
    world.Step(DT);
    EXPECT_EQ(ps.particleCount(), 10) << "Play starts a new cycle with its burst";
}

TEST_F(ParticleTest, StopKeepsParticlesClearRemovesThem) {
    auto& ps = Make([](ParticleSystem& p) {
        p.rateOverTime = 60;
        p.startLifetime = 5;
    });
    world.StepFrames(30, DT);
    int n = ps.particleCount();
    EXPECT_GT(n, 20);
    ps.Stop();
    // Stop ends the playing state at once although particles remain, unlike a one-shot that runs
    // out by itself.
    EXPECT_FALSE(ps.isPlaying());
    world.StepFrames(30, DT);
    // The lifetime of 5 s outlasts the run, so a changed count could come only from further
    // emission.
    EXPECT_EQ(ps.particleCount(), n);
    ps.Clear();
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleTest, PlayOnAwakeAndDeactivation) {
    auto& idle = Make([](ParticleSystem& p) {
        p.playOnAwake = false;
        p.rateOverTime = 60;
    });
    world.StepFrames(10, DT);
    EXPECT_FALSE(idle.isPlaying());
    EXPECT_EQ(idle.particleCount(), 0);

    auto& playing = Make([](ParticleSystem& p) { p.rateOverTime = 60; });
    world.StepFrames(10, DT);
    EXPECT_TRUE(playing.isPlaying());
    EXPECT_GT(playing.particleCount(), 0);
    playing.gameObject().SetActive(false);
    // No step is taken in between: deactivation itself must drop the particles.
    EXPECT_EQ(playing.particleCount(), 0);
    playing.gameObject().SetActive(true);
    EXPECT_TRUE(playing.isPlaying()) << "play on awake replays when the object comes back";
}

TEST_F(ParticleTest, StartLifetimeChangesAtRunTime) {
    auto& ps = Make([](ParticleSystem& p) {
        p.startLifetime = 0.2f;
        p.rateOverTime = 60;
    });
    world.StepFrames(60, DT);
    int shortLived = ps.particleCount();
    // At 60 per second and 0.2 s of life about 12 are alive at once; one more is allowed for frame
    // rounding.
    EXPECT_LE(shortLived, 13);
    ps.SetStartLifetime(2);
    world.StepFrames(60, DT);
    // Particles born with 0.2 s would be gone after this second, while about 60 new ones with 2 s
    // all survive. The bound leaves some slack.
    EXPECT_GE(ps.particleCount(), 55);
    for (const auto& p : ps.Particles())
        EXPECT_FLOAT_EQ(p.lifetime, 2);
}

TEST_F(ParticleTest, GravityAndSpeed) {
    auto& ps = Make([](ParticleSystem& p) {
        p.startSpeed = 0;
        p.startLifetime = 10;
        p.gravityModifier = 2;
        p.simulationSpace = SimulationSpace::World;
        p.bursts = {{0, 1, 1, 0}};
    });
    // The first step only spawns the particle. The next 60 steps accelerate it for one second,
    // giving -9.81 * 2 = -19.62.
    world.Step(DT);
    world.StepFrames(60, DT);
    ASSERT_EQ(ps.particleCount(), 1);
    EXPECT_NEAR(ps.Particles()[0].velocity.y, -9.81f * 2 * 60 * DT, 1e-3f);
    EXPECT_NEAR(ps.Particles()[0].velocity.x, 0, 1e-5f);
}

TEST_F(ParticleTest, ConeEmitsAlongLocalUpWithinItsAngle) {
    auto& ps = Make([](ParticleSystem& p) {
        p.shape = ParticleShape::Cone;
        p.angle = 20;
        p.radius = 0.5f;
        p.startSpeed = 4;
        p.simulationSpace = SimulationSpace::World;
        p.bursts = {{0, 200, 1, 0}};
    });
    ps.transform().SetRotation(-90); // up now points along +x
    world.Step(DT);
    // This has to be an ASSERT, since the loop below would pass without checking anything if no
    // particle existed.
    ASSERT_EQ(ps.particleCount(), 200);
    for (const auto& p : ps.Particles()) {
        // With the cone's axis turned onto +x, atan2 directly gives the deviation from that axis
        // in degrees. The extra 0.01 in the limit absorbs float error.
        float angle = std::atan2(p.velocity.y, p.velocity.x) * RAD2DEG;
        EXPECT_LE(std::fabs(angle), 20.01f);
        EXPECT_NEAR(p.velocity.Magnitude(), 4, 1e-3f);
    }
}

TEST_F(ParticleTest, CircleEmitsOutwardWithinItsRadius) {
    auto& ps = Make([](ParticleSystem& p) {
        p.shape = ParticleShape::Circle;
        p.radius = 2;
        p.startSpeed = 1;
        p.startLifetime = 10;
        p.bursts = {{0, 100, 1, 0}};
    });
    world.Step(DT);
    ASSERT_EQ(ps.particleCount(), 100);
    bool left = false, right = false;
    for (const auto& p : ps.Particles()) {
        // Stepping back along the velocity for the particle's age recovers its spawn point, which
        // holds while the velocity stays constant.
        Vector2 start = p.position - p.velocity * p.age;
        EXPECT_LE(start.Magnitude(), 2.001f);
        EXPECT_GT(Vector2::Dot(start.Normalized(), p.velocity.Normalized()), 0.999f) << "outward";
        // A circle that emitted on one side only would still pass the radius and direction checks,
        // so starts on both sides are required.
        left |= start.x < -0.5f;
        right |= start.x > 0.5f;
    }
    EXPECT_TRUE(left && right);
}

TEST_F(ParticleTest, LocalSpaceFollowsTheObjectWorldSpaceDoesNot) {
    auto setup = [](SimulationSpace space) {
        // The inner lambda outlives the call that made it, so it must hold space by value.
        return [space](ParticleSystem& p) {
            p.simulationSpace = space;
            p.startSpeed = 0;
            // Zero speed and zero radius keep the single particle on the emitter's origin, so the
            // centre of the bounds shows which frame it lives in.
            p.radius = 0;
            p.startLifetime = 10;
            p.bursts = {{0, 1, 1, 0}};
        };
    };
    auto& local = Make(setup(SimulationSpace::Local));
    auto& worldSpace = Make(setup(SimulationSpace::World));
    world.Step(DT);
    // The move comes after the spawning step; moving earlier would put both particles at x = 10
    // and hide the difference.
    local.transform().SetPosition({10, 0, 0});
    worldSpace.transform().SetPosition({10, 0, 0});
    world.Step(DT);
    EXPECT_NEAR(local.bounds().center().x, 10, 1e-4f);
    EXPECT_NEAR(worldSpace.bounds().center().x, 0, 1e-4f);
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    auto setup = [](ParticleSystem& p) {
        p.shape = ParticleShape::Circle;
        p.startSpeed = {1, 5};
        p.startSize = {0.1f, 0.5f};
        p.startLifetime = {1, 3};
        p.rateOverTime = 50;
    };
    auto& a = Make(setup);
    auto& b = Make(setup);
    // Only the seed differs from the other two, so a mismatch must come from the random sequence.
    auto& c = Make([&](ParticleSystem& p) {
        setup(p);
        p.randomSeed = 8;
    });
    world.StepFrames(30, DT);
    ASSERT_EQ(a.particleCount(), b.particleCount());
    ASSERT_GT(a.particleCount(), 5);
    bool differs = false;
    // The run lasts 0.5 s and lifetimes start at 1 s, so nothing has died. With equal rates, c
    // holds as many particles as a, and the shared index fits all three.
    for (int i = 0; i < a.particleCount(); ++i) {
        EXPECT_EQ(a.Particles()[i].position, b.Particles()[i].position);
        EXPECT_EQ(a.Particles()[i].size, b.Particles()[i].size);
        differs |= !(a.Particles()[i].position == c.Particles()[i].position);
    }
    EXPECT_TRUE(differs) << "another seed gives other particles";
}

TEST_F(ParticleTest, SeedSetAfterAddComponentStillCounts) {
    // Skips Make on purpose: the component joins an active object and starts playing before its
    // fields are set, so the seed must still be taken up before the first emission.
    auto run = [&](uint32_t seed) {
        auto& go = world.CreateGameObject("Live");
        auto& ps = go.AddComponent<ParticleSystem>(); // active: plays at once
        ps.useAutoRandomSeed = false;
        ps.randomSeed = seed;
        ps.rateOverTime = 0;
        // A wide speed range makes the seed visible in the result; with a fixed speed the two runs
        // would match whatever the seed.
        ps.startSpeed = {0, 10};
        ps.bursts = {{0, 3, 1, 0}};
        world.Step(DT);
        std::vector<float> speeds;
        for (const auto& p : ps.Particles())
            speeds.push_back(p.velocity.Magnitude());
        return speeds;
    };
    auto a = run(11), b = run(11);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a, b);
}

TEST_F(ParticleTest, MaxParticlesCaps) {
    auto& ps = Make([](ParticleSystem& p) {
        p.maxParticles = 7;
        p.startLifetime = 10;
        p.bursts = {{0, 50, 1, 0}};
    });
    world.Step(DT);
    // A burst that exceeds the cap is cut short, here from 50 to 7, rather than dropped as a
    // whole.
    EXPECT_EQ(ps.particleCount(), 7);
}

TEST_F(ParticleTest, SceneDataReadsRangesBurstsAndGradients) {
    Json doc = Json::parse(R"({"objects":[{"name":"Fx","components":[{"type":"ParticleSystem",
        "startLifetime":[1,2],"startSpeed":3,"looping":false,"duration":0.5,"rateOverTime":0,
        "useAutoRandomSeed":false,"randomSeed":3,"bursts":[{"time":0,"count":4}],
        "colorOverLifetimeEnabled":true,
        "colorOverLifetime":{"keys":[{"time":0,"color":[1,1,1,1]},{"time":1,"color":[1,0,0,0]}]},
        "shape":1,"simulationSpace":1,"sortingLayer":"Default","sortingOrder":3}]}]})");
    world.LoadSceneFromJson(doc, "fx");
    auto* ps = world.Find("Fx")->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // A two-element array is read as a range, and a single number, as in startSpeed, as a
    // constant.
    EXPECT_EQ(ps->startLifetime, MinMax(1, 2));
    EXPECT_EQ(ps->startSpeed, MinMax(3));
    EXPECT_EQ(ps->shape, ParticleShape::Circle);
    EXPECT_EQ(ps->simulationSpace, SimulationSpace::World);
    EXPECT_EQ(ps->sortingOrder, 3);
    ASSERT_EQ(ps->colorOverLifetime.keys.size(), 2u);
    // Halfway between opaque white and transparent red, green and alpha are both (1 + 0) / 2 =
    // 0.5.
    Color mid = ps->colorOverLifetime.Evaluate(0.5f);
    EXPECT_NEAR(mid.g, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);
    world.Step(DT);
    // The burst in the data gives only time and count, so the defaults for the other fields must
    // make it fire exactly once here.
    EXPECT_EQ(ps->particleCount(), 4);
    for (const auto& p : ps->Particles()) {
        EXPECT_GE(p.lifetime, 1);
        EXPECT_LE(p.lifetime, 2);
    }
}

class ParticleStopActions : public ParticleTest, public ::testing::WithParamInterface<ParticleStopAction> {};

// A one-shot effect acts on its object once its last particle died, not when emission ends.
TEST_P(ParticleStopActions, ApplyWhenTheLastParticleDied) {
    const ParticleStopAction action = GetParam();
    auto& ps = Make([&](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.2f;
        p.startLifetime = 0.5f;
        p.bursts = {{0, 4, 1, 0}};
        p.stopAction = action;
    });
    // The Destroy case frees the object and the system with it, after which ps dangles. The Ref
    // turns null instead, so only fx may be used after the second batch of steps.
    Ref<GameObject> fx(&ps.gameObject());
    world.StepFrames(20, DT); // 0.33 s: emission over, particles alive
    ASSERT_FALSE(ps.isEmitting());
    EXPECT_TRUE(fx->activeSelf());
    world.StepFrames(20, DT); // 0.67 s: all gone
    // Compares both directions at once: the object is gone exactly when the action is Destroy.
    ASSERT_EQ(action == ParticleStopAction::Destroy, !fx);
    if (fx) {
        // Of the two actions that keep the object, Disable must leave it inactive and None must
        // leave it active.
        EXPECT_EQ(fx->activeSelf(), action == ParticleStopAction::None);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, ParticleStopActions,
                         ::testing::Values(ParticleStopAction::None, ParticleStopAction::Disable,
                                           ParticleStopAction::Destroy),
                         [](const auto& info) {
                             switch (info.param) {
                             case ParticleStopAction::None:
                                 return std::string("None");
                             case ParticleStopAction::Disable:
                                 return std::string("Disable");
                             case ParticleStopAction::Destroy:
                                 return std::string("Destroy");
                             }
                             // The enum cases above all return; this gives the lambda a value on
                             // the path past the switch.
                             return std::string("Unknown");
                         });

TEST(Gradient, EvaluatesBetweenKeysAndHoldsEnds) {
    Gradient g{{{0.75f, {0, 0, 1, 1}}, {0.25f, {1, 0, 0, 1}}}}; // unsorted on purpose
    EXPECT_EQ(g.Evaluate(0), (Color{1, 0, 0, 1}));
    EXPECT_EQ(g.Evaluate(1), (Color{0, 0, 1, 1}));
    // The midpoint of keys at 0.25 and 0.75 blends them equally, which works only if the lookup
    // copes with their reversed order.
    Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    // An empty gradient gives white and an empty curve gives 1, both of which leave a value
    // unchanged when multiplied in.
    EXPECT_EQ(Gradient{}.Evaluate(0.3f), Color::White());
    Curve c = Curve::Linear(2, 0);
    // From 2 down to 0, a quarter of the way is 2 - 2 * 0.25 = 1.5. Times before the start hold
    // the first value.
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 1.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 2);
    EXPECT_FLOAT_EQ(Curve{}.Evaluate(0.5f), 1);
}

} // namespace

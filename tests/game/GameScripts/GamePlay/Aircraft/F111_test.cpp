// The F-111: its scripted route by a table of draws, the timed passes, the crash rules, the exit
// line and the turn step with the play screen's counter; motion by translation only.
#include "GameScripts/GamePlay/Aircraft/F111.h"

#include "../Mode Play/ModeFixture.h"

#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace modetest;

namespace {

// Unit draws in order, then 0.5 for every later one (the middle of each range).
struct Draws {
    explicit Draws(std::vector<double> units) {
        auto queue = std::make_shared<std::vector<double>>(std::move(units));
        auto at = std::make_shared<size_t>(0);
        engine::Random::SetSource([queue, at] { return *at < queue->size() ? (*queue)[(*at)++] : 0.5; });
    }
    ~Draws() { engine::Random::SetSource({}); }
};
// The unit draw that gives `value` in [lo, hi].
double Unit(double value, double lo, double hi) {
    return (value - lo) / (hi - lo);
}
constexpr double SCRIPTED = 0.5; // {0, 1, 2} -> 1
constexpr double STRAIGHT = 0.1; // -> 0

struct Raid : Mission {
    LongBienBridgeMode* mode = nullptr;
    engine::TemplateRef bomb = engine::Template::FromJson({{"name", "TestBomb"}}, "test bomb");

    Raid() : Mission(0, 1) {
        mode = &AddMode<LongBienBridgeMode>([](LongBienBridgeMode& m) { m.turnDropMission = Repeat(50); });
    }
    // An F-111 from the shipped template, at `x`, heading `heading` degrees.
    F111& Spawn(float x = 1000, float heading = 0) {
        auto tpl = engine::ResolveTemplate("templates/GamePlay/F111");
        EXPECT_TRUE(tpl);
        engine::GameObject* go = engine::Instantiate(*tpl, {x, 40, 0}, heading);
        auto* f = go->GetComponent<F111>();
        f->bombNor = bomb;
        f->bombWater = bomb;
        return *f;
    }
    int Bombs() {
        int n = 0;
        world.ForEachObject([&](engine::GameObject& g) { n += g.name.rfind("TestBomb", 0) == 0 ? 1 : 0; });
        return n;
    }
    // Steps to `seconds` after the F-111's first frame (its Start runs in the first step).
    float clock = 0;
    void To(float seconds) {
        while (clock + DT / 2 < seconds) {
            world.Step(DT);
            clock += DT;
        }
    }
};

float Heading(const F111& f) {
    return f.transform().rotation();
}

TEST(F111, ScriptedRouteFollowsItsStepTablesForEachDraw) {
    const struct { float r, t; } draws[] = {{3, 0.5f}, {5, 1.5f}, {4, 1}};
    for (const auto& d : draws) {
        Raid raid;
        Draws script({SCRIPTED, Unit(d.r, 3, 5), Unit(d.t, 0.5, 1.5)});
        F111& f = raid.Spawn();
        const float tol = 1.2f; // one frame of turning
        raid.To(3.9f);
        EXPECT_NEAR(Heading(f), 0, 1e-3) << "straight for 4 s";
        raid.To(4.6f);
        EXPECT_NEAR(Heading(f), 27.5f, tol) << "the first dive, counter-clockwise";
        raid.To(4.4f + d.r);
        EXPECT_NEAR(Heading(f), 27.5f, tol);
        // Each step resumes in the frame after its wait: allow a few frames of lag by the end.
        raid.To(5.2f + d.r);
        EXPECT_NEAR(Heading(f), 0, tol) << "levelled out";
        raid.To(5.5f + d.r + d.t + 0.2f);
        EXPECT_NEAR(Heading(f), 22.5f, tol) << "the second dive";
        raid.To(7.3f + d.r + d.t);
        EXPECT_NEAR(Heading(f), 0, tol);
        // The route ends at 7 + r + t; the passes follow 4 s apart (draws of 0.5).
        const float end = 7.2f + d.r + d.t;
        raid.To(end + 3.9f);
        EXPECT_EQ(raid.Bombs(), 0);
        raid.To(end + 4.1f);
        EXPECT_EQ(raid.Bombs(), 1);
        raid.To(end + 4.6f);
        EXPECT_EQ(raid.Bombs(), 3) << "a burst of bombPerDrop bombs";
        raid.To(end + 8.1f);
        EXPECT_EQ(raid.Bombs(), 4);
    }
}

TEST(F111, StraightRaidersWaitThenPassThreeTimesSpacedByDrawPlusAFifthOfTheirWait) {
    for (double first : {STRAIGHT, 0.9}) { // draws 0 and 2
        Raid raid;
        Draws script({first, Unit(15, 13, 17)});
        raid.Spawn();
        // Passes at 15 + (4 + 3) and then 7 s apart.
        for (float pass : {22.0f, 29.0f, 36.0f}) {
            raid.To(pass - 0.1f);
            const int before = raid.Bombs();
            raid.To(pass + 0.8f);
            EXPECT_EQ(raid.Bombs(), before + 3) << "pass at " << pass;
        }
        raid.To(50);
        EXPECT_EQ(raid.Bombs(), 9) << "three passes only";
    }
}

TEST(F111, MovesAlongItsOwnMinusXByTranslationNeverByItsBody) {
    Raid raid;
    Draws script({STRAIGHT, 0.0});
    F111& f = raid.Spawn(150, -20);
    raid.To(0.02f);
    const engine::Vector3 a = f.transform().position();
    raid.To(1.02f);
    const engine::Vector3 b = f.transform().position();
    const float rad = -20 * 3.14159265f / 180;
    EXPECT_NEAR(b.x - a.x, -24 * std::cos(rad), 0.05);
    EXPECT_NEAR(b.y - a.y, -24 * std::sin(rad), 0.05);
    auto* body = f.GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->velocity().x, 0);
    EXPECT_FLOAT_EQ(body->velocity().y, 0);
}

TEST(F111, ACrashTriplesTheSpeedStopsFurtherPassesButLetsABurstUnderWayFinish) {
    Raid raid;
    Draws script({STRAIGHT, Unit(15, 13, 17)});
    F111& f = raid.Spawn();
    engine::Ref<F111> ref(&f);
    raid.To(22.1f); // the first burst has begun: bombs at 22, 22.25 and 22.5
    const float x0 = f.transform().position().x;
    f.OnHitByBullet(1000);
    EXPECT_TRUE(f.isCrashed);
    EXPECT_EQ(raid.screen->f111Dropped, 1);
    EXPECT_EQ(raid.mode->aircraftDestroyed, 2) << "one turn step";
    raid.To(23.1f);
    EXPECT_NEAR(f.transform().position().x - x0, -72, 0.8) << "3 x 24 units per second";
    EXPECT_EQ(raid.Bombs(), 3);
    raid.To(29.05f);
    ASSERT_TRUE(ref);
    raid.To(29.2f);
    EXPECT_FALSE(ref) << "removed 7 s after the crash";
    EXPECT_EQ(raid.Bombs(), 3);
    // Further hits and contacts do not count it twice (it is gone); the counter stays.
    EXPECT_EQ(raid.screen->f111Dropped, 1);
}

TEST(F111, ShotDownBeforeItsFirstPassDropsNothing) {
    Raid raid;
    Draws script({STRAIGHT, Unit(13, 13, 17)});
    F111& f = raid.Spawn();
    raid.To(5);
    f.OnHitByBullet(1000);
    raid.To(30);
    EXPECT_EQ(raid.Bombs(), 0);
}

TEST(F111, TheRouteSpeedUpStillAppliesAfterACrash) {
    Raid raid;
    Draws script({SCRIPTED, Unit(4, 3, 5), Unit(1, 0.5, 1.5)});
    F111& f = raid.Spawn();
    raid.To(5);
    f.OnHitByBullet(1000);
    EXPECT_NEAR(f.GetMoveSpeed(), 72, 1e-3);
    raid.To(10.9f); // the speed-up comes at 4 + 0.5 + 4 + 0.5 + 1 + 0.5 = 10.5 s, a few frames late
    EXPECT_NEAR(f.GetMoveSpeed(), 80, 1e-3);
    EXPECT_NEAR(Heading(f), 27.5f, 1.2f) << "a crashed F-111 no longer turns";
}

TEST(F111, TheExitLineStepsTheTurnOnceUnshotAndAgainForACrashedOne) {
    {
        Raid raid;
        Draws script({STRAIGHT, 0.0});
        engine::Ref<F111> f(&raid.Spawn(-205));
        raid.To(0.5f);
        EXPECT_FALSE(f);
        EXPECT_EQ(raid.mode->aircraftDestroyed, 2);
        EXPECT_EQ(raid.screen->f111Dropped, 0);
    }
    {
        Raid raid;
        Draws script({STRAIGHT, 0.0});
        engine::Ref<F111> f(&raid.Spawn(-190));
        raid.To(0.1f);
        f->OnHitByBullet(1000);
        EXPECT_EQ(raid.mode->aircraftDestroyed, 2);
        raid.To(1.0f); // 72 units per second: past -210 well before its removal
        EXPECT_FALSE(f);
        EXPECT_EQ(raid.mode->aircraftDestroyed, 1) << "kept: it steps the turn a second time";
        EXPECT_EQ(raid.screen->f111Dropped, 1);
    }
}

TEST(F111, ALethalHitCrashesItOnceAndAWeakerOneOnlyWears) {
    Raid raid;
    Draws script({STRAIGHT, 0.0});
    F111& f = raid.Spawn();
    raid.To(0.1f);
    f.OnHitByBullet(119);
    EXPECT_FALSE(f.isCrashed);
    f.OnHitByBullet(1);
    EXPECT_TRUE(f.isCrashed);
    f.OnHitByBullet(50);
    f.OnDroping();
    EXPECT_EQ(raid.screen->f111Dropped, 1);
    EXPECT_EQ(raid.mode->aircraftDestroyed, 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("F111Dropped"), 1);
}

} // namespace

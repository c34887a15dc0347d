// The timed ground bomb's colour fuse, blast and removal; the effect player; the spark's pitch.
#include "BattleFixture.h"

#include "GameScripts/GamePlay/Ballistic/BombTiming.h"
#include "GameScripts/GamePlay/Ballistic/ParticlePlayAll.h"
#include "GameScripts/GamePlay/Ballistic/Spark.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using engine::Json;

// The references are paths from the root, so "Timed/Blast" and "Timed/Zone" must match the names
// of the root and its children. Both playOnAwake flags are off, so a playing particle system means
// that something started it. The two colours differ in green (1 to 0) and alpha (0.2 to 0.8),
// which gives the test channels to follow.
Json TimedBomb() {
    Json effect = {{"name", "Blast"},
                   {"components",
                    {{{"type", "ParticleSystem"}, {"playOnAwake", false}},
                     {{"type", "AudioSource"}, {"playOnAwake", false}},
                     {{"type", "ParticlePlayAll"},
                      {"particleSystem", {{{"ref", "Timed/Blast"}, {"component", "ParticleSystem"}}}},
                      {"audioSource", {{"ref", "Timed/Blast"}, {"component", "AudioSource"}}}}}}};
    return {{"name", "Timed"},
            {"components",
             {{{"type", "BombTiming"},
               {"effect", {{"ref", "Timed/Blast"}, {"component", "ParticlePlayAll"}}},
               {"baseColor", {1, 1, 0, 0.2}},
               {"zoneExplore", {{"ref", "Timed/Zone"}, {"component", "SpriteRenderer"}}},
               {"colorFade", {1, 0, 0, 0.8}}}}},
            {"children", {effect, {{"name", "Zone"}, {"components", {{{"type", "SpriteRenderer"}}}}}}}};
}

TEST(BombTiming, FadesItsZoneOver3To6sThenBlastsAndIsGone2sLater) {
    // A blast anywhere from 3 to about 6 s is accepted, so a single run would check only one
    // moment. Each run builds its own world.
    for (int run = 0; run < 4; ++run) {
        Battle b;
        b.Load(Json::array({TimedBomb()}));
        // The Ref turns false once the object is gone, so it can still be asked after the removal.
        // The two raw pointers below are read only while the bomb still exists.
        engine::Ref<engine::GameObject> bomb(b.world.Find("Timed"));
        auto* zone = b.world.Find("Timed/Zone")->GetComponent<engine::SpriteRenderer>();
        auto* particles = b.world.Find("Timed/Blast")->GetComponent<engine::ParticleSystem>();
        b.world.Step(DT);
        EXPECT_EQ(bomb->GetComponent<BombTiming>()->Mask(), 1 << engine::Layers::NameToLayer("Player"))
            << "the layer's bit, not its number";
        EXPECT_NEAR(zone->color.g, 1, 0.02) << "starts at the base colour";
        // Together with the first step this stops just short of 3 s.
        b.Advance(2.95f);
        EXPECT_FALSE(particles->isPlaying()) << "no blast before 3 s";
        // This stays 0 if the loop never steps, so the lower bound checked below also fails for a
        // blast that had already begun.
        float blastAt = 0;
        for (float t = 3; t < 6.1f && !particles->isPlaying(); t += DT) {
            b.world.Step(DT);
            blastAt = t;
        }
        ASSERT_TRUE(particles->isPlaying()) << "blast by 6 s";
        EXPECT_NEAR(zone->color.r, 1, 1e-3);
        EXPECT_NEAR(zone->color.g, 0, 1e-3) << "at the fade colour when it blows";
        EXPECT_NEAR(zone->color.a, 0.8, 1e-3);
        EXPECT_GE(blastAt, 3 - DT);
        // The two advances bracket the 2 s delay: the bomb is there 1.9 s after the blast and gone
        // at 2.1 s.
        b.Advance(1.9f);
        EXPECT_TRUE(bomb);
        b.Advance(0.2f);
        EXPECT_FALSE(bomb);
    }
}

TEST(ParticlePlayAll, PlaysAndStopsEverySystemAndSkipsMissingOnes) {
    Battle b;
    // The list holds one real system and one null, so both calls have to get past an empty entry.
    Json object = {{"name", "Fx"},
                   {"components",
                    {{{"type", "ParticleSystem"}, {"playOnAwake", false}},
                     {{"type", "ParticlePlayAll"},
                      {"particleSystem", {{{"ref", "Fx"}, {"component", "ParticleSystem"}}, nullptr}}}}}};
    b.Load(Json::array({object}));
    auto* fx = b.world.Find("Fx");
    fx->GetComponent<ParticlePlayAll>()->PlayAll();
    EXPECT_TRUE(fx->GetComponent<engine::ParticleSystem>()->isPlaying());
    fx->GetComponent<ParticlePlayAll>()->StopAll();
    EXPECT_FALSE(fx->GetComponent<engine::ParticleSystem>()->isPlaying());
}

TEST(Spark, CracksAtAPitchFrom1To2AndAHalf) {
    Battle b;
    // Both start outside the expected range, so the first pitch read replaces each of them.
    float lo = 9, hi = 0;
    for (int i = 0; i < 40; ++i) {
        engine::GameObject& go = b.world.CreateGameObject("Spark");
        auto& source = go.AddComponent<engine::AudioSource>();
        go.AddComponent<Spark>().asSpark = engine::Ref<engine::AudioSource>(&source);
        b.world.Step(DT);
        lo = std::min(lo, source.pitch());
        hi = std::max(hi, source.pitch());
    }
    EXPECT_GE(lo, 1);
    EXPECT_LE(hi, 2.5f);
    // A fixed pitch would give a spread of 0; 40 draws over a range 1.5 wide should easily cover a
    // third of it.
    EXPECT_GT(hi - lo, 0.5f) << "drawn anew for each spark";
}

} // namespace

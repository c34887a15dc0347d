// Enemy bombs: the fall, what the ray along `direction` does on each tag, the effects and their
// lifetimes, the messages (and a missing receiver), the counter and the kill line.
#include "BattleFixture.h"

#include "GameScripts/GamePlay/Ballistic/Bomb.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;
using engine::Json;

// Receives what bombs send to a bridge or a weapon.
class BombReceiver : public engine::Behaviour {
public:
    // Keeping each amount lets a test check size and number of hits at once: {12} means one hit of
    // 12.
    std::vector<int> damages;
    int destroyed = 0;
    void OnDamage(int d) { damages.push_back(d); }
    void OnDestroyed() { ++destroyed; }
};

// The initialiser runs before main starts the tests, so the type name is known by the time any
// JSON uses it. The name to use there is "BombTestReceiver", not the class name, and both methods
// are registered under the names the messages carry.
const bool registered =
    engine::RegisterType<BombReceiver>("BombTestReceiver", [](engine::TypeBuilder<BombReceiver>& t) {
        t.Base<engine::Behaviour>();
        t.Method("OnDamage", &BombReceiver::OnDamage);
        t.Method("OnDestroyed", &BombReceiver::OnDestroyed);
    });

// Block appends these entries to its collider, which turns a plain block into one that can take
// the messages.
const Json RECEIVER = Json::array({{{"type", "BombTestReceiver"}}});

// The default kill line lies far below every landscape here, so a bomb that vanishes in those
// tests was stopped by a hit and not by the line.
Json BombJson(bool water, int damage = 7, float killLine = -1000) {
    return {{"name", "Bomb"},
            {"components",
             {{{"type", "Bomb"},
               {"keyBomb", "BombDropped"},
               {"direction", {0, 1}},
               {"waterBomb", water},
               {"damage", damage},
               {"killLineY", killLine}}}}};
}

struct BombBattle : Battle {
    // 800 mono samples at 8000 Hz make 0.1 s of silence, enough to have a clip whose identity can
    // be compared.
    engine::AudioClipRef splashClip =
        engine::AudioClip::FromSamples("splash", std::vector<int16_t>(800, 0), 1, 8000);

    explicit BombBattle(bool withGameState = true) : Battle(withGameState) {}

    // The effect templates are set after spawning but before the world steps again, so they are in
    // place before any impact. The returned pointer is good only until the bomb is removed; tests
    // that look later keep a Ref to its object.
    Bomb* Drop(bool water, engine::Vector2 at, int damage = 7, float killLine = -1000) {
        engine::GameObject* go = Spawn(BombJson(water, damage, killLine), at);
        auto* bomb = go->GetComponent<Bomb>();
        bomb->explore = Tpl({{"name", "Explosion"}}, "explosion");
        bomb->exploreWater =
            Tpl({{"name", "Splash"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}},
                "splash");
        bomb->acWarterExplore = splashClip;
        return bomb;
    }
    // The named object must exist, since the result of Find is used unchecked.
    BombReceiver* Receiver(const std::string& name) { return world.Find(name)->GetComponent<BombReceiver>(); }
};

// A bridge deck from y 18 to 22 over a river from y -10 to 0, a gun on the bank at x 40.
Json Landscape() {
    // A drop picks its target by x: 0 meets the bridge and then the river, 40 the gun (top at y
    // 4), 80 the field (top at y 0).
    return Json::array(
        {Block("Bridge", "Bridge", {0, 20}, 40, 4, RECEIVER), Block("River", "River", {0, -5}, 200, 10),
         Block("Gun", "Weapon", {40, 2}, 6, 4, RECEIVER), Block("Field", "Untagged", {80, -5}, 40, 10)});
}

TEST(Bomb, FallsFromTwentyUnitsPerSecondGainingThirtyEverySecond) {
    BombBattle b;
    Bomb* bomb = b.Drop(false, {0, 500});
    EXPECT_FLOAT_EQ(bomb->SpeedDrop(), 20);
    b.Advance(1);
    EXPECT_NEAR(bomb->SpeedDrop(), 50, 0.01);
    // 20 t + 15 t^2 after 1 s, within the stepping error of one frame.
    EXPECT_NEAR(bomb->transform().position().y, 500 - 35, 0.5);
}

TEST(Bomb, ANormalBombDamagesTheBridgeAndExplodes) {
    BombBattle b;
    b.Load(Landscape());
    engine::Ref<engine::GameObject> bomb(&b.Drop(false, {0, 40}, 12)->gameObject());
    // The 18 units down to the deck take about 0.62 s (20 t + 15 t^2 = 18), so the explosion is
    // still well within its 8 s when it is looked up.
    b.Advance(1.5f);
    EXPECT_EQ(b.Receiver("Bridge")->damages, std::vector<int>{12});
    EXPECT_FALSE(bomb);
    engine::GameObject* explosion = b.world.Find("Explosion");
    ASSERT_NE(explosion, nullptr);
    // In the deck, no deeper than one frame's fall (about 1.2 units at this speed).
    EXPECT_LE(explosion->transform().position().y, 22);
    EXPECT_GT(explosion->transform().position().y, 22 - 1.2f);
    EXPECT_EQ(b.Count("Splash"), 0);
    // This brings the clock to 9 s, when the explosion would be about 8.4 s old.
    b.Advance(7.5f);
    EXPECT_EQ(b.Count("Explosion"), 0) << "the explosion goes 8 s after the blast";
    EXPECT_EQ(b.Receiver("Bridge")->damages.size(), 1u);
}

TEST(Bomb, AWaterBombPassesTheBridgeAndSplashesInTheRiverWithItsSound) {
    BombBattle b;
    b.Load(Landscape());
    engine::Ref<engine::GameObject> bomb(&b.Drop(true, {0, 40})->gameObject());
    // The river surface is 40 units down, reached after about 1.1 s, so the splash is some 1.4 s
    // old here and still present.
    b.Advance(2.5f);
    EXPECT_TRUE(b.Receiver("Bridge")->damages.empty());
    EXPECT_FALSE(bomb);
    engine::GameObject* splash = b.world.Find("Splash");
    ASSERT_NE(splash, nullptr);
    EXPECT_LT(splash->transform().position().y, 0.1f);
    auto* source = splash->GetComponent<engine::AudioSource>();
    // The splash template's source has no clip of its own, so this one must have come from the
    // bomb.
    EXPECT_EQ(source->clip(), b.splashClip);
    EXPECT_EQ(b.Count("Explosion"), 0);
    b.Advance(3.5f);
    EXPECT_EQ(b.Count("Splash"), 0) << "the splash goes 4 s after it appears";
}

TEST(Bomb, AWaterBombOverAWeaponDestroysItLikeANormalOne) {
    BombBattle b;
    b.Load(Landscape());
    b.Drop(true, {40, 30});
    // From y 30 to the gun's top at 4 takes about 0.8 s.
    b.Advance(2);
    EXPECT_EQ(b.Receiver("Gun")->destroyed, 1);
    EXPECT_EQ(b.Count("Explosion"), 1);
}

TEST(Bomb, ABombOnAWeaponSendsOnDestroyedAndExplodes) {
    BombBattle b;
    b.Load(Landscape());
    b.Drop(false, {40, 30});
    b.Advance(2);
    EXPECT_EQ(b.Receiver("Gun")->destroyed, 1);
    EXPECT_EQ(b.Count("Explosion"), 1);
    // The explosion is now about 9 s old, past its 8 s.
    b.Advance(7.8f);
    EXPECT_EQ(b.Count("Explosion"), 0);
}

TEST(Bomb, OnPlainGroundItOnlyExplodes) {
    BombBattle b;
    b.Load(Landscape());
    b.Drop(false, {80, 30});
    b.Advance(2);
    EXPECT_EQ(b.Count("Explosion"), 1);
    EXPECT_EQ(b.Count("Bomb"), 0);
}

TEST(Bomb, AircraftAreFallenPast) {
    BombBattle b;
    Json plane = Block("Plane", "Aircraft", {0, 30}, 40, 6);
    b.Load(Json::array({plane, Block("Field", "Untagged", {0, -5}, 100, 10)}));
    // Released inside the aircraft and with it above: neither stops the bomb.
    b.Drop(false, {0, 31});
    // After 0.5 s the bomb has fallen about 13.75 units to y 17, below the aircraft (y 27 to 33)
    // but above the field, so it should still be falling.
    b.Advance(0.5f);
    EXPECT_EQ(b.Count("Explosion"), 0);
    EXPECT_EQ(b.Count("Bomb"), 1);
    b.Advance(1.5f);
    EXPECT_EQ(b.Count("Explosion"), 1);
}

TEST(Bomb, AMissingReceiverIsLoggedAndTheBombExplodesAnyway) {
    BombBattle b;
    // The bridge is built without RECEIVER, so nothing on it answers OnDamage.
    b.Load(Json::array({Block("Bridge", "Bridge", {0, 20}, 40, 4)}));
    // Capturing starts after the load, so only messages from the drop onwards are counted.
    engine::LogCapture cap;
    b.Drop(false, {0, 30});
    b.Advance(1);
    EXPECT_EQ(cap.Count(engine::LogType::Error, "OnDamage"), 1);
    EXPECT_EQ(b.Count("Explosion"), 1);
}

TEST(Bomb, AnEffectWithoutAnAudioSourceSplashesSilently) {
    BombBattle b;
    b.Load(Landscape());
    Bomb* bomb = b.Drop(true, {0, 40});
    // The swap must come before the fall is stepped, because the bomb needs the template at
    // impact.
    bomb->exploreWater = Battle::Tpl({{"name", "Splash"}}, "silent splash");
    engine::LogCapture cap;
    b.Advance(2.5f);
    EXPECT_EQ(b.Count("Splash"), 1);
    EXPECT_EQ(b.Count("Bomb"), 0);
    EXPECT_EQ(cap.Count(engine::LogType::Exception, ""), 0);
}

TEST(Bomb, ABombThatMeetsNothingIsRemovedBelowTheKillLine) {
    BombBattle b;
    engine::Ref<engine::GameObject> bomb(&b.Drop(false, {0, 0}, 7, -60)->gameObject());
    b.Advance(1);
    EXPECT_TRUE(bomb) << "35 units down, above the line";
    // After 1.6 s the fall is about 70 units, past the line at -60, which is crossed near 1.44 s.
    b.Advance(0.6f);
    EXPECT_FALSE(bomb);
    EXPECT_EQ(b.Count("Explosion"), 0);
}

TEST(Bomb, EachBombRaisesTheDroppedCounterOnce) {
    BombBattle b;
    b.Load(Landscape());
    b.Drop(false, {80, 30});
    // The two kinds share one key. Battle starts with a fresh preference store, so the count
    // begins at 0, and a total of 2 after many frames of falling shows that it grows per bomb and
    // not per frame.
    b.Drop(true, {0, 40});
    b.Advance(3);
    EXPECT_EQ(Battle::Stored("BombDropped"), 2);
}

} // namespace

// The shipped aircraft mission scene: its twelve levels of data, a quiet run without an error, and
// level 1 won by a scripted pilot who flies the MiG-21 through its own sticks and buttons.
#include "../../../GameTestFolder.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GamePlay/Aircraft/B52.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Console/Joystick2d.h"
#include "GameScripts/GamePlay/Console/PointerConsole.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float STEP = 1.0f / 30;

struct Flight {
    GameTestFolder folder;
    engine::World world;
    engine::LogCapture log;
    VNAircraftMode* mode = nullptr;
    // Held by a checked handle: a MiG-21 that rams something is removed at once.
    engine::Ref<MIG21> mig;

    explicit Flight(int level) {
        engine::runtime::InstallServices(world);
        const engine::TemplateRef state = engine::ResolveTemplate("templates/GameManager");
        EXPECT_TRUE(state);
        if (state) world.Instantiate(*state);
        GMController* gm = GMController::instance.Get();
        gm->mode = 2;
        gm->level = level;
        const auto doc = engine::ReadJsonFile(engine::AssetPath("scenes/VNAircraft.json"));
        EXPECT_TRUE(doc.has_value());
        if (doc) world.LoadSceneFromJson(*doc, "VNAircraft", "scenes/VNAircraft.json");
        world.Step(STEP);
        mode = world.FindObjectOfType<VNAircraftMode>();
        if (mode) mig = mode->Mig21;
    }
    template <class T> T* Control(const char* name) {
        engine::GameObject* go = world.Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    bool Decided() const { return mode->isGameOver; }
    bool Won() {
        engine::GameObject* panel = world.Find("Canvas/PnlMissionSuccess");
        return panel && panel->activeSelf();
    }
};

TEST(VNAircraftScene, HoldsTwelveSoundLevels) {
    Flight f(1);
    ASSERT_NE(f.mode, nullptr);
    ASSERT_TRUE(f.mig);
    const VNAircraftMode& m = *f.mode;
    ASSERT_EQ(m.timeMission.size(), 12u);
    ASSERT_EQ(m.f4PhantomAuto.size(), 12u);
    ASSERT_EQ(m.b52ShotDownMission.size(), 12u);
    const int maxF4 = *std::max_element(m.f4PhantomAuto.begin(), m.f4PhantomAuto.end());
    // A west spawn of n uses points 2 .. n + 1; an east one 0 .. n - 1 must stay clear of them.
    EXPECT_LE(maxF4, VNAircraftMode::WEST_SPAWN_OFFSET);
    EXPECT_GE(m.tfSpawnAutoAircraft.size(), static_cast<size_t>(maxF4 + VNAircraftMode::WEST_SPAWN_OFFSET));
    for (const auto& point : m.tfSpawnAutoAircraft)
        EXPECT_TRUE(point);
    const int bombers = static_cast<int>(f.world.FindObjectsOfType<B52>().size());
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(m.b52ShotDownMission[i], 1);
        EXPECT_LE(m.b52ShotDownMission[i], bombers) << "a goal above the formation cannot be met";
        EXPECT_GE(m.f4PhantomAuto[i], 0);
        EXPECT_GE(m.timeMission[i], 60);
        if (i > 0) {
            EXPECT_GE(m.b52ShotDownMission[i], m.b52ShotDownMission[i - 1])
                << "no level is easier than the one before";
            EXPECT_GE(m.timeMission[i], m.timeMission[i - 1]);
        }
    }
    EXPECT_EQ(f.log.Errors(), 0);
}

TEST(VNAircraftScene, AQuietSortieEndsInDefeatAtTimeUpWithoutAnError) {
    Flight f(1);
    ASSERT_NE(f.mode, nullptr);
    for (float t = 0; t < 100 && !f.Decided(); t += STEP)
        f.world.Step(STEP);
    ASSERT_TRUE(f.Decided());
    EXPECT_FALSE(f.Won());
    EXPECT_FALSE(f.mig->isCrashed) << "the formation leaves the MiG-21's starting lane clear";
    for (B52* b : f.world.FindObjectsOfType<B52>())
        EXPECT_FALSE(b->isCrashed) << b->gameObject().name << ": the formation never collides with itself";
    EXPECT_EQ(f.log.Errors(), 0);
}

// The play screen's stock counters show the stored stock from the first frame, the first start's
// grants included (the scene opens in the frame the game state is created), and follow a write that
// is not a spend, such as a reward or a purchase, by the end of that frame.
TEST(VNAircraftScene, TheStockCountersShowTheStoredStockFromTheFirstFrame) {
    Flight f(1);
    ASSERT_NE(f.world.FindObjectOfType<Ammunition>(), nullptr);
    struct Counter {
        const char* label;
        const char* key;
        const char* first; // the first start's grant
        int later;
    };
    const Counter counters[] = {{"Canvas/Mig21Stock/TxtMig21Count", "Mig21Count", "7", 12},
                                {"Canvas/RocketStock/TxtRocketAAM", "RocketAAM", "100", 3},
                                {"Canvas/BulletStock/TxtBullet23mm", "Bullet23mm", "5000", 0}};
    auto shown = [&](const char* path) {
        engine::GameObject* go = f.world.Find(path);
        engine::ui::Text* text = go ? go->GetComponent<engine::ui::Text>() : nullptr;
        return text ? text->TextOrEmpty() : std::string("<no label>");
    };
    for (const Counter& c : counters) {
        EXPECT_EQ(std::to_string(engine::PlayerPrefs::GetInt(c.key)), c.first) << c.key;
        EXPECT_EQ(shown(c.label), c.first) << c.key;
    }
    for (const Counter& c : counters)
        engine::PlayerPrefs::SetInt(c.key, c.later);
    f.world.Step(STEP);
    for (const Counter& c : counters)
        EXPECT_EQ(shown(c.label), std::to_string(c.later)) << c.key;
    EXPECT_EQ(f.log.Errors(), 0);
}

// A pilot with the player's controls only: the turn and speed sticks' knobs, the gun and rocket
// buttons. It closes on the nearest B-52, fires when lined up, and climbs away clear of the cell.
struct Pilot {
    Flight& f;
    Joystick2d* turn;
    Joystick2d* speed;
    PointerConsole* gun;
    PointerConsole* rockets;

    explicit Pilot(Flight& flight)
        : f(flight), turn(f.Control<Joystick2d>("RotationAircraftCtrl")),
          speed(f.Control<Joystick2d>("SpeedAircraftCtrl")), gun(f.Control<PointerConsole>("GunShot")),
          rockets(f.Control<PointerConsole>("AAMShot")) {}

    static void Knob(Joystick2d* stick, float x) {
        const float lo = stick->tfLimitL->anchoredPosition().x, hi = stick->tfLimitR->anchoredPosition().x;
        stick->handle->SetAnchoredPosition({std::clamp(x, std::min(lo, hi), std::max(lo, hi)), 0});
    }
    // Turns the stick so the heading closes on `wanted`, as a thumb would.
    void Steer(float wanted) {
        const float error = engine::Mathf::DeltaAngle(f.mig->transform().rotation(), wanted);
        Knob(turn, -error * 12);
    }
    void Fly(bool hunting) {
        const engine::Vector3 at = f.mig->transform().position();
        B52* target = nullptr;
        float best = 1e9f;
        for (B52* b : f.world.FindObjectsOfType<B52>()) {
            if (b->isCrashed) continue;
            const float d = engine::Vector3::Distance(b->transform().position(), at);
            if (d < best) best = d, target = b;
        }
        gun->IsPress = false;
        if (!hunting || !target) {
            // Clear of the cell: climb above its highest escort and cruise.
            Steer(at.y < 175 ? -45.0f : -90.0f);
            Knob(speed, 0);
            return;
        }
        const engine::Vector3 to = target->transform().position();
        const float wanted = std::atan2(-(to.x - at.x), to.y - at.y) * 57.29578f;
        Steer(wanted);
        Knob(speed, best > 90 ? 130.0f : -130.0f);
        const float error = std::fabs(engine::Mathf::DeltaAngle(f.mig->transform().rotation(), wanted));
        if (error < 4 && best < 220) gun->IsPress = true;
        if (error < 3 && best < 160) rockets->IsPress = true;
    }
};

TEST(VNAircraftScene, AScriptedPilotWinsLevelOne) {
    Flight f(1);
    ASSERT_TRUE(f.mig);
    Pilot pilot(f);
    ASSERT_TRUE(pilot.turn && pilot.speed && pilot.gun && pilot.rockets);
    f.world.Find("Canvas/PnlMission/Panel/BtnFight")->GetComponent<engine::ui::Button>()->Press();
    const int goal = f.mode->b52ShotDownMission[0];
    for (float t = 0; t < 120 && !f.Decided(); t += STEP) {
        if (!f.mig || f.mig->isCrashed) break;
        pilot.Fly(GamePlayController::instance->b52Dropped < goal);
        f.world.Step(STEP);
    }
    ASSERT_TRUE(f.mig);
    EXPECT_FALSE(f.mig->isCrashed);
    EXPECT_GE(GamePlayController::instance->b52Dropped, goal);
    EXPECT_TRUE(f.Decided());
    EXPECT_TRUE(f.Won());
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("mode=2&&level=2"));
    EXPECT_EQ(f.log.Errors(), 0);
}

} // namespace

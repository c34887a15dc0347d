// Whole missions from the shipped scenes: the campaign's and the bridge's level data, and level 1 of
// the campaign played to victory (every bomber shot down as it appears) and to defeat (none shot).
#include "PlayedScene.h"
#include "ScriptedGunner.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Aircraft/AircraftHorizontalView.h"
#include "GameScripts/GamePlay/Aircraft/F111.h"
#include "GameScripts/GamePlay/Camera/CameraFollow.h"
#include "GameScripts/GamePlay/Camera/PanZoom.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/LongBienBridgeMode.h"
#include "GameScripts/GamePlay/Mode Play/OstraMode.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

constexpr float DT = modetest::PlayedScene::DT;

// The shared scene run, with its failures reported to the test.
struct Played : modetest::PlayedScene {
    Played(const char* scene, int level, int bridgeCondition = 100)
        : PlayedScene(scene, level, bridgeCondition) {
        EXPECT_TRUE(loaded) << scene;
    }
    void CloseBriefing() { ASSERT_TRUE(PlayedScene::CloseBriefing()) << "no fight button"; }
};

// What makes a mode's next day harder than the one before.
enum class Pressure {
    // A share of the raiders to bring down no more than 6 points (60 per mille) below the day before's.
    Share,
    // More raiders every day. The bridge's damage carries over from mission to mission, so its
    // pressure is the bombers' count; the share to bring down may fall as that count grows, since
    // the gunners can hit only so many of a crowd of fast raiders.
    Raiders,
};

template <class M>
void CheckLevels(const char* scene, const std::vector<std::int32_t>& (*goals)(const M&), Pressure pressure) {
    Played run(scene, 1);
    auto* mode = run.world.FindObjectOfType<M>();
    ASSERT_NE(mode, nullptr) << scene;
    ASSERT_EQ(mode->turnDropMission.size(), 12u) << scene;
    ASSERT_EQ(goals(*mode).size(), 12u) << scene;
    ASSERT_TRUE(mode->spawnEnemyPosition) << scene;
    // The briefing and the result panels cover the battle console, which must not show through.
    auto* screen = run.world.Find("Canvas");
    auto* console = run.world.Find("BattleConsole");
    ASSERT_TRUE(screen && console) << scene;
    ASSERT_TRUE(screen->GetComponent<engine::ui::Canvas>() && console->GetComponent<engine::ui::Canvas>());
    EXPECT_GT(screen->GetComponent<engine::ui::Canvas>()->sortingOrder,
              console->GetComponent<engine::ui::Canvas>()->sortingOrder)
        << scene << ": the briefing is drawn under the console";
    // The camera rig is in place.
    EXPECT_TRUE(run.world.Find("Main Camera")->GetComponent<CameraFollow>()) << scene;
    EXPECT_TRUE(run.world.Find("Main Camera")->GetComponent<PanZoom>()) << scene;
    int lastShare = 0;
    int lastAircraft = 0;
    int lastGoal = 0;
    for (int level = 1; level <= 12; ++level) {
        const int turns = mode->turnDropMission[level - 1];
        const int goal = goals(*mode)[level - 1];
        const int aircraft = turns * TurnRaidMode::SortieSize(level);
        EXPECT_GE(turns, 1) << scene << " level " << level;
        EXPECT_GE(goal, 1) << scene << " level " << level;
        // Winnable with room to miss, and never easier than the day before: no fewer raiders, no
        // smaller goal, and the mode's own pressure.
        EXPECT_LE(goal * 4, aircraft * 3) << scene << " level " << level << ": at most three in four";
        EXPECT_GE(aircraft, lastAircraft)
            << scene << " level " << level << ": fewer raiders than the day before";
        EXPECT_GE(goal, lastGoal) << scene << " level " << level << ": a smaller goal than the day before";
        const int share = goal * 1000 / aircraft;
        if (pressure == Pressure::Share)
            EXPECT_GE(share + 60, lastShare)
                << scene << " level " << level << " is much easier than the one before";
        else
            EXPECT_GT(aircraft, lastAircraft)
                << scene << " level " << level << ": no more raiders than the day before";
        lastShare = share;
        lastAircraft = aircraft;
        lastGoal = goal;
    }
}

TEST(MissionScenes, EachModeHasTwelveSoundLevels) {
    CheckLevels<OstraMode>(
        "Ostra", [](const OstraMode& m) -> const std::vector<std::int32_t>& { return m.B52ShotDownMission; },
        Pressure::Share);
    CheckLevels<LongBienBridgeMode>(
        "LongBienBridge",
        [](const LongBienBridgeMode& m) -> const std::vector<std::int32_t>& { return m.f111ShotDownMission; },
        Pressure::Raiders);
}

TEST(MissionRun, CampaignLevelOneWonByShootingEveryBomber) {
    Played run("Ostra", 1);
    // Read before the mission, so the reward is checked as a gain over the starting points.
    const int balance = engine::PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point);
    run.CloseBriefing();
    auto shootAll = [&] {
        // Bombers are hit only once they are inside x = 200, and crashed ones are skipped so that
        // none is hit again on later frames. The damage, 1048576, is meant to bring one down in a
        // single hit.
        for (auto* a : run.world.FindObjectsOfType<AircraftHorizontalView>())
            if (a->isBomber && !a->isCrashed && a->transform().position().x < 200) a->OnHitByBullet(1 << 20);
    };
    ASSERT_TRUE(run.Until([&] { return run.Shown("PnlMissionSuccess"); }, 240, shootAll));
    EXPECT_FALSE(run.Shown("PnlMissionFail"));
    auto* screen = GamePlayController::instance.Get();
    ASSERT_NE(screen, nullptr);
    EXPECT_GE(screen->b52Dropped, 4) << "the level's goal";
    // The count may run past the goal of 4, but not past the 9 aircraft that are sent.
    EXPECT_LE(screen->b52Dropped, 9) << "three turns of three";
    // The reward counts the kills at the moment of victory.
    EXPECT_GE(engine::PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), balance + 20 * 4);
    // Victory stores 1 under the next level's key, while the defeat test below expects 0 there.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("mode=1&&level=2"), 1);
    EXPECT_EQ(run.log.Errors(), 0);
}

TEST(MissionRun, CampaignLevelOneLostWhenNoBomberFalls) {
    Played run("Ostra", 1);
    run.CloseBriefing();
    ASSERT_TRUE(run.Until([&] { return run.Shown("PnlMissionFail"); }, 400));
    EXPECT_FALSE(run.Shown("PnlMissionSuccess"));
    EXPECT_EQ(GamePlayController::instance->b52Dropped, 0);
    EXPECT_TRUE(run.world.Find("Canvas/PnlMissionFail/Panel/BtnPlayAgain")
                    ->GetComponent<engine::ui::Button>()
                    ->interactable());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("mode=1&&level=2"), 0);
}

TEST(MissionRun, BridgeLevelOneWonByShootingEveryRaider) {
    Played run("LongBienBridge", 1);
    run.CloseBriefing();
    auto shootAll = [&] {
        // Every F111 counts here, with no bomber check, and the shooting line is nearer, at x =
        // 150.
        for (auto* f : run.world.FindObjectsOfType<F111>())
            if (!f->isCrashed && f->transform().position().x < 150) f->OnHitByBullet(1 << 20);
    };
    ASSERT_TRUE(run.Until([&] { return run.Shown("PnlMissionSuccess"); }, 240, shootAll));
    // An exact number, unlike the campaign's range: all six raiders are down when the panel
    // appears.
    EXPECT_EQ(GamePlayController::instance->f111Dropped, 6) << "two turns of three";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("mode=0&&level=2"), 1);
    EXPECT_GE(engine::PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), 60);
    EXPECT_EQ(run.log.Errors(), 0) << "the bridge scene plays without errors";
}

TEST(MissionRun, BridgeLevelOneLostWhenNoRaiderFalls) {
    Played run("LongBienBridge", 1);
    run.CloseBriefing();
    ASSERT_TRUE(run.Until([&] { return run.Shown("PnlMissionFail"); }, 400));
    EXPECT_FALSE(run.Shown("PnlMissionSuccess"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("mode=0&&level=2"), 0);
}

// The guns of the near bank, best first, with their shells' speeds.
const std::vector<modetest::ScriptedGunner::Gun> GUNS = {{"AAA100mm1", 140}, {"AAA1", 170}, {"AAA2", 170}};
// Half the battle camera's width at 16:9, in world units: the gunner fires only at what it sees.
constexpr float VIEW_HALF_WIDTH = 96;

struct GunnerResult {
    bool won = false;
    bool decided = false;
    int kills = 0;
    int goal = 0;
    int bridge = 0; // the stored bridge condition at the result
};

// The level played from its briefing by the scripted gunner until a result panel shows.
template <class M> GunnerResult PlayWithGuns(const char* scene, int level) {
    Played run(scene, level);
    run.CloseBriefing();
    modetest::ScriptedGunner gunner(run.world, GUNS, VIEW_HALF_WIDTH);
    GunnerResult r;
    r.decided = run.Until([&] { return run.Shown("PnlMissionSuccess") || run.Shown("PnlMissionFail"); }, 900,
                          [&] { gunner.Act(DT); });
    r.won = run.Shown("PnlMissionSuccess");
    auto* screen = GamePlayController::instance.Get();
    auto* mode = run.world.FindObjectOfType<M>();
    if (screen && mode) {
        if constexpr (std::is_same_v<M, OstraMode>) {
            r.kills = screen->b52Dropped;
            r.goal = mode->B52ShotDownMission[level - 1];
        } else {
            r.kills = screen->f111Dropped;
            r.goal = mode->f111ShotDownMission[level - 1];
        }
    }
    r.bridge = engine::PlayerPrefs::GetInt(PPKey::LevelData::LongBienBridge_Percent);
    EXPECT_GT(gunner.shotsOrdered, 0) << scene << " level " << level;
    return r;
}

TEST(MissionRun, CampaignLevelOneWonWithTheGuns) {
    const GunnerResult r = PlayWithGuns<OstraMode>("Ostra", 1);
    ASSERT_TRUE(r.decided);
    EXPECT_TRUE(r.won) << r.kills << " of " << r.goal << " B-52s brought down by the guns";
    EXPECT_GE(r.kills, r.goal);
}

TEST(MissionRun, BridgeLevelOneWonWithTheGuns) {
    const GunnerResult r = PlayWithGuns<LongBienBridgeMode>("LongBienBridge", 1);
    ASSERT_TRUE(r.decided);
    EXPECT_TRUE(r.won) << r.kills << " of " << r.goal << " F-111s brought down by the guns";
    EXPECT_GE(r.kills, r.goal);
}

// Every level of a mode by the same gunner, with its kills against the goal; `mustWin` levels of the
// twelve are won. Long; run with --gtest_also_run_disabled_tests when the levels or the weapons
// change. The F-111s' routes are drawn at random and too fast for laid guns alone to be sure of.
template <class M> void EveryLevel(const char* scene, int mode, int mustWin) {
    int won = 0;
    for (int level = 1; level <= 12; ++level) {
        const GunnerResult r = PlayWithGuns<M>(scene, level);
        std::printf("mode %d level %2d: kills %2d goal %2d bridge %3d %s\n", mode, level, r.kills, r.goal,
                    r.bridge, r.won ? "won" : "LOST");
        std::fflush(stdout);
        won += r.won ? 1 : 0;
    }
    EXPECT_GE(won, mustWin) << scene;
}

TEST(MissionTuning, DISABLED_EveryBridgeLevelWonByTheGunner) {
    EveryLevel<LongBienBridgeMode>("LongBienBridge", 0, 11);
}

TEST(MissionTuning, DISABLED_EveryCampaignLevelWonByTheGunner) {
    EveryLevel<OstraMode>("Ostra", 1, 12);
}

} // namespace

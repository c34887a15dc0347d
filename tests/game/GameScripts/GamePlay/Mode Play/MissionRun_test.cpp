// Whole missions from the shipped scenes: the campaign's and the bridge's level data, and level 1 of
// the campaign played to victory (every bomber shot down as it appears) and to defeat (none shot).
#include "../../../GameTestFolder.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Aircraft/AircraftHorizontalView.h"
#include "GameScripts/GamePlay/Aircraft/F111.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/LongBienBridgeMode.h"
#include "GameScripts/GamePlay/Mode Play/OstraMode.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Loads the shipped mission scenes and either checks their level tables or plays level 1 through
// to a result panel. Played clears the static controllers, brings in the game manager, loads the
// scene, sets the level and takes the first step. A test then presses the briefing's button and
// steps with Until, whose hook can shoot aircraft on each frame. The outcome is read from the
// panels, the kill counters and the stored preferences.
constexpr float DT = 1.0f / 30;

struct Played {
    GameTestFolder folder;
    engine::World world;
    engine::LogCapture log;
    GMController* gm = nullptr;

    Played(const char* scene, int level, int bridgeCondition = 100) {
        GamePlayController::instance.Reset();
        OstraMode::instance.Reset();
        LongBienBridgeMode::instance.Reset();
        engine::runtime::InstallServices(world);
        // The long-lived objects the intro would bring.
        if (const engine::TemplateRef tpl = engine::ResolveTemplate("templates/GameManager")) world.Instantiate(*tpl);
        gm = GMController::instance.Get();
        // Stored before the scene is loaded, so the bridge's condition is already there for
        // whatever reads it on loading.
        engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, bridgeCondition);
        auto doc = engine::ReadJsonFile(engine::AssetPath(std::string("scenes/") + scene + ".json"));
        EXPECT_TRUE(doc.has_value()) << scene;
        if (doc) world.LoadSceneFromJson(*doc, scene, scene);
        // Set between loading and the first step, so the first frame already runs with the chosen
        // level. The manager comes from the template above, which therefore has to resolve.
        gm->level = level;
        world.Step(DT);
    }
    ~Played() {
        GamePlayController::instance.Reset();
        OstraMode::instance.Reset();
        LongBienBridgeMode::instance.Reset();
    }
    // Presses the scene's own button, so its wiring is tested too. A failed assertion in here
    // leaves only this helper, and the calling test goes on.
    void CloseBriefing() {
        auto* fight = world.Find("Canvas/PnlMission/Panel/BtnFight");
        ASSERT_NE(fight, nullptr);
        fight->GetComponent<engine::ui::Button>()->Press();
    }
    // Steps until `done`, doing `each` every frame, for at most `limit` seconds of game time.
    bool Until(const std::function<bool()>& done, float limit, const std::function<void()>& each = {}) {
        // The limit counts game time and not the clock: 240 s is about 7200 steps.
        for (float t = 0; t < limit; t += DT) {
            if (done()) return true;
            if (each) each();
            world.Step(DT);
        }
        // Asks once more, because the last step may have met the condition after the check at the
        // top of the loop.
        return done();
    }
    bool Shown(const char* panel) {
        auto* go = world.Find(std::string("Canvas/") + panel);
        // A panel that is not in the scene counts as hidden.
        return go && go->activeSelf();
    }
};

// The two modes keep their goals in differently named lists, so the caller passes a function that
// picks the list. Naming M explicitly lets a lambda without captures convert to that pointer.
template <class M> void CheckLevels(const char* scene, const std::vector<std::int32_t>& (*goals)(const M&)) {
    Played run(scene, 1);
    auto* mode = run.world.FindObjectOfType<M>();
    ASSERT_NE(mode, nullptr) << scene;
    ASSERT_EQ(mode->turnDropMission.size(), 12u) << scene;
    ASSERT_EQ(goals(*mode).size(), 12u) << scene;
    ASSERT_TRUE(mode->spawnEnemyPosition) << scene;
    int lastShare = 0;
    for (int level = 1; level <= 12; ++level) {
        const int turns = mode->turnDropMission[level - 1];
        const int goal = goals(*mode)[level - 1];
        // The number of aircraft a level sends: three turns of three make 9 on the campaign's
        // first level.
        const int aircraft = turns * TurnRaidMode::SortieSize(level);
        EXPECT_GE(turns, 1) << scene << " level " << level;
        EXPECT_GE(goal, 1) << scene << " level " << level;
        // Winnable with room to miss, and a larger share needed as the days go on.
        EXPECT_LE(goal * 4, aircraft * 3) << scene << " level " << level << ": at most three in four";
        // The share is in thousandths to stay in whole numbers: a goal of 4 out of 9 gives 444.
        const int share = goal * 1000 / aircraft;
        // Whole aircraft make the share jump, so a drop of up to 60 is accepted: after 444 the
        // next level needs at least 384. The first level is compared with 0 and passes.
        EXPECT_GE(share + 60, lastShare)
            << scene << " level " << level << " is much easier than the one before";
        lastShare = share;
    }
}

TEST(MissionScenes, EachModeHasTwelveSoundLevels) {
    CheckLevels<OstraMode>(
        "Ostra", [](const OstraMode& m) -> const std::vector<std::int32_t>& { return m.B52ShotDownMission; });
    CheckLevels<LongBienBridgeMode>("LongBienBridge",
                                    [](const LongBienBridgeMode& m) -> const std::vector<std::int32_t>& {
                                        return m.f111ShotDownMission;
                                    });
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
    // With nothing shot the mission has to run its full course, so the limit is longer than for a
    // victory.
    ASSERT_TRUE(run.Until([&] { return run.Shown("PnlMissionFail"); }, 400));
    EXPECT_FALSE(run.Shown("PnlMissionSuccess"));
    EXPECT_EQ(GamePlayController::instance->b52Dropped, 0);
    EXPECT_TRUE(run.world.Find("Canvas/PnlMissionFail/Panel/BtnPlayAgain")->GetComponent<engine::ui::Button>()->interactable());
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

} // namespace

// Campaign and bridge missions: turns and sorties, the end check, victory and defeat decided once,
// rewards and unlocks, the bridge's condition, and refusals of bad scene data.
#include "ModeFixture.h"

#include "GameScripts/GamePlay/Controller/WeaponManager.h"

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"

#include <gtest/gtest.h>

using namespace modetest;

namespace {

// Builds the expected label from the Ingame string table with the value filled in, so the checks
// follow the wording of the table instead of repeating it here.
std::string Ingame(const char* key, std::int64_t value) {
    auto& loc = engine::Localization::Main();
    return engine::Localization::Format(loc.GetLocalizedString("Ingame", key), {value});
}

// Reads the unlock flag straight from the preferences, under a key such as mode=1&&level=5. In
// these tests mode 0 is the bridge mission and mode 1 the Ostra campaign. A level whose key was
// never written counts as locked.
bool Unlocked(int mode, int level) {
    return engine::PlayerPrefs::GetInt("mode=" + std::to_string(mode) + "&&level=" + std::to_string(level)) ==
           1;
}

// Walks one winning mission from start to verdict. Bombers of a turn come 4 s apart, at about 0, 4
// and 8 s, so the waits of 3.9 s and 0.2 s stand just before and just after the second one.
TEST(OstraMode, LevelOneSendsThreeTurnsOfThreeB52sAndChecksFourSecondsAfterTheNinthDeparture) {
    Mission m(1, 1);
    auto& mode = m.AddMode<OstraMode>([](OstraMode& o) { o.B52ShotDownMission = Repeat(9); });
    m.world.Step(DT);
    EXPECT_TRUE(mode.MissionStarted());
    EXPECT_EQ(mode.limitTurn, 3);
    EXPECT_EQ(mode.turn, 1);
    EXPECT_EQ(mode.txtTurnDropBomb->TextOrEmpty(), "1/3");
    EXPECT_EQ(m.Raiders().size(), 1u) << "the first bomber at once";
    m.Advance(3.9f);
    EXPECT_EQ(m.Raiders().size(), 1u);
    m.Advance(0.2f);
    EXPECT_EQ(m.Raiders().size(), 2u);
    m.Advance(4.0f);
    EXPECT_EQ(m.Raiders().size(), 3u);
    // Eight more seconds would be time for two further bombers at the 4 s spacing, so an unchanged
    // count shows that the sortie is complete and that no turn starts without departures.
    m.Advance(8.0f);
    EXPECT_EQ(m.Raiders().size(), 3u) << "three per turn at level 1";
    for (auto* r : m.Raiders())
        EXPECT_FLOAT_EQ(r->transform().rotation(), 0.0f);

    // Departures, not time, move the turn on: two leave it as it is and the third advances it,
    // except in turn 3, which is the last. Three kills a turn add up to the goal of 9.
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(mode.turn, t);
        Depart(mode);
        Depart(mode);
        if (t < 3) {
            EXPECT_EQ(mode.turn, t);
        }
        Depart(mode);
        // The kills of a turn are reported after its last departure. In turn 3 that is after the
        // end check was scheduled, and they still count, because the verdict compares the totals
        // when the check runs 4 s later.
        m.screen->B52SetDropped();
        m.screen->B52SetDropped();
        m.screen->B52SetDropped();
    }
    EXPECT_EQ(mode.turn, 3) << "the ninth departure only schedules the end check";
    EXPECT_TRUE(mode.IsInvoking("OnOverTurn"));
    m.Advance(3.9f);
    EXPECT_FALSE(mode.isGameOver);
    m.Advance(0.2f);
    EXPECT_TRUE(mode.isGameOver);
    EXPECT_TRUE(m.successPanel->gameObject().activeSelf());
    EXPECT_FALSE(m.failPanel->gameObject().activeSelf());
}

// A turn advances after three departures whatever the size of the sortie. With four bombers in the
// air, the fourth departure falls into turn 2 and takes its countdown from 3 to 2, so two more
// would end that turn.
TEST(OstraMode, LevelSevenSendsFourB52sAndTheFourthCountsTowardsTheNextTurn) {
    Mission m(1, 7);
    auto& mode = m.AddMode<OstraMode>();
    // The bombers leave at about 0, 4, 8 and 12 s, so 13 s covers the whole sortie of four.
    m.Advance(13.0f);
    EXPECT_EQ(m.Raiders().size(), 4u);
    Depart(mode);
    Depart(mode);
    Depart(mode);
    EXPECT_EQ(mode.turn, 2);
    EXPECT_EQ(mode.aircraftDestroyed, 3);
    Depart(mode); // the fourth bomber of turn 1
    EXPECT_EQ(mode.aircraftDestroyed, 2);
    // The second sortie started with the third departure and needs about 12 s for its four
    // bombers. The first four still count among the raiders, since Depart reports a departure
    // without removing an aircraft, hence 8.
    m.Advance(16.2f);
    EXPECT_EQ(m.Raiders().size(), 8u);
}

// The second sortie is started from inside the third departure's call, made here through
// FromShortLived. It has to run on the mode rather than on the caller, or it would stop after its
// first bomber.
TEST(OstraMode, ATurnStartedByADepartingAircraftOutlivesIt) {
    Mission m(1, 1);
    auto& mode = m.AddMode<OstraMode>();
    m.world.Step(DT);
    Depart(mode);
    Depart(mode);
    m.FromShortLived([&] { Depart(mode); });
    m.Advance(0.1f);
    EXPECT_EQ(mode.turn, 2);
    // Turn 1 was cut short after one bomber, yet its sortie keeps running beside that of turn 2.
    // Both need about 8 s to finish, which gives 3 + 3 raiders.
    m.Advance(8.2f);
    EXPECT_EQ(m.Raiders().size(), 6u) << "the whole second sortie";
}

// The same ownership rule for the defeat: the hit of 10 takes a bridge at 10 percent to 0, and the
// fade of the failure panel must go on after the caller of OnDamage is gone.
TEST(LongBienBridge, ABreakingHitFromAShortLivedBombStillShowsTheFailurePanel) {
    Mission m(0, 1);
    engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, 10);
    auto& go = m.world.CreateGameObject("Bridge");
    auto& bridge = go.AddComponent<LongBienBridge>();
    m.AddMode<LongBienBridgeMode>();
    m.world.Step(DT);
    m.FromShortLived([&] { bridge.OnDamage(10); });
    m.Advance(0.5f);
    EXPECT_TRUE(m.failPanel->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(m.failPanel->alpha, 1.0f) << "the fade ran to its end";
}

// Levels count from 1, so expected[level - 1] lines up with them. The steps lie between 6 and 7
// and between 9 and 10, and running through all twelve levels checks both sides of each.
TEST(TurnRaidMode, SortieSizeRisesAtLevelsSevenAndTen) {
    const int expected[12] = {3, 3, 3, 3, 3, 3, 4, 4, 4, 5, 5, 5};
    for (int level = 1; level <= 12; ++level)
        EXPECT_EQ(TurnRaidMode::SortieSize(level), expected[level - 1]) << level;
}

// Level 4 reads index 3 of the lists: 5 turns and a goal of 11. The neighbouring goals are 7 and
// 12, so an index that is off by one in either direction shows up in the mission text.
TEST(OstraMode, FirstFrameShowsDayTurnsAndGoal) {
    Mission m(1, 4);
    auto& mode = m.AddMode<OstraMode>([](OstraMode& o) {
        o.turnDropMission = {3, 3, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9};
        o.B52ShotDownMission = {5, 6, 7, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    });
    m.world.Step(DT);
    EXPECT_EQ(mode.level, 4);
    EXPECT_EQ(mode.limitTurn, 5);
    for (auto* label : {mode.txtDayMission.Get(), mode.txtDayMission1.Get(), mode.txtDayMission2.Get()})
        EXPECT_EQ(label->TextOrEmpty(), Ingame("str_title_day", 4));
    // The comparisons above build both sides from the same table, so a string without a place for
    // the value would still match itself. This makes sure that the day number really reaches the
    // label.
    EXPECT_NE(mode.txtDayMission->TextOrEmpty().find('4'), std::string::npos);
    EXPECT_EQ(mode.txtTurnMission->TextOrEmpty(), Ingame("str_title_turnbomber", 5));
    EXPECT_EQ(mode.txtMissionDetail->TextOrEmpty(), Ingame("str_title_mission_ostra", 11));
    EXPECT_EQ(mode.txtMissionOnPnlGameOver->TextOrEmpty(), Ingame("str_title_mission_ostra", 11));
}

// One victory: the level, the kills of each type, the expected payout, and whether a next level
// opens.
struct CampaignReward {
    int level, b52, f4, reward;
    bool unlocksNext;
};

TEST(OstraMode, VictoryPaysTheRewardStraightIntoTheBalanceAndUnlocksTheNextLevel) {
    // The payouts fit 20 a B-52 and 5 an F-4, plus 1000 for the last level: 6 * 20 + 3 * 5 = 135,
    // and 1135 at level 12. Level 12 has no successor, so nothing is unlocked and the next button
    // stays off. The third case wins without kills and pays 0.
    const CampaignReward cases[] = {{4, 6, 3, 135, true}, {12, 6, 3, 1135, false}, {1, 0, 0, 0, true}};
    for (const auto& c : cases) {
        Mission m(1, c.level);
        // A starting balance other than zero tells adding the reward apart from overwriting the
        // balance.
        engine::PlayerPrefs::SetInt(PPKey::PlayerData::Tesmar_Point, 40);
        auto& mode = m.AddMode<OstraMode>([](OstraMode& o) { o.B52ShotDownMission = Repeat(0); });
        m.world.Step(DT);
        m.screen->b52Dropped = c.b52;
        m.screen->f4Dropped = c.f4;
        mode.OnVictory();
        EXPECT_EQ(Mission::Balance(), 40 + c.reward) << "level " << c.level;
        EXPECT_EQ(mode.txtReward->TextOrEmpty(), Ingame("str_you_reward", c.reward));
        EXPECT_EQ(mode.txtResultMissionSucess->TextOrEmpty(), Ingame("str_title_mission_pass_ostra", c.b52));
        EXPECT_EQ(Unlocked(1, c.level + 1), c.unlocksNext);
        EXPECT_EQ(mode.btnNextLevel->interactable(), c.unlocksNext);
        EXPECT_FALSE(m.folder.Exists(GMController::BACKUP_FILE)) << "the backup file is not rewritten";
        // A second result changes nothing.
        mode.OnVictory();
        mode.OnDefeat("late", true);
        EXPECT_EQ(Mission::Balance(), 40 + c.reward);
        EXPECT_FALSE(m.failPanel->gameObject().activeSelf());
    }
}

// The goal is inclusive: 7 kills against 7 win, 6 lose. With one turn per mission, three
// departures are enough to schedule the end check.
TEST(OstraMode, KillsEqualToTheGoalWinAndOneFewerLose) {
    for (int kills : {7, 6}) {
        Mission m(1, 2);
        auto& mode = m.AddMode<OstraMode>([](OstraMode& o) {
            o.B52ShotDownMission = Repeat(7);
            o.turnDropMission = Repeat(1);
        });
        m.world.Step(DT);
        m.screen->b52Dropped = kills;
        Depart(mode);
        Depart(mode);
        Depart(mode);
        m.Advance(4.1f);
        ASSERT_TRUE(mode.isGameOver);
        const bool won = kills == 7;
        EXPECT_EQ(m.successPanel->gameObject().activeSelf(), won);
        EXPECT_EQ(m.failPanel->gameObject().activeSelf(), !won);
        // Winning level 2 opens level 3; losing must leave its key unset.
        EXPECT_EQ(Unlocked(1, 3), won);
        if (!won) {
            EXPECT_EQ(mode.txtResultMissionFail->TextOrEmpty(), Ingame("str_title_mission_fail_ostra", 6));
            EXPECT_TRUE(mode.btnPlayAgain->interactable());
        }
    }
}

TEST(OstraMode, ExtraDeparturesAfterTheLastTurnOnlyScheduleMoreEndChecks) {
    Mission m(1, 1);
    auto& mode = m.AddMode<OstraMode>([](OstraMode& o) {
        o.turnDropMission = Repeat(1);
        o.B52ShotDownMission = Repeat(1);
    });
    m.world.Step(DT);
    for (int i = 0; i < 3; ++i)
        Depart(mode);
    // No kill was reported against a goal of 1, so the first end check ends in defeat.
    m.Advance(4.1f);
    EXPECT_TRUE(m.failPanel->gameObject().activeSelf());
    // A crashed bomber that still passes the exit line: another end check, the result stays.
    m.screen->b52Dropped = 5;
    for (int i = 0; i < 3; ++i)
        Depart(mode);
    // The turn stays at its limit of 1 instead of running past it, and the new end check finds the
    // mission decided, although the 5 kills would now meet the goal.
    EXPECT_EQ(mode.turn, 1);
    m.Advance(4.1f);
    EXPECT_FALSE(m.successPanel->gameObject().activeSelf());
    EXPECT_FALSE(Unlocked(1, 2));
}

// Without a screen there are no kill counts to read. A goal of 0 is still met, and the balance of
// 1000 is the last level's bonus alone, with nothing added for kills.
TEST(OstraMode, WithoutAPlayScreenTheResultIsStillDecidedAndPaid) {
    Mission m(1, 12, /*withScreen=*/false);
    auto& mode = m.AddMode<OstraMode>([](OstraMode& o) {
        o.B52ShotDownMission = Repeat(0);
        o.turnDropMission = Repeat(1);
    });
    m.world.Step(DT);
    for (int i = 0; i < 3; ++i)
        Depart(mode);
    m.Advance(4.1f);
    EXPECT_TRUE(mode.isGameOver);
    EXPECT_EQ(Mission::Balance(), 1000);
}

TEST(OstraMode, BadPerLevelListsLogASceneErrorAndTheMissionDoesNotStart) {
    // Each row breaks one thing: a turn list too short for level 12, a goal list too short for it,
    // level 13 past both lists, level 0 below the first entry, and a missing spawn point. The
    // mission has to refuse before the first turn, so turn stays 0.
    const struct {
        int level;
        int turns, goals;
        bool spawn;
    } cases[] = {
        {12, 11, 12, true}, {12, 12, 11, true}, {13, 12, 12, true}, {0, 12, 12, true}, {3, 12, 12, false}};
    for (const auto& c : cases) {
        Mission m(1, c.level);
        engine::LogCapture log;
        auto& mode = m.AddMode<OstraMode>([&](OstraMode& o) {
            o.turnDropMission = Repeat(3, c.turns);
            o.B52ShotDownMission = Repeat(6, c.goals);
            if (!c.spawn) o.spawnEnemyPosition.Reset();
        });
        // Five seconds would show a first bomber and a second one at 4 s if a sortie had started
        // in spite of the error.
        m.Advance(5.0f);
        EXPECT_FALSE(mode.MissionStarted()) << "level " << c.level;
        EXPECT_EQ(mode.turn, 0);
        EXPECT_TRUE(m.Raiders().empty());
        EXPECT_GE(log.Errors(), 1);
        EXPECT_FALSE(mode.IsInvoking("OnOverTurn"));
    }
}

TEST(OstraMode, SortiesAndEndChecksEndWithTheController) {
    Mission m(1, 1);
    auto& mode = m.AddMode<OstraMode>([](OstraMode& o) { o.turnDropMission = Repeat(1); });
    m.world.Step(DT);
    for (int i = 0; i < 3; ++i)
        Depart(mode);
    // At this point two bombers of the sortie and the end check are still pending. The 10 s that
    // follow cover all of them, so anything that survived the controller would show as a second
    // raider or a result panel.
    engine::Destroy(mode.gameObject());
    m.Advance(10.0f);
    EXPECT_EQ(m.Raiders().size(), 1u) << "no bomber after the controller went";
    EXPECT_FALSE(m.successPanel->gameObject().activeSelf());
    EXPECT_FALSE(m.failPanel->gameObject().activeSelf());
}

TEST(OstraMode, TheSamRadarSwitchTogglesPanelAndScanner) {
    Mission m(1, 1);
    // The instance is static and outlives a single test, so it is emptied before this test makes
    // its own console and again further down.
    WeaponManager::instance.Reset();
    auto& console = m.world.CreateGameObject("Console").AddComponent<WeaponManager>();
    auto* panel = &m.world.CreateGameObject("RadarPanel");
    auto* scanner = &m.world.CreateGameObject("RadarScanner");
    panel->SetActive(false);
    scanner->SetActive(false);
    auto& mode = m.AddMode<OstraMode>([&](OstraMode& o) {
        o.RadarSam2Panel = panel;
        o.RadarSam2Scanner = scanner;
    });
    mode.ActiveRadarSam2();
    EXPECT_TRUE(panel->activeSelf() && scanner->activeSelf());
    EXPECT_TRUE(console.isRadarSam2ON) << "the console's launcher panel follows the switch";
    EXPECT_EQ(console.currentOption, 2);
    mode.ActiveRadarSam2();
    EXPECT_FALSE(panel->activeSelf() || scanner->activeSelf());
    EXPECT_FALSE(mode.radarSam2Active);
    EXPECT_FALSE(console.isRadarSam2ON);
    // The console object still exists, but the mode can no longer reach it through the instance,
    // which stands for a scene without one.
    WeaponManager::instance.Reset();
    // Without a console the switch still works.
    mode.ActiveRadarSam2();
    EXPECT_TRUE(panel->activeSelf());
}

// Level 10 sends five aircraft, the first after 1.5 s and not at once as in the Ostra campaign,
// then at about 3, 4.5, 6 and 7.5 s. The waits add up to 7.7 s, just past the last.
TEST(LongBienBridgeMode, FlightsLeaveEveryOneAndAHalfSecondsStackedInHeight) {
    Mission m(0, 10);
    m.spawn->transform().SetLocalRotation(-8.0f);
    m.AddMode<LongBienBridgeMode>();
    m.world.Step(DT);
    m.Advance(1.4f);
    EXPECT_TRUE(m.Raiders().empty());
    m.Advance(0.2f);
    EXPECT_EQ(m.Raiders().size(), 1u);
    m.spawn->transform().SetPosition({0, 0, 0}); // the flight keeps the position taken at its start
    m.Advance(6.1f);
    auto raiders = m.Raiders();
    ASSERT_EQ(raiders.size(), 5u);
    // The first flies at 40, the next two 10 and 20 below it, and the last two 10 and 20 above it.
    // All share the same x and take the tilt of the spawn point.
    const float heights[5] = {40, 30, 20, 50, 60};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(raiders[i]->transform().position().x, 120.0f);
        EXPECT_FLOAT_EQ(raiders[i]->transform().position().y, heights[i]);
        EXPECT_FLOAT_EQ(raiders[i]->transform().rotation(), -8.0f);
    }
}

// The payouts fit 10 a kill plus a bonus for the bridge. A loss of 0 or 1 percent, or a gain,
// earns 10; otherwise the bonus is 10 divided by the loss in whole numbers: 3 lost gives 3, 5
// gives 2, 15 gives 0. So 100 to 97 with 8 kills pays 80 + 3 = 83.
TEST(LongBienBridgeMode, RewardFallsWithTheBridgeDamageOfTheMission) {
    const struct {
        int before, after, kills, reward;
    } cases[] = {{100, 97, 8, 83}, {100, 100, 8, 90}, {100, 85, 8, 80}, {100, 99, 8, 90},
                 {100, 98, 0, 5},  {60, 55, 1, 12},   {50, 80, 2, 30}};
    for (const auto& c : cases) {
        Mission m(0, 3);
        engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, c.before);
        auto& mode = m.AddMode<LongBienBridgeMode>();
        m.world.Step(DT);
        // The condition before the mission has to be stored before the mode's first frame and the
        // later one after it, because the reward compares the value taken at the start with the
        // one at victory.
        engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, c.after);
        m.screen->f111Dropped = c.kills;
        mode.OnVictory();
        EXPECT_EQ(Mission::Balance(), c.reward) << c.before << " -> " << c.after;
        EXPECT_TRUE(Unlocked(0, 4));
    }
    Mission last(0, 12);
    engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, 100);
    auto& mode = last.AddMode<LongBienBridgeMode>();
    last.world.Step(DT);
    last.screen->f111Dropped = 8;
    mode.OnVictory();
    // 8 * 10 for the kills, 10 for an undamaged bridge and 500 for finishing the last level.
    EXPECT_EQ(Mission::Balance(), 590);
    EXPECT_FALSE(mode.btnNextLevel->interactable());
}

// A bridge with its bar and label wired. The object stays inactive until the fields are set, so
// that code which runs on activation finds them.
struct Bridge {
    engine::GameObject* bar = nullptr;
    engine::ui::Text* label = nullptr;
    LongBienBridge* bridge = nullptr;

    explicit Bridge(Mission& m) {
        bar = &m.world.CreateGameObject("HpBar");
        // A width of 9 matches none of the expected results, so a bar that was never written would
        // be noticed. The height of 0.5 must survive the update.
        bar->transform().SetLocalScale({9, 0.5f, 1});
        label = m.Label("HpText");
        auto& go = m.world.CreateGameObject("Bridge");
        go.SetActive(false);
        bridge = &go.AddComponent<LongBienBridge>();
        bridge->tfHP = &bar->transform();
        bridge->txtHP = label;
        // The width of the bar at full condition: 73 percent gives 4 * 73 / 100 = 2.92.
        bridge->hpMax = 4.0f;
        go.SetActive(true);
    }
};

TEST(LongBienBridge, ShowsAndStoresItsConditionClampedToZeroToHundred) {
    for (const auto& [stored, shown] : std::vector<std::pair<int, int>>{{73, 73}, {250, 100}, {-20, 0}}) {
        Mission m(0, 1);
        engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, stored);
        Bridge b(m);
        m.world.Step(DT);
        EXPECT_EQ(b.bridge->hp, shown);
        EXPECT_EQ(b.label->TextOrEmpty(), std::to_string(shown) + "/100");
        EXPECT_FLOAT_EQ(b.bar->transform().localScale().x, 4.0f * shown / 100);
        EXPECT_FLOAT_EQ(b.bar->transform().localScale().y, 0.5f);
    }
    Mission m(0, 1);
    engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, 50);
    Bridge b(m);
    // No frame has run yet, so the stored 50 must have been read when the bridge became active: 50
    // - 15 = 35. The hit goes by method name, which checks that OnDamage can be reached as a
    // message too.
    EXPECT_TRUE(m.world.SendMessage(b.bridge->gameObject(), "OnDamage", engine::MessageArg::Int(15)));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PPKey::LevelData::LongBienBridge_Percent), 35) << "stored at once";
    EXPECT_EQ(b.label->TextOrEmpty(), "35/100");
    // Negative damage repairs, and the sum of 535 is cut to 100.
    b.bridge->OnDamage(-500);
    EXPECT_EQ(b.bridge->hp, 100);
}

// From 30 percent the first hit of 20 leaves 10 and the mission goes on. The second would give
// -10, is held at 0 and decides the defeat at once, without waiting for an end check.
TEST(LongBienBridge, ABrokenBridgeLosesTheMissionForGoodAndRefusesAnotherTry) {
    Mission m(0, 5);
    engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, 30);
    Bridge b(m);
    auto& mode = m.AddMode<LongBienBridgeMode>([](LongBienBridgeMode& l) {
        l.turnDropMission = Repeat(1);
        l.f111ShotDownMission = Repeat(2);
    });
    m.world.Step(DT);
    m.screen->f111Dropped = 4;
    b.bridge->OnDamage(20);
    EXPECT_FALSE(mode.isGameOver);
    b.bridge->OnDamage(20);
    EXPECT_EQ(b.bridge->hp, 0);
    EXPECT_TRUE(mode.isGameOver);
    EXPECT_TRUE(m.failPanel->gameObject().activeSelf());
    EXPECT_EQ(mode.txtResultMissionFail->TextOrEmpty(),
              engine::Localization::Main().GetLocalizedString("Ingame", "str_title_bridge_broken_nottoplay"));
    EXPECT_FALSE(mode.btnPlayAgain->interactable());
    // The turn ends later with kills above the goal: still the defeat.
    for (int i = 0; i < 3; ++i)
        Depart(mode);
    m.Advance(4.1f);
    EXPECT_FALSE(m.successPanel->gameObject().activeSelf());
    EXPECT_FALSE(Unlocked(0, 6));
    b.bridge->OnDamage(5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PPKey::LevelData::LongBienBridge_Percent), 0);
    // Neither button leaves while the bridge is broken.
    mode.OnNextLevel();
    mode.OnPlayAgain();
    m.Advance(0.1f);
    EXPECT_EQ(m.gm->level, 5);
    // The stored percent alone is changed here, so the button has to look at the preference when
    // it is pressed, not at a state remembered from the defeat.
    engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, 100);
    mode.OnNextLevel();
    EXPECT_EQ(m.gm->level, 6) << "once repaired, next level goes on";
}

} // namespace

// The Vietnamese-aircraft mission: the clock and its text form, the result by kills at time-up,
// the payout and unlocks, the loss of the MiG-21 and its timing, the no-MiG dialog, the homing F-4
// spawn with its banner, the collider rule while the result stands, the radar switch, and the
// mended faults (a removed MiG-21, a crash without a ledger, short per-level lists).
#include "ModeFixture.h"

#include "GameScripts/GamePlay/Aircraft/F4Phantom2D.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"
#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/locale/Localization.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace {

using namespace modetest;
using engine::Json;
using TesmarGames::Core::UINavigator::AlertContainer;

// The expected text of a key in the in-game table; the overload below also fills in a number.
std::string Ingame(const char* key) {
    return LocaleHelper::GetLocale(LocaleHelper::TableIngame, key);
}
std::string Ingame(const char* key, std::int64_t v) {
    return engine::Localization::Format(Ingame(key), {v});
}

// A sortie with every field wired: a MiG-21 with a collider, four spawn points (east 0-1, west 2-3),
// a bare homing F-4 template, a banner and a ledger.
struct Sortie : Mission {
    VNAircraftMode* mode = nullptr;
    MIG21* mig = nullptr;
    engine::GameObject* banner = nullptr;
    engine::ui::Text* clock = nullptr;

    // Builds the scene in dependency order: game state, aircraft count, MiG-21, ledger, then the
    // mode. The wire callback runs after the defaults and before the mode is activated, so a test
    // can replace a field in time for start-up.
    explicit Sortie(int level, const std::function<void(VNAircraftMode&)>& wire = {}, bool withLedger = true,
                    bool withGameState = true)
        : Mission(2, level) {
        // The frame after the destroy request lets the game state really go before the mode is
        // created and looks for it.
        if (!withGameState) {
            engine::Destroy(&gm->gameObject());
            world.StepFrames(1, DT);
        }
        // Three aircraft are in stock, so a single crash leaves 2 and does not by itself trigger
        // the rule for having none left.
        engine::PlayerPrefs::SetInt("Mig21Count", 3);
        // With no gravity and no move speed the MiG-21 stays where it is, so the time in a test
        // passes without it drifting off or crashing on its own.
        engine::Scene& scene = world.LoadSceneFromJson(
            {{"objects",
              {{{"name", "Mig21"},
                {"tag", "Weapon"},
                {"components",
                 {{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                  {{"type", "PolygonCollider2D"}, {"points", {{-1, -4}, {1, -4}, {1, 4}, {-1, 4}}}},
                  {{"type", "MIG21"},
                   {"stats",
                    {{"keyAircraftCrashed", "Mig21Dropped"}, {"moveSpeed", 0}, {"healthPoint", 50}}}}}}}}}},
            "Sortie");
        (void)scene;
        if (withLedger) world.CreateGameObject("Ledger").AddComponent<Ammunition>();
        mig = world.Find("Mig21")->GetComponent<MIG21>();
        auto& go = world.CreateGameObject("Mode");
        // Kept inactive while the fields are filled in, so the mode does not start on half a
        // scene.
        go.SetActive(false);
        mode = &go.AddComponent<VNAircraftMode>();
        mode->txtDayMission = Label("TxtDay");
        mode->txtDayMission1 = Label("TxtDay1");
        mode->txtDayMission2 = Label("TxtDay2");
        mode->txtTurnMission = Label("TxtTime");
        mode->txtMissionDetail = Label("TxtDetail");
        mode->txtMissionOnPnlGameOver = Label("TxtGoalOver");
        mode->txtResultMissionSucess = Label("TxtPass");
        mode->txtResultMissionFail = Label("TxtFail");
        mode->txtReward = Label("TxtReward");
        clock = Label("TxtClock");
        mode->txtTimeMission = clock;
        mode->btnNextLevel = &world.CreateGameObject("BtnNext").AddComponent<engine::ui::Button>();
        mode->btnPlayAgain = &world.CreateGameObject("BtnAgain").AddComponent<engine::ui::Button>();
        // Defaults for all levels: a goal of 2, no homing F-4s and 30 s on the clock. The result
        // then falls at about 31 s, which is why many tests advance 33.
        mode->b52ShotDownMission = Repeat(2);
        mode->f4PhantomAuto = Repeat(0);
        mode->timeMission = Repeat(30);
        mode->Mig21 = mig;
        mode->F4_Phantom_Auto = engine::Template::FromJson({{"name", "AutoF4"}}, "auto f4");
        const engine::Vector3 at[] = {{100, 10, 0}, {100, -10, 0}, {-100, 10, 0}, {-100, -10, 0}};
        for (int i = 0; i < 4; ++i) {
            auto& p = world.CreateGameObject("Spawn" + std::to_string(i));
            p.transform().SetPosition(at[i]);
            mode->tfSpawnAutoAircraft.push_back(&p.transform());
        }
        banner = &world.CreateGameObject("Banner");
        banner->SetActive(false);
        mode->panelWarning = banner;
        mode->txtWarningAutoAircraft = Label("TxtWarning");
        if (wire) wire(*mode);
        go.SetActive(true);
    }

    void Kills(int b52, int f4 = 0) {
        screen->b52Dropped = b52;
        screen->f4Dropped = f4;
    }
    std::string Text(const engine::Ref<engine::ui::Text>& t) { return t->text().value_or(""); }
    bool Won() { return successPanel->gameObject().activeSelf(); }
    bool Lost() { return failPanel->gameObject().activeSelf(); }
    // Matches by the start of the name, so a spawned copy with something appended still counts.
    // Objects already marked for destruction are left out.
    std::vector<engine::GameObject*> Named(const std::string& name) {
        std::vector<engine::GameObject*> out;
        world.ForEachObject([&](engine::GameObject& g) {
            if (g.name.rfind(name, 0) == 0 && !g.IsDestroyRequested()) out.push_back(&g);
        });
        return out;
    }
};

// The cases sit around the carries: 9 to 10 for the padding zero, 65 for a minute with
// single-digit seconds, 599 to 600 for a second digit in the minutes. 3599 is the highest value
// checked.
TEST(VNAircraftMode, IntToTimeGivesMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {{0, "00:00"},   {9, "00:09"},   {10, "00:10"},
                                                 {65, "01:05"},  {90, "01:30"},  {599, "09:59"},
                                                 {600, "10:00"}, {605, "10:05"}, {3599, "59:59"}};
    for (const auto& [t, text] : cases)
        EXPECT_EQ(VNAircraftMode::IntToTime(t), text) << t;
}

// The mode keeps the level counted from 0, so level 3 becomes 2 and reads 90 s and a goal of 4,
// both different from their neighbours. The day labels still show 3, the number the player knows.
TEST(VNAircraftMode, ShowsTheLevelTextsWithTheZeroBasedIndex) {
    Sortie s(3, [](VNAircraftMode& m) {
        m.timeMission = {60, 70, 90, 100, 100, 100, 100, 100, 100, 100, 100, 100};
        m.b52ShotDownMission = {1, 1, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    });
    s.world.StepFrames(1, DT);
    EXPECT_EQ(s.mode->level, 2);
    EXPECT_EQ(s.mode->timeMissionCount, 90);
    EXPECT_EQ(s.Text(s.mode->txtTurnMission), Ingame("str_title_time_quest_aircraftmode", 90));
    for (auto* day : {&s.mode->txtDayMission, &s.mode->txtDayMission1, &s.mode->txtDayMission2})
        EXPECT_EQ(s.Text(*day), Ingame("str_title_day", 3));
    EXPECT_EQ(s.Text(s.mode->txtMissionDetail), Ingame("str_title_mission_ostra", 4));
    EXPECT_EQ(s.Text(s.mode->txtMissionOnPnlGameOver), Ingame("str_title_mission_ostra", 4));
}

TEST(VNAircraftMode, TheClockStepsEachSecondWarnsOnTheLastElevenAndDecidesOneSecondAfterZero) {
    Sortie s(3, [](VNAircraftMode& m) { m.timeMission = Repeat(90); });
    s.Kills(5);
    s.world.StepFrames(1, DT);
    EXPECT_EQ(s.Text(s.clock), "01:30");
    // Every change of the label, with the game time it happened at.
    std::vector<std::pair<double, std::string>> shown{{s.world.time().time, s.Text(s.clock)}};
    double decidedAt = -1;
    // Runs until the verdict. The limit of 100 s lies past the expected 91, so a clock that stops
    // ends the loop and fails the checks below instead of hanging.
    while (decidedAt < 0 && s.world.time().time < 100) {
        s.world.StepFrames(1, DT);
        if (s.Text(s.clock) != shown.back().second) shown.emplace_back(s.world.time().time, s.Text(s.clock));
        if (s.mode->isGameOver) decidedAt = s.world.time().time;
    }
    // From 90 down to 0 makes 91 labels, counting the one shown at the start.
    ASSERT_EQ(shown.size(), 91u);
    for (size_t i = 0; i < shown.size(); ++i) {
        const int t = 90 - static_cast<int>(i);
        const std::string plain = VNAircraftMode::IntToTime(t);
        // The enlarged form starts at 10 and includes 0, hence eleven labels. Index 80 is the
        // first of them, since 90 - 80 = 10.
        EXPECT_EQ(shown[i].second, t <= 10 ? "<size=81>" + plain + "</size>" : plain);
        // A second apart, to the frame.
        if (i > 0) {
            EXPECT_NEAR(shown[i].first - shown[i - 1].first, 1.0, 0.05) << t;
        }
    }
    EXPECT_EQ(shown[80].second, "<size=81>00:10</size>");
    // Small frame roundings could each pass the check per second and still pile up, so the total
    // over 80 s is held to within 2 s as well.
    EXPECT_NEAR(shown[80].first - shown[0].first, 80.0, 2.0);
    ASSERT_GT(decidedAt, 0);
    // Zero stays on the label for a full second before the mission is decided.
    EXPECT_NEAR(decidedAt - shown.back().first, 1.0, 0.05);
    EXPECT_TRUE(s.Won());
}

// One row of the result table: level, goal and kills as input, the verdict and the payout as the
// expectation.
struct ResultCase {
    int level, goal, b52, f4;
    bool victory;
    int reward;
};

class VNAircraftResult : public testing::TestWithParam<ResultCase> {};

// Runs one mission to time-up for each row. The balance is compared as a difference, so the
// starting amount does not matter, and a defeat must leave it unchanged.
TEST_P(VNAircraftResult, KillsAgainstTheGoalDecideAndVictoryPaysAndUnlocks) {
    const ResultCase c = GetParam();
    Sortie s(c.level, [&](VNAircraftMode& m) { m.b52ShotDownMission = Repeat(c.goal); });
    s.Kills(c.b52, c.f4);
    const int before = Mission::Balance();
    s.Advance(33.0f);
    ASSERT_TRUE(s.mode->isGameOver);
    EXPECT_EQ(s.Won(), c.victory);
    EXPECT_EQ(s.Lost(), !c.victory);
    EXPECT_EQ(Mission::Balance() - before, c.victory ? c.reward : 0);
    const std::string nextKey = "mode=2&&level=" + std::to_string(c.level + 1);
    // The next level's key is written on victory and not after level 12, where there is nothing to
    // open.
    EXPECT_EQ(engine::PlayerPrefs::HasKey(nextKey), c.victory && c.level < 12) << nextKey;
    if (c.victory) {
        EXPECT_EQ(s.Text(s.mode->txtResultMissionSucess), Ingame("str_title_mission_pass_ostra", c.b52));
        EXPECT_EQ(s.Text(s.mode->txtReward), Ingame("str_you_reward", c.reward));
        EXPECT_EQ(s.mode->btnNextLevel->interactable(), c.level < 12);
    } else {
        EXPECT_EQ(s.Text(s.mode->txtResultMissionFail), Ingame("str_title_mission_fail_ostra", c.b52));
    }
}

// A B-52 pays 20 and an F-4 pays 5, so 5 and 4 give 120. The second row has nine F-4s but one B-52
// too few and loses: F-4s do not count towards the goal. Level 12 adds 500 to its 65. The last row
// meets a goal of 0 without a kill and earns nothing.
INSTANTIATE_TEST_SUITE_P(Table, VNAircraftResult,
                         testing::Values(ResultCase{1, 5, 5, 4, true, 120}, ResultCase{1, 5, 4, 9, false, 0},
                                         ResultCase{11, 2, 2, 0, true, 40},
                                         ResultCase{12, 2, 3, 1, true, 565},
                                         ResultCase{5, 0, 0, 0, true, 0}));

TEST(VNAircraftMode, VictoryWithNoMiG21LeftDisablesNextLevelAndPlayAgainOpensTheDialog) {
    Sortie s(4);
    // The dialog needs a canvas with an alert container to appear in; the other tests do without
    // one.
    engine::GameObject& canvas = s.world.CreateGameObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::Instantiate(*engine::ResolveTemplate("prefab_alert_container"), &canvas.transform());
    s.Kills(2);
    s.world.StepFrames(1, DT);
    // Empties the stock while the MiG-21 in the scene is intact, so the mission can still be won.
    // The next level is unlocked all the same; just the button is off.
    engine::PlayerPrefs::SetInt("Mig21Count", 0);
    s.Advance(33.0f);
    ASSERT_TRUE(s.Won());
    EXPECT_FALSE(s.mode->btnNextLevel->interactable());
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("mode=2&&level=5"));
    // The counter is read before the press and compared as a difference, so requests made earlier
    // do not matter.
    const int dialogs = AlertContainer::OpenRequests();
    s.mode->OnPlayAgain();
    EXPECT_EQ(AlertContainer::OpenRequests() - dialogs, 1);
    s.Advance(0.5f);
    bool shown = false;
    for (auto* t : s.world.FindObjectsOfType<engine::ui::Text>())
        if (t->text().value_or("") == Ingame("str_title_not_enough_mig21")) shown = true;
    EXPECT_TRUE(shown);
    // No loading scene means that the press opened the dialog instead of starting the mission
    // again.
    EXPECT_EQ(s.world.GetSceneByName("Loading"), nullptr);
}

// The kills are above the goal, so the defeat can come from the loss of the aircraft alone. The
// waits of 2.9 s and 0.2 s stand on either side of the 3 s delay.
TEST(VNAircraftMode, ALostMiG21DefeatsThreeSecondsAfterTheCrashAndStopsTheClock) {
    Sortie s(2);
    s.Kills(5);
    s.Advance(10.0f); // 20 s left
    s.mig->OnDroping();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Mig21Count"), 2);
    s.Advance(2.9f);
    EXPECT_FALSE(s.mode->isGameOver);
    s.Advance(0.2f);
    EXPECT_TRUE(s.Lost());
    EXPECT_EQ(s.Text(s.mode->txtResultMissionFail), Ingame("str_title_mission_fail_aircraftmode"));
    // The clock had time left when the aircraft fell, so an unchanged label 3 s later shows that
    // it was stopped and not merely finished.
    const std::string stopped = s.Text(s.clock);
    s.Advance(3.0f);
    EXPECT_EQ(s.Text(s.clock), stopped);
    EXPECT_FALSE(s.Won());
}

TEST(VNAircraftMode, ACrashInTheLastThreeSecondsDefeatsEvenWithTheGoalMet) {
    Sortie s(2);
    s.Kills(5);
    // The crash comes at 29 s. The clock would reach zero at 30 and decide a victory at 31, before
    // the crash defeat is due at 32, so the time-up result has to give way to the pending loss.
    s.Advance(29.0f);
    s.mig->OnDroping();
    s.Advance(4.0f);
    EXPECT_TRUE(s.Lost());
    EXPECT_FALSE(s.Won());
}

TEST(VNAircraftMode, AfterAVictoryACrashChangesNothingAndNoAircraftCanBeHit) {
    Sortie s(2);
    s.Kills(2);
    s.Advance(33.0f);
    ASSERT_TRUE(s.Won());
    // The colliders follow the result on the next frame, so one more is run before looking.
    s.world.StepFrames(1, DT);
    EXPECT_FALSE(s.mig->GetComponent<engine::PolygonCollider2D>()->enabled());
    s.mig->OnDroping();
    // Longer than the 3 s between a crash and its defeat, so a late defeat would have shown by
    // now.
    s.Advance(4.0f);
    EXPECT_FALSE(s.Lost());
}

// The mode sets the colliders anew each frame according to isGameOver. Switching one off by hand
// therefore lasts until the next frame while the mission runs, and they go off once the flag is
// set.
TEST(VNAircraftMode, WhileTheMissionRunsEveryAircraftColliderIsBackOnNextFrame) {
    Sortie s(2);
    s.world.StepFrames(1, DT);
    auto* collider = s.mig->GetComponent<engine::PolygonCollider2D>();
    s.mig->TurnOffCollider();
    EXPECT_FALSE(collider->enabled());
    s.world.StepFrames(1, DT);
    EXPECT_TRUE(collider->enabled());
    s.mode->isGameOver = true;
    s.world.StepFrames(1, DT);
    EXPECT_FALSE(collider->enabled());
}

TEST(VNAircraftMode, SpawnsTheLevelsHomingF4sFromOneSideWithOneBanner) {
    // The side is drawn at random, so several seeds are tried, and the expectations follow
    // whichever side came up.
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        engine::Random::InitState(seed);
        Sortie s(1, [](VNAircraftMode& m) { m.f4PhantomAuto = Repeat(2); });
        s.world.StepFrames(1, DT);
        std::vector<engine::GameObject*> f4s = s.Named("AutoF4");
        ASSERT_EQ(f4s.size(), 2u);
        const bool west = f4s[0]->transform().position().x < 0;
        for (auto* f4 : f4s) {
            EXPECT_EQ(f4->transform().position().x < 0, west);
            EXPECT_FLOAT_EQ(f4->transform().rotation(), 0.0f);
        }
        // The two points of a side differ in height, so different heights mean that no point was
        // used twice.
        EXPECT_NE(f4s[0]->transform().position().y, f4s[1]->transform().position().y);
        EXPECT_TRUE(s.banner->activeSelf());
        EXPECT_EQ(s.Text(s.mode->txtWarningAutoAircraft),
                  Ingame(west ? "str_title_aircraft_close_west" : "str_title_aircraft_close_east", 2));
        s.Advance(5.1f);
        // The banner is gone after 5 s. It is searched for by name because the kept pointer may no
        // longer be valid once the object is destroyed.
        EXPECT_TRUE(s.Named("Banner").empty());
    }
}

TEST(VNAircraftMode, NoHomingF4sMeansNoBanner) {
    Sortie s(1);
    s.Advance(1.0f);
    EXPECT_TRUE(s.Named("AutoF4").empty());
    EXPECT_FALSE(s.banner->activeSelf());
}

TEST(VNAircraftMode, TheRadarSwitchTurnsTheMiG21RadarOnAndOff) {
    Sortie s(1);
    s.world.StepFrames(1, DT);
    EXPECT_TRUE(s.mig->RadarOn) << "every mission starts with the radar on";
    s.screen->OnActiveRadar();
    EXPECT_FALSE(s.mig->RadarOn);
    s.screen->OnActiveRadar();
    EXPECT_TRUE(s.mig->RadarOn);
}

// ---- mended faults ------------------------------------------------------------------------------

TEST(VNAircraftMode, AMiG21RemovedWithoutACrashCountsAsLostAtTimeUp) {
    // The aircraft disappears without OnDroping, so no crash is reported and no 3 s delay begins.
    // The loss is noticed when the time is up, and it outweighs the 5 kills.
    Sortie s(2);
    s.Kills(5);
    s.world.StepFrames(1, DT);
    engine::Destroy(&s.mig->gameObject());
    s.Advance(33.0f);
    EXPECT_TRUE(s.Lost());
    EXPECT_EQ(s.Text(s.mode->txtResultMissionFail), Ingame("str_title_mission_fail_aircraftmode"));
}

TEST(VNAircraftMode, ACrashWithoutALedgerStillDefeats) {
    // The empty callback keeps the default wiring and false leaves the ledger out. The crash must
    // reach the mode without it, with the same 3 s delay.
    Sortie s(2, {}, false);
    s.Advance(5.0f);
    s.mig->OnDroping();
    s.Advance(3.1f);
    EXPECT_TRUE(s.Lost());
}

TEST(VNAircraftMode, ShortPerLevelListsAreLoggedAndTheMissionStillEnds) {
    // The capture starts before the sortie is built, so errors logged while the mode is activated
    // are counted too.
    engine::LogCapture log;
    // Level 12 reads index 11, which lies past the end of all three lists.
    Sortie s(12, [](VNAircraftMode& m) {
        m.timeMission = {20};
        m.f4PhantomAuto = {};
        m.b52ShotDownMission = {1, 1};
    });
    s.Kills(1);
    s.Advance(1.5f);
    EXPECT_GE(log.Count(engine::LogType::Error, "timeMission"), 1);
    EXPECT_GE(log.Count(engine::LogType::Error, "f4PhantomAuto"), 1);
    // The time falls back to 0: decided a second after the start, against a goal of 0.
    EXPECT_TRUE(s.Won());
}

TEST(VNAircraftMode, WithoutTheGameStateTheFirstLevelDecidesASecondAfterTheStart) {
    Sortie s(
        5, [](VNAircraftMode& m) { m.f4PhantomAuto = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }, true, false);
    // The requested level 5 went with the game state, so the mode falls back to index 0. The list
    // has its single F-4 there, and one spawned aircraft proves which entry was read.
    s.Advance(0.5f);
    EXPECT_EQ(s.mode->level, 0);
    EXPECT_EQ(s.Named("AutoF4").size(), 1u);
    EXPECT_FALSE(s.mode->isGameOver);
    // The 30 s from the list are not used: the clock starts at 0, so the verdict comes after about
    // 1 s, between the checks at 0.5 and 1.5.
    s.Advance(1.0f);
    EXPECT_TRUE(s.mode->isGameOver);
}

} // namespace

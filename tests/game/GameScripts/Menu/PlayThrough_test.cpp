// The game as a player goes through it, on the shipped scenes and build list: the intro to the
// menu, a mode and its first level chosen, "Loading" into the mission, the battle won with the
// guns, the result panel's play-again and next-level, and the way back to the menu with the next
// level open in its grid.
#include "../../GameTestFolder.h"
#include "../GamePlay/Mode Play/ScriptedGunner.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/GameStateKeys.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/LongBienBridgeMode.h"
#include "GameScripts/GamePlay/Mode Play/OstraMode.h"
#include "GameScripts/Menu/Controller/MenuController.h"
#include "GameScripts/Menu/LevelPlay/BtnChoiceLevelPlay.h"
#include "GameScripts/Menu/LevelPlay/LevelPlayManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr float DT = 1.0f / 30;

struct Game {
    GameTestFolder folder;
    engine::World world;
    engine::LogCapture log;

    Game() {
        GamePlayController::instance.Reset();
        OstraMode::instance.Reset();
        LongBienBridgeMode::instance.Reset();
        engine::runtime::InstallServices(world);
        // The raiders' routes are drawn at random: the same draws every run.
        engine::Random::InitState(7);
        world.LoadSceneAsync("Intro");
    }
    ~Game() {
        GamePlayController::instance.Reset();
        OstraMode::instance.Reset();
        LongBienBridgeMode::instance.Reset();
    }
    bool Until(const std::function<bool()>& done, float limit, const std::function<void()>& each = {}) {
        for (float t = 0; t < limit; t += DT) {
            if (done()) return true;
            if (each) each();
            world.Step(DT);
        }
        return done();
    }
    void Wait(float seconds) {
        Until([] { return false; }, seconds);
    }
    // Presses the active button at `path`, as a click on it would.
    void Press(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        ASSERT_NE(go, nullptr) << path;
        ASSERT_TRUE(go->activeInHierarchy()) << path;
        auto* button = go->GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->interactable()) << path;
        button->Press();
    }
    bool Shown(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        return go && go->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        engine::GameObject* go = world.Find(path);
        auto* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text().value_or("") : std::string("<none>");
    }
    bool InMenu() {
        return MenuController::instance && LevelPlayManager::instance && Shown("Canvas/BtnPlay");
    }
    static int Balance() { return engine::PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point); }

    // From the menu: the mode's button, the play button, the panel's own play button.
    void StartFromMenu(const char* modeButton, const char* panelPlay) {
        Press(std::string("Canvas/") + modeButton);
        Wait(0.3f);
        Press("Canvas/BtnPlay");
        Wait(0.4f);
        Press(panelPlay);
    }
    // Waits for the mission's briefing and closes it.
    template <class M> M* EnterMission(int level) {
        const bool in = Until(
            [&] {
                return M::instance && GamePlayController::instance &&
                       Shown("Canvas/PnlMission/Panel/BtnFight");
            },
            30);
        EXPECT_TRUE(in) << "level " << level << " did not open";
        if (!in) return nullptr;
        EXPECT_EQ(GMController::instance->level, level);
        EXPECT_EQ(M::instance->level, level);
        Wait(0.5f);
        Press("Canvas/PnlMission/Panel/BtnFight");
        return M::instance.Get();
    }
    // Plays with the guns until a result panel shows; true for a victory.
    bool Fight() {
        modetest::ScriptedGunner gunner(world, {{"AAA100mm1", 140}, {"AAA1", 170}, {"AAA2", 170}}, 96);
        const bool decided =
            Until([&] { return Shown("Canvas/PnlMissionSuccess") || Shown("Canvas/PnlMissionFail"); }, 600,
                  [&] { gunner.Act(DT); });
        EXPECT_TRUE(decided);
        Wait(0.6f); // the panel's fade
        return Shown("Canvas/PnlMissionSuccess");
    }
    // What the settings panel's way home does: mode -2 through "Loading".
    void BackToMenu() {
        GMController::instance->mode = -2;
        world.LoadSceneAsync("Loading");
        EXPECT_TRUE(Until([&] { return InMenu(); }, 30)) << "the menu did not come back";
    }
    BtnChoiceLevelPlay* LevelButton(int mode, int level) {
        for (auto* b : world.FindObjectsOfType<BtnChoiceLevelPlay>(true))
            if (b->mode == mode && b->level == level) return b;
        return nullptr;
    }
};

template <class M>
void PlayThrough(int mode, const char* modeButton, const char* panelPlay, const char* resultText) {
    Game g;
    ASSERT_TRUE(g.Until([&] { return g.InMenu(); }, 30)) << "the intro never reached the menu";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameStateKeys::LevelUnlockKey(mode, 2)), 0);

    g.StartFromMenu(modeButton, panelPlay);
    ASSERT_NE(g.EnterMission<M>(1), nullptr);
    int balance = Game::Balance();
    ASSERT_TRUE(g.Fight()) << "level 1 lost";
    EXPECT_GT(Game::Balance(), balance) << "the reward is paid";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(GameStateKeys::LevelUnlockKey(mode, 2)), 1);
    EXPECT_NE(g.TextAt(std::string("Canvas/PnlMissionSuccess/Panel/") + resultText), "");

    // Play again: the same level from its briefing, counters at zero.
    g.Press("Canvas/PnlMissionSuccess/Panel/BtnPlayAgain");
    ASSERT_NE(g.EnterMission<M>(1), nullptr);
    EXPECT_EQ(GamePlayController::instance->b52Dropped + GamePlayController::instance->f111Dropped, 0);
    ASSERT_TRUE(g.Fight()) << "level 1 lost the second time";

    // Next level: day 2.
    g.Press("Canvas/PnlMissionSuccess/Panel/BtnNextLevel");
    ASSERT_NE(g.EnterMission<M>(2), nullptr);
    EXPECT_EQ(M::instance->turn, 1);

    g.BackToMenu();
    BtnChoiceLevelPlay* second = g.LevelButton(mode, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->gameObject().GetComponent<engine::ui::Button>()->interactable()) << "level 2 is open";
    BtnChoiceLevelPlay* third = g.LevelButton(mode, 3);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->gameObject().GetComponent<engine::ui::Button>()->interactable()) << "level 3 is not";
    EXPECT_EQ(g.log.Errors(), 0);
}

TEST(PlayThrough, CampaignFromTheMenuToTheSecondDayAndBack) {
    PlayThrough<OstraMode>(1, "BtnModeOstraDay", "Canvas/PanelOstraDay/Frame/BtnPlayOs",
                           "TxtResultMissionSucess");
}

TEST(PlayThrough, BridgeFromTheMenuToTheSecondDefenceAndBack) {
    PlayThrough<LongBienBridgeMode>(0, "BtnModeLongBien", "Canvas/PanelLongBien/Frame/BtnGoGoGo",
                                    "TxtResultMissionSucess");
}

} // namespace

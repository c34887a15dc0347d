// The shipped menu scene: its start order, the three level grids and their locks, the panels by
// mode, the play button's refusals, the bridge repair and the advert's points.
#include "GameScripts/Menu/Controller/MenuController.h"
#include "GameScripts/Menu/LevelPlay/LevelPlayManager.h"
#include "GameScripts/Menu/LevelPlay/VanChuyenWeaponPlay.h"

#include "../../GameTestFolder.h"
#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/GameManager/GameStateKeys.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Services.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::PlayerPrefs;

// The back colour expected on a level that is not the chosen one in its grid, about 0.443 in each
// channel.
const engine::Color GREY{113 / 255.0f, 113 / 255.0f, 113 / 255.0f, 1};

// Opens the menu in its own world for one test. The folder is declared before the world, so it is
// created first and destroyed last, and the world still has it while shutting down. The scene
// listener captures `this`, so a run must stay where it was constructed.
struct MenuRun {
    GameTestFolder folder;
    engine::World world;
    std::vector<std::string> loaded;
    GMController* gm = nullptr;

    // The game always opens the menu with the long-lived game state; a broken start may not.
    enum class GameState { Running, Missing };

    // `before` runs once the game state exists and before the menu opens; with none it never runs.
    template <class F> explicit MenuRun(F before, GameState state = GameState::Running) {
        engine::runtime::InstallServices(world);
        // "Loading" keeps its name but points at a stub scene, so a test can see that a mission
        // was asked for without the real loading scene going on to open it.
        world.SetBuildList({{"Menu", "scenes/Menu.json"},
                            {"Loading", std::string(RRS_TEST_DIR) + "/../General/data/Stub.json"}});
        if (state == GameState::Running)
            gm = &world.CreateGameObject("GameManager").AddComponent<GMController>();
        // One frame passes before `before` runs, so the values a test stores come after anything
        // the game state writes in that frame and are what the menu then reads.
        world.Step(1.0f / 60);
        if (gm) before(*gm);
        // Registered before the load is requested, so "Menu" is recorded as well as whatever
        // follows it.
        world.sceneLoaded.push_back(
            [this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name); });
        world.LoadSceneAsync("Menu");
        // The load is asynchronous; these frames let it finish, so tests can use the menu's
        // instances straight after construction.
        Frames(3);
    }
    MenuRun() : MenuRun([](GMController&) {}) {}
    explicit MenuRun(GameState state) : MenuRun([](GMController&) {}, state) {}
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0f / 60);
    }
    // Dereferences the shared instance, so it is valid only while the menu exists. A test that
    // destroys the menu has to check `MenuController::instance` itself afterwards.
    MenuController& Menu() { return *MenuController::instance; }
    LevelPlayManager& Choice() { return *LevelPlayManager::instance; }
    // Stays true once "Loading" has been loaded, because the list is never cleared. A test that
    // expects a different answer for each case therefore builds a new run per case.
    bool Loading() const { return std::find(loaded.begin(), loaded.end(), "Loading") != loaded.end(); }
    // A level counts as open only if its button can be pressed and `imgActive` is hidden. Despite
    // its name, that image being shown marks a locked level.
    static bool Unlocked(BtnChoiceLevelPlay& b) {
        return b.gameObject().GetComponent<engine::ui::Button>()->interactable() &&
               !b.imgActive->activeSelf();
    }
};

// Every line past plain information (the audio device's, say) is a one-line warning that names its
// component; none is an error or an exception. Returns how many there are.
int ExpectOnlyWarnings(const engine::LogCapture& log) {
    int n = 0;
    for (const engine::LogCapture::Entry& e : log.Entries()) {
        // Plain information is neither checked nor counted, so the result is the number of entries
        // above that level.
        if (e.type == engine::LogType::Log) continue;
        ++n;
        EXPECT_EQ(e.type, engine::LogType::Warning) << e.message;
        EXPECT_EQ(e.message.find('\n'), std::string::npos) << e.message;
        EXPECT_NE(e.message.find(": "), std::string::npos) << "no component named: " << e.message;
    }
    return n;
}

// Compares red, green and blue within 0.001, which is finer than one 8-bit step (1/255, about
// 0.0039). Alpha is not compared.
void ExpectColor(engine::Color actual, engine::Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-3f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-3f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-3f) << what;
}

TEST(Menu, StartsWithModeZeroActiveAndLevelOneChosenInEveryGrid) {
    engine::LogCapture log;
    MenuRun run;
    ASSERT_TRUE(MenuController::instance);
    ASSERT_TRUE(LevelPlayManager::instance);
    // `prevMode` is -1 while no mode has been made active, as the run without a game state shows,
    // so 0 proves that the choice made during start really went through.
    EXPECT_EQ(run.Menu().prevMode, 0) << "the shell started before the level choice chose mode 0";
    EXPECT_EQ(run.gm->mode, 0);
    // The animators need further frames before their current state reflects the chosen mode.
    run.Frames(2);
    EXPECT_TRUE(run.Menu().listBtnAnimatorMode[0]->GetCurrentAnimatorStateInfo().IsName("Active"));
    EXPECT_TRUE(run.Menu().listBtnAnimatorMode[1]->GetCurrentAnimatorStateInfo().IsName("Idle"));
    LevelPlayManager& c = run.Choice();
    EXPECT_EQ(c.currentLevelLB, 1);
    EXPECT_EQ(c.currentLevelOs, 1);
    EXPECT_EQ(c.currentLevelAF, 1);
    EXPECT_EQ(c.currentModeAF, 2);
    // The grids are indexed by level number itself, 1 to 12, with no offset. Code that walks a
    // grid from index 0 meets an empty slot first.
    for (auto* slots : {&c.btnLB, &c.btnOs, &c.btnAF}) {
        EXPECT_FALSE((*slots)[0]) << "slot 0 stays empty";
        for (int level = 1; level <= 12; ++level)
            ASSERT_TRUE((*slots)[static_cast<size_t>(level)]) << level;
    }
    // A chosen level takes the `colorBackList` entry at its grid's mode number: entry 0 for the
    // bridge grid, entry 2 for the aircraft grid.
    ExpectColor(c.btnLB[1]->imgBack->GetColor(), c.btnLB[1]->colorBackList[0], "bridge level 1");
    ExpectColor(c.btnAF[1]->imgBack->GetColor(), c.btnAF[1]->colorBackList[2], "aircraft level 1");
    ExpectColor(c.btnOs[2]->imgBack->GetColor(), GREY, "campaign level 2");
    EXPECT_EQ(c.btnOs[7]->txtLevel->text().value_or(""), "7");
    EXPECT_EQ(log.Errors(), 0);
}

TEST(Menu, LevelsAreLockedExactlyWhereNoUnlockKeyIsStored) {
    // Pairs of mode and level. Five of the 36 levels are open, including a gap in mode 1 (1 and 5
    // but not 2 to 4), so a lock worked out from the highest open level would fail here.
    const std::set<std::pair<int, int>> stored = {{0, 1}, {1, 1}, {1, 5}, {2, 1}, {2, 12}};
    MenuRun run([&](GMController&) {
        // Every key is removed first, so an unlock stored while the game state started cannot open
        // a level outside the set.
        for (int m = 0; m < 3; ++m)
            for (int l = 1; l <= 12; ++l)
                PlayerPrefs::DeleteKey(GameStateKeys::LevelUnlockKey(m, l));
        for (auto [m, l] : stored)
            PlayerPrefs::SetInt(GameStateKeys::LevelUnlockKey(m, l), 1);
    });
    LevelPlayManager& c = run.Choice();
    // The order matters: the index is the mode number used in the unlock key.
    LevelPlayManager::LevelSlots* grids[] = {&c.btnLB, &c.btnOs, &c.btnAF};
    for (int m = 0; m < 3; ++m)
        for (int l = 1; l <= 12; ++l)
            EXPECT_EQ(MenuRun::Unlocked(*(*grids[m])[static_cast<size_t>(l)]), stored.contains({m, l}))
                << "mode " << m << " level " << l;
}

TEST(Menu, ChoosingALevelGreysThePreviousOneOnly) {
    MenuRun run([](GMController&) {
        for (int l = 1; l <= 12; ++l)
            PlayerPrefs::SetInt(GameStateKeys::LevelUnlockKey(0, l), 1);
    });
    LevelPlayManager& c = run.Choice();
    // The choice moves 1, 3, 7. Level 1 has to turn grey at the first press and level 3 at the
    // second.
    c.btnLB[3]->OnPressThis();
    c.btnLB[7]->OnPressThis();
    ExpectColor(c.btnLB[3]->imgBack->GetColor(), GREY, "level 3 after 7");
    ExpectColor(c.btnLB[1]->imgBack->GetColor(), GREY, "level 1 after 3");
    ExpectColor(c.btnLB[7]->imgBack->GetColor(), c.btnLB[7]->colorBackList[0], "level 7");
    EXPECT_EQ(c.currentLevelLB, 7);
    EXPECT_EQ(run.gm->level, 7);
    // Here the previous level and the new one are the same button. Greying the previous one after
    // colouring the new one would leave the chosen level grey.
    c.btnLB[7]->OnPressThis();
    ExpectColor(c.btnLB[7]->imgBack->GetColor(), c.btnLB[7]->colorBackList[0], "level 7 again");
    EXPECT_EQ(c.currentLevelOs, 1) << "the other grids keep their choice";
}

TEST(Menu, EachModeOpensItsPanelWithItsGridsLevel) {
    MenuRun run;
    LevelPlayManager& c = run.Choice();
    // Three different values, so a panel that reads another grid's level is caught. They are set
    // directly, without pressing level buttons.
    c.currentLevelLB = 4;
    c.currentLevelOs = 6;
    c.currentLevelAF = 9;
    struct Case {
        int mode;
        engine::ui::CanvasGroup* panel;
        int level;
    };
    MenuController& m = run.Menu();
    // Transport has no grid of its own here: mode 3 expects 6, the level held by the campaign
    // grid.
    const Case cases[] = {{0, m.panelLongBien.Get(), 4},
                          {1, m.panelOstraDay.Get(), 6},
                          {2, m.panelAirForce.Get(), 9},
                          {3, m.panelVanchuyen.Get(), 6}};
    for (const Case& k : cases) {
        run.gm->mode = k.mode;
        m.OnPressButtonPlay();
        // The level, the active panel and the half-size scale are checked before any frame passes,
        // so the press itself must set them and not the animation that follows.
        EXPECT_EQ(run.gm->level, k.level) << k.mode;
        EXPECT_TRUE(k.panel->gameObject().activeSelf()) << k.mode;
        EXPECT_NEAR(k.panel->transform().localScale().x, 0.5f, 1e-4f) << "opens from half size";
        // Twelve frames are 0.2 s; the opening must be complete by then, and the closing below
        // within the same time.
        run.Frames(12);
        EXPECT_NEAR(k.panel->alpha, 1, 1e-4f) << k.mode;
        EXPECT_NEAR(k.panel->transform().localScale().x, 1, 1e-4f) << k.mode;
        m.ClosePanel();
        run.Frames(12);
        EXPECT_FALSE(k.panel->gameObject().activeSelf()) << k.mode;
    }
}

TEST(Menu, PlayRefusesADownBridgeAndAMissingMig) {
    struct Case {
        int mode, bridge, migs;
        bool loads;
    };
    // Mode 0 depends on the bridge alone: 35% with no MiG loads, while 0 and -3 do not. Mode 2
    // needs at least one MiG, with the bridge kept at 100 in both of its rows. Mode 1 loads with
    // both values at zero.
    const Case cases[] = {{0, 0, 5, false},   {0, -3, 5, false}, {0, 35, 0, true},
                          {2, 100, 0, false}, {2, 100, 1, true}, {1, 0, 0, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE("mode " + std::to_string(k.mode) + " bridge " + std::to_string(k.bridge) + " migs " +
                     std::to_string(k.migs));
        // Stored before the menu opens, because the bridge widgets checked below are filled in
        // while it starts.
        MenuRun run([&](GMController&) {
            PlayerPrefs::SetInt("LongBienBridgePercent", k.bridge);
            PlayerPrefs::SetInt("Mig21Count", k.migs);
        });
        if (k.mode == 0) {
            EXPECT_EQ(run.Choice().btnGoGoGo->interactable(), k.bridge > 0);
            EXPECT_EQ(run.Choice().btnFixBridge->activeSelf(), k.bridge <= 0);
            // The percentage is shown as stored, without clamping: -3 gives "-3%" and a fill of
            // -0.03, and 35 gives "35%" and 0.35.
            EXPECT_EQ(run.Choice().txtBridgePercent->text().value_or(""), std::to_string(k.bridge) + "%");
            EXPECT_NEAR(run.Choice().imgBridge->fillAmount, k.bridge / 100.0f, 1e-5f);
        }
        run.gm->mode = k.mode;
        // The request counter is shared beyond a single run, so only its change across the press
        // is compared.
        const int dialogs = TesmarGames::Core::UINavigator::AlertContainer::OpenRequests();
        // Calls the handler directly, so the refusal is tested even where the button itself is not
        // interactable.
        run.Choice().OnPressBtnGoToPlay();
        // Only the missing MiG opens a dialog. A bridge that is down is refused without one.
        EXPECT_EQ(TesmarGames::Core::UINavigator::AlertContainer::OpenRequests() - dialogs,
                  k.mode == 2 && k.migs <= 0 ? 1 : 0);
        run.Frames(2);
        EXPECT_EQ(run.Loading(), k.loads);
    }
}

TEST(Menu, RepairCostsFiveHundredOrIsRefusedWithNothingChanged) {
    // One point short, exactly enough, and more than enough: 499 is refused and stays 499, 500
    // leaves 0, and 1200 leaves 700.
    for (int balance : {499, 500, 1200}) {
        SCOPED_TRACE(balance);
        MenuRun run([&](GMController& gm) {
            PlayerPrefs::SetInt("LongBienBridgePercent", 0);
            // `ChangeTesmarPoint` takes a difference, not a total, so the current balance is
            // subtracted first. With 200 already stored, reaching 499 means adding 299.
            gm.ChangeTesmarPoint(balance - gm.GetPPInt(PPKey::PlayerData::Tesmar_Point));
        });
        LevelPlayManager& c = run.Choice();
        EXPECT_EQ(run.Menu().txtTesmarPoint->text().value_or(""), std::to_string(balance));
        const int dialogs = TesmarGames::Core::UINavigator::AlertContainer::OpenRequests();
        c.OnPressBtnFixBridge();
        const bool paid = balance >= 500;
        EXPECT_EQ(TesmarGames::Core::UINavigator::AlertContainer::OpenRequests() - dialogs, paid ? 0 : 1);
        EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), paid ? balance - 500 : balance);
        EXPECT_EQ(PlayerPrefs::GetInt("LongBienBridgePercent"), paid ? 100 : 0);
        // No frame is stepped after the press, so the repair must refresh the text, the fill, both
        // buttons and the balance label within the call.
        EXPECT_EQ(c.txtBridgePercent->text().value_or(""), paid ? "100%" : "0%");
        EXPECT_NEAR(c.imgBridge->fillAmount, paid ? 1.0f : 0.0f, 1e-6f);
        EXPECT_EQ(c.btnFixBridge->activeSelf(), !paid);
        EXPECT_EQ(c.btnGoGoGo->interactable(), paid);
        EXPECT_EQ(run.Menu().txtTesmarPoint->text().value_or(""),
                  std::to_string(paid ? balance - 500 : balance));
    }
}

TEST(Menu, TheAdvertRewardPaysEvenAfterTheMenuIsGone) {
    MenuRun run([](GMController& gm) { gm.ChangeTesmarPoint(250); });
    const int before = PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point);
    // The reward is a static call that needs the game state but no menu instance, which is why it
    // can still pay once the menu has been destroyed below.
    MenuController::AcceptAdbmobReward();
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), before + 4000);
    EXPECT_EQ(run.Menu().txtTesmarPoint->text().value_or(""), std::to_string(before + 4000));

    // The button follows the shared availability event the menu listens to.
    auto event = engine::DataRef<EventAdLoadedAction>::Resolve("data/events/AdLoaded");
    ASSERT_TRUE(event);
    // Both must be the same object; otherwise raising the event here would not reach the menu's
    // button.
    EXPECT_EQ(run.Menu().eventAdLoadedAction.Get(), event.Get());
    event->Excute(true);
    EXPECT_TRUE(run.Menu().btnTesmarPoint->interactable());
    event->Excute(false);
    EXPECT_FALSE(run.Menu().btnTesmarPoint->interactable());

    engine::Destroy(run.Menu().gameObject());
    // The destroyed menu is gone only after a frame has run, so the instance is checked after this
    // step.
    run.Frames(1);
    ASSERT_FALSE(MenuController::instance);
    event->Excute(true); // a gone menu is no longer a listener
    MenuController::AcceptAdbmobReward();
    // Two rewards of 4000 since `before` was read, one with the menu open and one without it.
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), before + 8000);
    // Without an advert wrapper the button asks for nothing.
    MenuRun again;
    again.Menu().OnPressRewardTesmarPoint();
    again.Frames(2);
    EXPECT_FALSE(again.Loading());
}

TEST(Menu, TheAdvertPointsArePaidWhenTheMenuIsGoneBeforeTheAdvertEnds) {
    // Adverts that load in 0.1 s and close themselves, and the shipped long-lived objects.
    GameTestFolder folder;
    // A copy, so the shortened advert timing does not alter the main settings that are put back at
    // the end.
    engine::Settings settings = engine::Settings::Main();
    settings.Merge({{"ads", {{"load_latency_s", 0.1}, {"fill_rate", 1.0}}}});
    engine::Services::Configure(settings, /*headless=*/true);
    engine::World world;
    engine::runtime::InstallServices(world);
    world.SetBuildList({{"Menu", "scenes/Menu.json"}});
    // The instance is static and may still point at an object from an earlier world.
    Admob::instance.Reset();
    // Uses the shipped template where `MenuRun` adds a bare `GMController`, because this test also
    // needs the advert wrapper that comes with it.
    const engine::TemplateRef manager = engine::ResolveTemplate("templates/GameManager");
    ASSERT_TRUE(manager);
    world.Instantiate(*manager);
    world.Step(1.0f / 60);
    const int before = PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point);
    world.LoadSceneAsync("Menu");
    // Twenty steps of 0.05 s make one second, ample for the menu to open and for an advert with a
    // 0.1 s latency to load.
    for (int i = 0; i < 20; ++i)
        world.Step(0.05f);
    ASSERT_TRUE(MenuController::instance);
    ASSERT_TRUE(Admob::instance && Admob::instance->CheckRewardIsLoaded());
    ASSERT_TRUE(MenuController::instance->btnTesmarPoint->interactable());

    MenuController::instance->btnTesmarPoint->Press();
    // Destroyed right after the press, with no frame between, so the advert must finish without
    // the menu that asked for it.
    engine::Destroy(MenuController::instance->gameObject());
    world.StepFrames(1);
    ASSERT_FALSE(MenuController::instance);
    engine::LogCapture log;
    // Six seconds of game time, in which the advert closes itself and the reward is paid.
    for (int i = 0; i < 120; ++i)
        world.Step(0.05f);
    // A reward callback tied to the menu's lifetime would be dropped with this warning and the
    // points lost.
    EXPECT_EQ(log.Count(engine::LogType::Warning, "owner is gone"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), before + 4000);
    // The advert instance and the services outlive this world, so both are put back for the tests
    // that follow.
    Admob::instance.Reset();
    engine::Services::Configure(engine::Settings::Main(), /*headless=*/true);
}

TEST(Menu, TransportStartsAtTheFirstToggleThatIsOn) {
    MenuRun run;
    auto* play = run.world.FindObjectOfType<VanChuyenWeaponPlay>(true);
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->levelToggle.size(), 4u);
    // With index 0 off and index 2 on, the search has to pass over the first toggle. Index 2 is
    // `Peak` and becomes level 3 in the game state, since levels count from 1.
    play->levelToggle[0].toggle->SetIsOn(false);
    play->levelToggle[2].toggle->SetIsOn(true);
    EXPECT_EQ(play->levelToggle[2].level, VanChuyenLevel::Peak);
    play->OnPlay();
    EXPECT_EQ(run.gm->mode, 3);
    EXPECT_EQ(run.gm->level, 3);
    run.Frames(2);
    EXPECT_TRUE(run.Loading());
}

TEST(Menu, TransportWithNoToggleOnDoesNothing) {
    MenuRun run;
    auto* play = run.world.FindObjectOfType<VanChuyenWeaponPlay>(true);
    ASSERT_NE(play, nullptr);
    for (auto& t : play->levelToggle)
        t.toggle->SetIsOnWithoutNotify(false);
    // Starts from a mode other than transport's 3, so a mode written despite the missing choice
    // would show.
    run.gm->mode = 1;
    play->OnPlay();
    run.Frames(2);
    EXPECT_EQ(run.gm->mode, 1);
    EXPECT_FALSE(run.Loading());
}

TEST(Menu, WithoutTheGameStateEveryActionIsRefusedWithAWarning) {
    using TesmarGames::Core::UINavigator::AlertContainer;
    // Begins before the run is built, so the warning logged while the menu opens is captured too.
    engine::LogCapture log;
    MenuRun run(MenuRun::GameState::Missing);
    ASSERT_FALSE(GMController::instance);
    ASSERT_FALSE(Admob::instance) << "the menu alone brings no advert service";
    ASSERT_TRUE(MenuController::instance);
    ASSERT_TRUE(LevelPlayManager::instance);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "choosing mode 0 is refused"), 1)
        << "the level choice's start asks for mode 0";
    ExpectOnlyWarnings(log);

    MenuController& m = run.Menu();
    LevelPlayManager& c = run.Choice();
    auto* transport = run.world.FindObjectOfType<VanChuyenWeaponPlay>(true);
    ASSERT_NE(transport, nullptr);
    ASSERT_GE(transport->levelToggle.size(), 2u);
    const std::string balance = m.txtTesmarPoint->text().value_or("");
    // A dump of the whole store, compared again at the end, so a write to any key by a refused
    // action is noticed.
    const std::string stored = PlayerPrefs::DumpJsonLines();

    struct Case {
        const char* action;
        std::function<void()> press;
        const char* warning; // nullptr: the action needs no game state and logs nothing
    };
    const Case cases[] = {
        {"bridge mode", [&] { m.OnChoiceModePlay(0); }, "choosing mode 0 is refused"},
        {"campaign mode", [&] { m.OnChoiceModePlay(1); }, "choosing mode 1 is refused"},
        {"aircraft mode", [&] { m.OnChoiceModePlay(2); }, "choosing mode 2 is refused"},
        {"transport mode", [&] { m.OnChoiceModePlay(3); }, "choosing mode 3 is refused"},
        {"campaign level 3", [&] { c.btnOs[3]->OnPressThis(); }, nullptr},
        {"level panel", [&] { m.OnPressButtonPlay(); }, nullptr},
        {"play", [&] { c.OnPressBtnGoToPlay(); }, "starting a mission is refused"},
        {"repair", [&] { c.OnPressBtnFixBridge(); }, "repairing the bridge is refused"},
        {"points advert", [&] { m.OnPressRewardTesmarPoint(); }, "the points advert is not shown"},
        {"advert reward", [] { MenuController::AcceptAdbmobReward(); },
         "crediting the advert's points is refused"},
        {"transport play",
         [&] {
             // A toggle is switched on first, so the refusal comes from the missing game state and
             // not from having no level chosen.
             transport->levelToggle[1].toggle->SetIsOn(true);
             transport->OnPlay();
         },
         "starting the supply run is refused"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        // Cleared for each action, so the counts below belong to that action alone.
        log.Clear();
        const int dialogs = AlertContainer::OpenRequests();
        k.press();
        // Gives a delayed scene load or dialog 0.2 s to appear before its absence is checked, and
        // lets the level panel finish opening.
        run.Frames(12);
        EXPECT_FALSE(run.Loading());
        EXPECT_EQ(AlertContainer::OpenRequests() - dialogs, 0) << "a refusal opens no dialog";
        // This check limits the total to one warning and the next one ties it to the expected
        // text, so an additional or different warning fails.
        EXPECT_EQ(ExpectOnlyWarnings(log), k.warning ? 1 : 0);
        if (k.warning) {
            EXPECT_EQ(log.Count(engine::LogType::Warning, k.warning), 1);
        }
    }

    EXPECT_EQ(m.prevMode, -1) << "no mode button was made active";
    EXPECT_TRUE(m.listBtnAnimatorMode[0]->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_EQ(c.currentLevelOs, 3) << "the grid keeps its own choice";
    // With no mode to read the panel is the bridge's, fully open.
    EXPECT_TRUE(m.panelLongBien->gameObject().activeSelf());
    EXPECT_NEAR(m.panelLongBien->alpha, 1, 1e-4f);
    EXPECT_FALSE(m.panelOstraDay->gameObject().activeSelf());
    EXPECT_EQ(PlayerPrefs::DumpJsonLines(), stored) << "nothing was stored";
    EXPECT_EQ(m.txtTesmarPoint->text().value_or(""), balance);
    EXPECT_TRUE(c.btnFixBridge->activeSelf()) << "the bridge was not repaired";
    EXPECT_FALSE(c.btnGoGoGo->interactable());
    EXPECT_FALSE(run.Loading());
}

} // namespace

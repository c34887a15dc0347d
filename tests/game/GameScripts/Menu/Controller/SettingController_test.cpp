// The settings panel as the menu ships it: stored volumes on its sliders and sources, the panel's
// opening and closing, the reloads and the confirmed way back through "Loading", and quitting with
// the store on disk; the frame-rate toggles and the component that pins 60.
#include "GameScripts/Menu/Controller/SettingController.h"
#include "GameScripts/Menu/Controller/ToggleFPS.h"
#include "GameScripts/Profiler/FPSMonitor.h"

#include "../../../GameTestFolder.h"
#include "GameScripts/General/LoadScene.h"
#include "UINavigator/UINavigator/Popup/Alert/Alert.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::PlayerPrefs;
using TesmarGames::Core::UINavigator::Alert;
using TesmarGames::Core::UINavigator::AlertContainer;

constexpr float DT = 1.0f / 60;

// The shipped menu with the game state in front of it; "Loading" is a stub that only records its name.
struct MenuRun {
    // Declared ahead of the world, so it is built first and destroyed last: the folder that holds
    // the store outlives the world using it.
    GameTestFolder folder;
    engine::World world;
    // Names in the order the scenes finished loading. Nothing clears the list, so one "Loading"
    // entry stays visible to later checks.
    std::vector<std::string> loaded;
    GMController* gm = nullptr;

    // Brings the run up in a fixed order: services, build list, the game state with one frame of
    // its own, then `before`, then the menu. `before` has to sit there: the services must be
    // installed for its writes, and the menu must still be unloaded so that the panel starts from
    // the values it stored.
    template <class F> explicit MenuRun(F before) {
        engine::runtime::InstallServices(world);
        world.SetBuildList({{"Menu", "scenes/Menu.json"},
                            {"Loading", std::string(RRS_TEST_DIR) + "/../../General/data/Stub.json"}});
        gm = &world.CreateGameObject("GameManager").AddComponent<GMController>();
        world.Step(DT);
        before(*gm);
        // Hooked up before the menu is asked for, so "Menu" is recorded too. The callback keeps
        // `this`, which means a MenuRun must stay where it was built and not be copied or moved.
        world.sceneLoaded.push_back(
            [this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name); });
        world.LoadSceneAsync("Menu");
        // The load is asynchronous; these frames let the scene arrive and its components have
        // their first updates before a test looks at them.
        Frames(3);
    }
    // Runs the same sequence with nothing stored beforehand, for tests that don't depend on
    // starting values.
    MenuRun() : MenuRun([](GMController&) {}) {}
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(DT);
    }
    // Searches again on each call, so after a reload it gives the new scene's panel and not a
    // remembered one.
    SettingController& Panel() {
        auto* s = world.FindObjectOfType<SettingController>(true);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    bool Loading() const { return std::find(loaded.begin(), loaded.end(), "Loading") != loaded.end(); }
    // Waits up to 60 frames for an alert that has fully faded in (alpha 1) and gives null if none
    // does. The look comes before the step, so a dialog already on show costs no frame.
    Alert* Dialog() {
        for (int i = 0; i < 60; ++i) {
            if (auto* a = world.FindObjectOfType<Alert>();
                a && a->GetComponent<engine::ui::CanvasGroup>()->alpha >= 1)
                return a;
            Frames(1);
        }
        return nullptr;
    }
};

// Three different volumes are stored so that a slider or source tied to the wrong key would show a
// wrong number.
TEST(SettingController, SlidersAndSourcesStartAtTheStoredVolumes) {
    MenuRun run([](GMController& gm) {
        gm.SetPPFloat("BackGRSound", 0.2f);
        gm.SetPPFloat("EffectSound", 0.35f);
        gm.SetPPFloat("VoiceSound", 0.8f);
    });
    SettingController& s = run.Panel();
    // This order fixes the index used throughout these tests: 0 is music, 1 effects, 2 voice, for
    // sliders and sources alike.
    ASSERT_EQ(s.keyAsSys, (std::vector<std::string>{"BackGRSound", "EffectSound", "VoiceSound"}));
    ASSERT_EQ(s.sldAs.size(), 3u);
    ASSERT_EQ(s.asSystem.size(), 3u);
    const float expected[] = {0.2f, 0.35f, 0.8f};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(s.sldAs[i]->value(), expected[i]) << i;
    // The menu has an effects source only (its clicks).
    ASSERT_TRUE(s.asSystem[1]);
    // Compares addresses, so it has to be that very object's source and not another one that
    // happens to have the same volume.
    EXPECT_EQ(&s.asSystem[1]->gameObject(), run.world.Find("Menu"));
    EXPECT_FLOAT_EQ(s.asSystem[1]->volume(), 0.35f);
}

// Covers the path slider to source to store within one frame, then from the store into a freshly
// loaded panel.
TEST(SettingController, EverySliderMoveIsStoredAtOnceAndTheNextPanelStartsThere) {
    MenuRun run;
    SettingController& s = run.Panel();
    s.sldAs[1]->SetValue(0.35f); // as a drag does: through the slider's own binding
    EXPECT_FLOAT_EQ(s.asSystem[1]->volume(), 0.35f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("EffectSound"), 0.35f);
    // Moving a second slider and reading the first key again shows that the moves don't overwrite
    // each other.
    s.sldAs[0]->SetValue(0.6f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("BackGRSound"), 0.6f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("EffectSound"), 0.35f) << "each slider has its own key";

    // Loads the menu over itself. From here on the old panel's members are no longer read; its
    // address serves just to show that the next panel is a new object.
    run.world.LoadSceneAsync("Menu");
    run.Frames(3);
    SettingController& next = run.Panel();
    ASSERT_NE(&next, &s);
    EXPECT_FLOAT_EQ(next.sldAs[1]->value(), 0.35f);
    EXPECT_FLOAT_EQ(next.sldAs[0]->value(), 0.6f);
    EXPECT_FLOAT_EQ(next.asSystem[1]->volume(), 0.35f);
}

// Opening is animated, closing is not. Right after the click the panel is active but still at
// alpha 0 and half scale; 3 frames (0.05 s) later it is on its way, and after 13 frames (about
// 0.22 s) it has arrived.
TEST(SettingController, TheMenuButtonOpensThePanelWhichPopsInAndClosesAtOnce) {
    MenuRun run;
    SettingController& s = run.Panel();
    ASSERT_TRUE(s.pnlBackdrop);
    ASSERT_TRUE(s.pnlSetting);
    EXPECT_FALSE(s.pnlBackdrop->activeSelf()) << "closed until asked";

    auto* button = run.world.Find("Canvas/BtnSetting")->GetComponent<engine::ui::Button>();
    ASSERT_TRUE(button->interactable());
    button->onClick.Invoke();
    EXPECT_TRUE(s.pnlBackdrop->activeSelf());
    EXPECT_FLOAT_EQ(s.pnlSetting->alpha, 0);
    EXPECT_FLOAT_EQ(s.pnlSetting->transform().localScale().x, 0.5f);
    run.Frames(3);
    EXPECT_GT(s.pnlSetting->alpha, 0);
    EXPECT_LT(s.pnlSetting->transform().localScale().x, 1);
    run.Frames(10); // past 0.15 s
    EXPECT_FLOAT_EQ(s.pnlSetting->alpha, 1);
    EXPECT_FLOAT_EQ(s.pnlSetting->transform().localScale().x, 1);

    // One frame is enough for closing, and the panel is left at alpha 0 and scale 0.5, the same
    // values the next opening starts from.
    s.OnShowPanel(false);
    run.Frames(1);
    EXPECT_FLOAT_EQ(s.pnlSetting->alpha, 0);
    EXPECT_FLOAT_EQ(s.pnlSetting->transform().localScale().x, 0.5f);
    EXPECT_FALSE(s.pnlBackdrop->activeSelf());
}

// The mode is the id minus two, and the scene opened for it is the mode plus three: id 3 gives
// mode 1, which gives scene 4.
TEST(SettingController, ReloadSetsTimeScaleOneAndModeIdMinusTwo) {
    struct Case {
        int id, mode, scene;
    };
    for (const Case& k : {Case{2, 0, 3}, Case{3, 1, 4}, Case{4, 2, 5}}) {
        SCOPED_TRACE(k.id);
        MenuRun run;
        // A stopped game is the case that matters: if the reload kept scale 0, the next scene
        // would start frozen.
        engine::Time::SetTimeScale(0);
        run.Panel().OnLoadScene(k.id);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_EQ(run.gm->mode, k.mode);
        EXPECT_EQ(LoadScene::SceneForMode(run.gm->mode), k.scene) << "what \"Loading\" opens";
        run.Frames(2);
        EXPECT_TRUE(run.Loading());
    }
}

// Runs the same dialog once with each button. OK changes the mode from 1 to -2 and loads
// "Loading"; Cancel must leave the mode at 1 and load nothing.
TEST(SettingController, BackToMenuOnlyAfterOkAndWithTheTimeScaleLeftAlone) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        MenuRun run;
        run.gm->mode = 1;
        // Half speed differs from both the stopped and the normal scale, so a handler that reset
        // the scale to 1 would be noticed.
        engine::Time::SetTimeScale(0.5f);
        // The request counter is static and may already hold earlier requests, so the test
        // compares the difference and not the total.
        const int before = AlertContainer::OpenRequests();
        run.Panel().OnPressGoToMenu();
        EXPECT_EQ(AlertContainer::OpenRequests(), before + 1);
        Alert* dialog = run.Dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->contentTxt->TextOrEmpty(), "Leave the mission and go back to the menu?");
        EXPECT_EQ(dialog->positiveTxt->TextOrEmpty(), "OK");
        EXPECT_EQ(dialog->negativeTxt->TextOrEmpty(), "Cancel");
        (ok ? dialog->positiveBtn : dialog->negativeBtn)->onClick.Invoke();
        run.Frames(120); // the dialog and its overlay go first, at half speed
        // -2 is none of the modes 0 to 2 that the reloads use, so it can't be mistaken for a
        // mission restart.
        EXPECT_EQ(run.gm->mode, ok ? -2 : 1);
        EXPECT_EQ(run.Loading(), ok);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
        // The time scale is global and outlives this world; it is put back so the next pass and
        // later tests run at normal speed.
        engine::Time::SetTimeScale(1);
    }
}

// The write and the quit happen in one frame, and the file is then read through a separate
// connection. Finding 0.25 there means quitting itself committed the store.
TEST(SettingController, QuitCommitsTheStoreBeforeTheRunEndsWithCodeZero) {
    MenuRun run;
    SettingController& s = run.Panel();
    run.Frames(1); // earlier writes are committed with their frame
    s.sldAs[2]->SetValue(0.25f);
    s.OnExitGame(); // in the same frame: nothing has committed the move yet
    {
        // The block closes this second connection before the run is torn down. The default of -1
        // is no volume, so a missing key can't pass for a stored one.
        engine::PrefsStore disk;
        ASSERT_TRUE(disk.Open(run.folder.Folder()));
        EXPECT_FLOAT_EQ(disk.GetFloat("VoiceSound", -1), 0.25f);
    }
    // Quitting is a request noted on the device, so the test process goes on and can read the exit
    // code.
    EXPECT_TRUE(engine::Device::Main().QuitRequested());
    EXPECT_EQ(engine::Device::Main().ExitCode(), 0);
}

// Builds its own world instead of a MenuRun because the scene comes straight from its JSON
// document and no menu is involved. The mode in each row is the one its scene's restart button
// must select.
TEST(SettingController, EveryPlaySceneCarriesThePanelWithItsOwnReloadAndItsSources) {
    struct Case {
        const char* scene;
        int mode;
    };
    for (const Case& k : {Case{"Ostra", 1}, Case{"LongBienBridge", 0}, Case{"VNAircraft", 2}}) {
        SCOPED_TRACE(k.scene);
        GameTestFolder folder;
        engine::World world;
        // Started ahead of the services so that the error count at the end also covers setup and
        // scene loading.
        engine::LogCapture log;
        engine::runtime::InstallServices(world);
        world.SetBuildList({{"Loading", std::string(RRS_TEST_DIR) + "/../../General/data/Stub.json"}});
        std::vector<std::string> loaded;
        world.sceneLoaded.push_back(
            [&](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name); });
        auto& gm = world.CreateGameObject("GameManager").AddComponent<GMController>();
        world.Step(DT);
        // Mode, level and volumes are set before the scene is loaded, since its components read
        // the game state when they start.
        gm.mode = k.mode;
        gm.level = 1;
        gm.SetPPFloat("BackGRSound", 0.3f);
        gm.SetPPFloat("VoiceSound", 0.7f);
        auto doc = engine::ReadJsonFile(engine::AssetPath(std::string("scenes/") + k.scene + ".json"));
        ASSERT_TRUE(doc.has_value());
        // Takes the parsed document directly, so the play scene need not be on the build list;
        // that list holds just "Loading", the target of the restart.
        world.LoadSceneFromJson(*doc, k.scene, k.scene);
        world.Step(DT);

        auto* s = world.FindObjectOfType<SettingController>(true);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(&s->gameObject(), world.Find("SettingCanvas/SettingPanel"));
        ASSERT_EQ(s->asSystem.size(), 3u);
        ASSERT_TRUE(s->asSystem[0] && s->asSystem[2]);
        EXPECT_EQ(&s->asSystem[0]->gameObject(), world.Find("PlayScreen/Music"));
        EXPECT_EQ(&s->asSystem[2]->gameObject(), world.Find("PlayScreen/Voice"));
        EXPECT_FLOAT_EQ(s->asSystem[0]->volume(), 0.3f);
        EXPECT_FLOAT_EQ(s->asSystem[2]->volume(), 0.7f);
        // Looks a button up below the panel. An EXPECT doesn't end the test, so null can be
        // returned; the ASSERT on the three names has to come before anything is called on them.
        auto button = [&](const std::string& name) {
            engine::GameObject* b = s->gameObject().FindChild("Backdrop/Panel/Buttons/" + name);
            EXPECT_NE(b, nullptr) << name;
            return b;
        };
        ASSERT_NE(world.Find("SettingCanvas/SettingPanel/BtnOpen"), nullptr) << "the gear is shown";
        ASSERT_TRUE(button("BtnMenu") && button("BtnQuit") && button("BtnRestart"));
        EXPECT_TRUE(button("BtnMenu")->activeSelf());
        EXPECT_TRUE(button("BtnRestart")->activeSelf());
        EXPECT_FALSE(button("BtnQuit")->activeSelf()) << "missions are left through the menu";

        // Restart reloads this scene's own mode.
        gm.mode = 99;
        // The mode was just set to 99, which belongs to none of the scenes, so the right value
        // afterwards can only come from this click.
        button("BtnRestart")->GetComponent<engine::ui::Button>()->onClick.Invoke();
        EXPECT_EQ(gm.mode, k.mode);
        world.Step(DT);
        // Counted rather than searched for, so a click that loaded "Loading" twice would fail.
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "Loading"), 1);
        EXPECT_EQ(log.Errors(), 0);
    }
}

// ---- frame rate ----------------------------------------------------------------------------------

struct FpsRow {
    GameTestFolder folder;
    engine::World world;
    std::vector<ToggleFPS*> toggles;

    // One toggle per rate of `rates`; `onInScene` is the one the scene has on.
    FpsRow(std::vector<int> rates, int onInScene) {
        // Builds the row by hand instead of loading the menu, so a test can choose which toggle
        // starts on.
        engine::runtime::InstallServices(world);
        auto& row = world.CreateGameObject("FrameRate");
        auto& group = row.AddComponent<engine::ui::ToggleGroup>();
        for (int rate : rates) {
            auto& go = world.CreateGameObject("Fps" + std::to_string(rate));
            go.transform().SetParent(&row.transform());
            auto& t = go.AddComponent<engine::ui::Toggle>();
            // Set without notifying, before the toggle joins the group and before its ToggleFPS
            // exists, so building the row neither applies nor stores a rate.
            t.SetIsOnWithoutNotify(rate == onInScene);
            t.SetGroup(&group);
            auto& f = go.AddComponent<ToggleFPS>();
            // The enum's numeric value is the rate itself, which is why the casts here and in the
            // lookups work in both directions.
            f.fPSEnum = static_cast<TesmarGames::Core::UINavigator::FPSEnum>(rate);
            f.toggle = &t;
            toggles.push_back(&f);
        }
    }
    // The rate must be one the row was built with, because the search result is dereferenced
    // directly.
    ToggleFPS& At(int rate) {
        return **std::find_if(toggles.begin(), toggles.end(),
                              [rate](ToggleFPS* t) { return static_cast<int>(t->fPSEnum) == rate; });
    }
    // Lists the rates in row order. Comparing the result with a one-element list checks two things
    // at once: the right toggle is on and the others are off.
    std::vector<int> On() {
        std::vector<int> on;
        for (ToggleFPS* t : toggles)
            if (t->toggle->isOn()) on.push_back(static_cast<int>(t->fPSEnum));
        return on;
    }
};

const std::vector<int> RATES = {30, 60, 90, 120, 144};

// A missing key counts as 60. Switching a toggle on is what applies and stores a rate, so when 60
// is already on nothing changes and no key is written. A stored 45 matches no toggle: the scene's
// 90 stays on and the 45 is kept.
TEST(ToggleFPS, TheStoredRatesToggleIsSwitchedOnAtTheFirstFrame) {
    struct Case {
        const char* name;
        int stored; // 0: absent
        int onInScene;
        std::vector<int> on;
        int applied; // 0: nothing applied
        int storedAfter;
    };
    const Case cases[] = {
        {"absent, 60 off in the scene", 0, 30, {60}, 60, 60},
        {"absent, 60 already on", 0, 60, {60}, 0, 0},
        {"stored 120", 120, 60, {120}, 120, 120},
        {"stored 144", 144, 30, {144}, 144, 144},
        {"a rate no toggle offers", 45, 90, {90}, 0, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FpsRow row(RATES, c.onInScene);
        // Stored before the row's first frame, since that is when the toggles compare themselves
        // with the key.
        if (c.stored) PlayerPrefs::SetInt("FPSGraphicSetting", c.stored);
        // No toggle offers 1, so finding it afterwards means that nothing was applied.
        engine::Renderer::SetTargetFrameRate(1);
        row.world.Step(DT);
        EXPECT_EQ(row.On(), c.on);
        EXPECT_EQ(engine::Renderer::TargetFrameRate(), c.applied ? c.applied : 1);
        EXPECT_EQ(PlayerPrefs::HasKey("FPSGraphicSetting"), c.storedAfter != 0);
        if (c.storedAfter) {
            EXPECT_EQ(PlayerPrefs::GetInt("FPSGraphicSetting"), c.storedAfter);
        }
    }
}

// The group switches the previous toggle off when another goes on, so each change also sends an
// "off" to the old one. If that were handled like an "on", the old rate could end up stored.
TEST(ToggleFPS, SwitchingAToggleOnAppliesAndStoresItsRate) {
    FpsRow row(RATES, 60);
    row.world.Step(DT);
    row.At(120).toggle->SetIsOn(true);
    EXPECT_EQ(row.On(), (std::vector<int>{120}));
    EXPECT_EQ(engine::Renderer::TargetFrameRate(), 120);
    EXPECT_EQ(PlayerPrefs::GetInt("FPSGraphicSetting"), 120);
    // The toggle that went off changed nothing.
    row.At(30).toggle->SetIsOn(true);
    EXPECT_EQ(PlayerPrefs::GetInt("FPSGraphicSetting"), 30);
    EXPECT_EQ(engine::Renderer::TargetFrameRate(), 30);
}

// Toggles and monitor write the same target rate, so order decides: the stored 120 is applied
// first, the monitor's first frame sets 60 over it, and a later click on 90 replaces that.
TEST(FPSMonitor, PinsSixtyAtItsFirstFrameAndTheLastCallWins) {
    FpsRow row(RATES, 60);
    PlayerPrefs::SetInt("FPSGraphicSetting", 120);
    row.world.Step(DT);
    ASSERT_EQ(engine::Renderer::TargetFrameRate(), 120);
    // Added after the toggles have had their frame; that makes the monitor the later caller in the
    // next one.
    row.world.CreateGameObject("Monitor").AddComponent<FPSMonitor>();
    row.world.Step(DT);
    EXPECT_EQ(engine::Renderer::TargetFrameRate(), 60);
    EXPECT_EQ(PlayerPrefs::GetInt("FPSGraphicSetting"), 120) << "the choice stays stored";
    row.At(90).toggle->SetIsOn(true);
    EXPECT_EQ(engine::Renderer::TargetFrameRate(), 90);
}

} // namespace

// The play screen: creation order, counters and their labels, panel fades, the music playlist's
// re-scheduling, the voice line and the radar switch.
#include "GameScripts/GamePlay/Controller/GamePlayController.h"

#include "../../../GameTestFolder.h"

#include "GameScripts/CallApi/Admob.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Services.h"
#include "engine/settings/Settings.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Builds a play screen by hand and runs a controller on it in fixed time steps. Screen makes the
// panels, labels, audio sources and radar objects, Add wires a controller to them and activates
// it, and the tests then call its methods and read the result from those objects. The controller's
// static instance and the random source are shared by the whole process, so the fixtures clear
// them again when a test ends. Creation already picks and plays a clip, so scripted picks have to
// be in place before Add.
constexpr float DT = 0.02f;

// Silence is enough, because the tests depend on a clip's length alone. At 1000 samples a second,
// 14 s makes 14000 samples.
engine::AudioClipRef Clip(const std::string& name, float seconds) {
    constexpr int RATE = 1000;
    return engine::AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(seconds * RATE), 0),
                                          1, RATE);
}

// Picks the given playlist indices in turn (out of `count` clips), then the last one again.
struct ScriptedPicks {
    // The position sits behind a shared pointer so that copies of the lambda advance together. The
    // list must not be empty, or size() - 1 would wrap around.
    ScriptedPicks(std::vector<int> picks, int count) {
        auto at = std::make_shared<size_t>(0);
        engine::Random::SetSource([picks, count, at] {
            const int pick = picks[std::min(*at, picks.size() - 1)];
            ++*at;
            // The half aims at the middle of the pick's slot: pick 1 of 3 gives 0.5, which scaled
            // by 3 is 1.5 and truncates to 1, well away from either neighbour.
            return (pick + 0.5) / count;
        });
    }
    // The source is global, so it is cleared here to keep the script from steering later tests.
    ~ScriptedPicks() { engine::Random::SetSource({}); }
};

// Members are destroyed in reverse order, so the world goes before the folder it was declared
// after.
struct Screen {
    GameTestFolder folder;
    engine::World world;
    engine::GameObject* root = nullptr;
    engine::ui::CanvasGroup* panels[3] = {};
    engine::ui::Text* labels[3] = {}; // F-111, F-4, B-52
    engine::AudioSource* music = nullptr;
    engine::AudioSource* voice = nullptr;
    engine::GameObject* radar = nullptr;
    engine::GameObject* radarOff = nullptr;

    Screen() {
        // The first controller keeps the instance, so one left from an earlier test would stop
        // this screen's controller from taking it.
        GamePlayController::instance.Reset();
        engine::runtime::InstallServices(world);
        root = &world.CreateGameObject("PlayScreen");
        const char* names[3] = {"PnlMission", "PnlMissionFail", "PnlMissionSuccess"};
        for (int i = 0; i < 3; ++i) {
            auto& go = world.CreateGameObject(names[i], &root->transform());
            panels[i] = &go.AddComponent<engine::ui::CanvasGroup>();
            // Panels start transparent and inactive, so an active panel or a raised alpha can only
            // come from the controller.
            panels[i]->alpha = 0;
            go.SetActive(false);
        }
        for (int i = 0; i < 3; ++i) {
            auto& go = world.CreateGameObject("Label" + std::to_string(i), &root->transform());
            labels[i] = &go.AddComponent<engine::ui::Text>();
            // The dash tells a label that was never written from one that was set to "0".
            labels[i]->SetText("-");
        }
        music = &world.CreateGameObject("Music", &root->transform()).AddComponent<engine::AudioSource>();
        voice = &world.CreateGameObject("Voice", &root->transform()).AddComponent<engine::AudioSource>();
        radar = &world.CreateGameObject("Radar", &root->transform());
        radarOff = &world.CreateGameObject("RadarOff", &root->transform());
        // This is the reverse of what the first frame should produce, so the switch shows on both
        // objects.
        radar->SetActive(false);
    }
    ~Screen() { GamePlayController::instance.Reset(); }

    // A controller on an inactive object, wired by `wire`, then activated (its creation step runs).
    GamePlayController& Add(const std::function<void(GamePlayController&)>& wire = {}) {
        auto& go = world.CreateGameObject("Controller");
        // The object has to be inactive before the component is added, or the creation step would
        // run with empty fields.
        go.SetActive(false);
        auto& c = go.AddComponent<GamePlayController>();
        c.pnlMission = panels[0];
        c.pnlMissionFail = panels[1];
        c.pnlMissionSuccess = panels[2];
        c.txtF111Dropped = labels[0];
        c.txtF4Dropped = labels[1];
        c.txtB52Dropped = labels[2];
        c.asBackGr = music;
        c.asVoice = voice;
        c.radar = radar;
        c.statusRadar = radarOff;
        // With the next clip due ten seconds before the end, 30 s puts it 20 s away, so the
        // one-shots counted with this default come from creation.
        c.acBackGr = {Clip("music-a", 30)};
        c.acDBCY = Clip("voice", 3);
        // Runs after the defaults, so a test can replace or clear any of them, and before
        // activation, so the creation step sees the change.
        if (wire) wire(c);
        go.SetActive(true);
        return c;
    }
    // Adding a half rounds to the nearest step, since a quotient just under a whole number would
    // otherwise lose one. 0.3 s makes 15 steps.
    void Advance(float seconds) { world.StepFrames(static_cast<int>(seconds / DT + 0.5f), DT); }
};

TEST(GamePlayController, CreationShowsTheBriefingStartsMusicZeroesLabelledCountersAndSwitchesTheRadarOn) {
    Screen s;
    auto& c = s.Add([](GamePlayController& g) {
        g.b52Dropped = 5;
        g.f4Dropped = 7; // no label: left alone
        g.txtF4Dropped.Reset();
    });
    EXPECT_EQ(GamePlayController::instance.Get(), &c);
    EXPECT_TRUE(s.panels[0]->gameObject().activeSelf()) << "briefing panel shown at creation";
    EXPECT_EQ(s.music->oneShotCount(), 1) << "music started at creation";
    EXPECT_EQ(c.b52Dropped, 0);
    EXPECT_EQ(s.labels[2]->TextOrEmpty(), "0");
    EXPECT_EQ(c.f4Dropped, 7);
    EXPECT_EQ(s.labels[1]->TextOrEmpty(), "-");
    EXPECT_EQ(s.labels[0]->TextOrEmpty(), "0");
    // The radar waits for the first frame.
    EXPECT_FALSE(s.radar->activeSelf());
    s.world.Step(DT);
    EXPECT_TRUE(c.isRadarActive);
    EXPECT_TRUE(s.radar->activeSelf());
    EXPECT_FALSE(s.radarOff->activeSelf());
    // Fifteen steps outlast the 0.2 s fade that creation started.
    s.Advance(0.3f);
    EXPECT_FLOAT_EQ(s.panels[0]->alpha, 1.0f);
}

TEST(GamePlayController, TheFirstControllerStaysInstanceAndReceivesTheCounts) {
    Screen s;
    auto& first = s.Add();
    auto& second = s.Add();
    EXPECT_EQ(GamePlayController::instance.Get(), &first);
    EXPECT_EQ(s.music->oneShotCount(), 2) << "the second one still runs its own start-up";
    GamePlayController::instance->B52SetDropped();
    EXPECT_EQ(first.b52Dropped, 1);
    EXPECT_EQ(second.b52Dropped, 0);
}

TEST(GamePlayController, RadarSwitchTogglesBothObjectsAndSkipsMissingOnes) {
    Screen s;
    auto& c = s.Add();
    s.world.Step(DT);
    c.OnActiveRadar();
    EXPECT_FALSE(c.isRadarActive);
    EXPECT_FALSE(s.radar->activeSelf());
    EXPECT_TRUE(s.radarOff->activeSelf());
    // With the radar reference empty, the next call must still flip the flag and switch the object
    // that remains.
    c.radar.Reset();
    c.OnActiveRadar();
    EXPECT_TRUE(c.isRadarActive);
    EXPECT_FALSE(s.radarOff->activeSelf());
}

TEST(GamePlayController, EachCounterStepShowsItsValueAndCountsWithoutALabel) {
    Screen s;
    auto& c = s.Add();
    using Step = void (GamePlayController::*)();
    const struct {
        Step step;
        int label;
        std::int32_t GamePlayController::*counter;
    } rows[] = {
        {&GamePlayController::F111SetDropped, 0, &GamePlayController::f111Dropped},
        {&GamePlayController::F4SetDropped, 1, &GamePlayController::f4Dropped},
        {&GamePlayController::B52SetDropped, 2, &GamePlayController::b52Dropped},
    };
    // Each step runs twice, because a result of 2 shows counting where a result of 1 could be a
    // plain assignment.
    for (const auto& r : rows) {
        (c.*r.step)();
        (c.*r.step)();
        EXPECT_EQ(c.*r.counter, 2);
        EXPECT_EQ(s.labels[r.label]->TextOrEmpty(), "2");
    }
    // From here the counter goes on to 3 while the detached label keeps its last text, "2".
    c.txtB52Dropped.Reset();
    c.B52SetDropped();
    EXPECT_EQ(c.b52Dropped, 3);
    EXPECT_EQ(s.labels[2]->TextOrEmpty(), "2");
}

TEST(GamePlayController, ResultPanelsFadeInAndOutOver0_2Seconds) {
    Screen s;
    auto& c = s.Add();
    // The number indexes the panels array, 1 for the fail panel and 2 for the success panel. Panel
    // 0, the briefing, is already shown by creation.
    for (int p : {1, 2}) {
        auto show = p == 1 ? &GamePlayController::OnActiveMissionPanelFail
                           : &GamePlayController::OnActiveMissionPanelSucess;
        (c.*show)(true);
        EXPECT_TRUE(s.panels[p]->gameObject().activeSelf());
        // Five steps are half of the fade, so alpha must lie strictly between its ends. The seven
        // steps that follow bring the total to 0.24 s, just past the end.
        s.Advance(0.1f);
        EXPECT_GT(s.panels[p]->alpha, 0.0f);
        EXPECT_LT(s.panels[p]->alpha, 1.0f);
        s.Advance(0.14f);
        EXPECT_FLOAT_EQ(s.panels[p]->alpha, 1.0f);
        (c.*show)(false);
        s.Advance(0.1f);
        EXPECT_TRUE(s.panels[p]->gameObject().activeSelf()) << "deactivated only when the fade completes";
        s.Advance(0.14f);
        EXPECT_FLOAT_EQ(s.panels[p]->alpha, 0.0f);
        EXPECT_FALSE(s.panels[p]->gameObject().activeSelf());
    }
}

TEST(GamePlayController, TheLastFadeRequestDecidesThePanelsState) {
    Screen s;
    auto& c = s.Add();
    // Lets the fade from creation finish first, so that only the requests below compete.
    s.Advance(0.3f);
    // Hide, then show before the hide completed: the panel ends shown, not deactivated by the hide.
    c.OnActiveMissionPanel(false);
    // Three steps cover 0.06 s of the 0.2 s hide, so it is still running when the show arrives.
    s.Advance(0.06f);
    c.OnActiveMissionPanel(true);
    // Long enough for both fades, so a completion left over from the hide would have deactivated
    // the panel by now.
    s.Advance(0.5f);
    EXPECT_TRUE(s.panels[0]->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.panels[0]->alpha, 1.0f);
    // Show, then hide at once: it ends hidden.
    c.OnActiveMissionPanelFail(true);
    c.OnActiveMissionPanelFail(false);
    s.Advance(0.5f);
    EXPECT_FALSE(s.panels[1]->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(s.panels[1]->alpha, 0.0f);
}

TEST(GamePlayController, TheVoiceLinePlaysOnceOnTheFirstClosing) {
    Screen s;
    auto& c = s.Add();
    EXPECT_EQ(s.voice->oneShotCount(), 0) << "showing the briefing never plays it";
    // InitPlay by itself leaves the voice silent; the line waits for the briefing to be hidden.
    c.InitPlay();
    EXPECT_EQ(s.voice->oneShotCount(), 0);
    c.OnActiveMissionPanel(false);
    EXPECT_EQ(s.voice->oneShotCount(), 1);
    EXPECT_TRUE(c.isVoiceInit);
    s.Advance(0.3f);
    c.OnActiveMissionPanel(true);
    // The flag set by the first closing is still on, so a second closing adds no one-shot.
    c.OnActiveMissionPanel(false);
    EXPECT_EQ(s.voice->oneShotCount(), 1);
}

TEST(GamePlayController, TheNextClipIsDueTenSecondsBeforeTheCurrentOneEnds) {
    Screen s;
    // Creation takes the first pick, so the order is b, a, c, and the script must exist before
    // Add.
    ScriptedPicks picks({1, 0, 2}, 3);
    auto& c = s.Add([](GamePlayController& g) {
        g.acBackGr = {Clip("a", 14), Clip("b", 18), Clip("c", 20)};
    });
    ASSERT_EQ(s.music->oneShotCount(), 1);
    EXPECT_TRUE(c.IsInvoking("PlayBackGrSound"));
    s.Advance(7.9f); // clip "b" is 18 s: next due at 8 s
    EXPECT_EQ(s.music->oneShotCount(), 1);
    s.Advance(0.2f);
    EXPECT_EQ(s.music->oneShotCount(), 2) << "the next clip overlaps the current one";
    // About 11.9 s have passed now. Clip "a" started at about 8 s and hands over 14 - 10 = 4 s
    // later, near 12 s, so the count must not have moved yet.
    s.Advance(3.8f); // clip "a" is 14 s: next due 4 s after it started
    EXPECT_EQ(s.music->oneShotCount(), 2);
    s.Advance(0.3f);
    EXPECT_GE(s.music->oneShotCount(), 2);
    EXPECT_TRUE(c.IsInvoking("PlayBackGrSound"));
}

TEST(GamePlayController, ShortClipsScheduleTheNextOneNoEarlierThanTheNextFrame) {
    Screen s;
    // A 10 s clip leaves a delay of 10 - 10 = 0. Playing again at once would repeat within the
    // same call, so the next play has to wait for a frame, and then one follows on each step.
    auto& c = s.Add([](GamePlayController& g) { g.acBackGr = {Clip("short", 10)}; });
    EXPECT_EQ(s.music->oneShotCount(), 1) << "not replayed within the creating call";
    s.world.Step(DT);
    EXPECT_EQ(s.music->oneShotCount(), 2);
    s.world.Step(DT);
    EXPECT_EQ(s.music->oneShotCount(), 3);
    EXPECT_TRUE(c.IsInvoking("PlayBackGrSound"));
}

TEST(GamePlayController, AnEmptyPlaylistPlaysNothing) {
    Screen s;
    // Without a clip there is no length to schedule by, so nothing may be left pending either.
    auto& c = s.Add([](GamePlayController& g) { g.acBackGr.clear(); });
    s.Advance(1.0f);
    EXPECT_EQ(s.music->oneShotCount(), 0);
    EXPECT_FALSE(c.IsInvoking("PlayBackGrSound"));
}

// A local advertising provider whose interstitials load in 0.1 s and close themselves.
struct WithAdverts : Screen {
    Admob* ads = nullptr;
    WithAdverts() {
        engine::Settings settings = engine::Settings::Main();
        // Every load is filled and none is told to fail, which keeps the advert's presence from
        // depending on chance. The settings must be merged before the services are configured from
        // them.
        settings.Merge({{"ads", {{"load_latency_s", 0.1}, {"fill_rate", 1.0}, {"fail_next_loads", 0}}}});
        engine::Services::Configure(settings, /*headless=*/true);
        Admob::instance.Reset();
        ads = &world.CreateGameObject("Admob").AddComponent<Admob>();
        // Half a second is five times the load latency, so an interstitial is ready before the
        // test begins.
        Advance(0.5f);
    }
    // Runs before Screen's destructor and before the world is torn down.
    ~WithAdverts() { Admob::instance.Reset(); }
    engine::FullscreenAdKind OnScreen() { return engine::Services::LocalAds()->CurrentFullscreen().kind; }
    void UntilClosed() {
        // The cap of 1000 steps is 20 s of game time, so an advert that stays open cannot hang the
        // test.
        for (int i = 0; i < 1000 && OnScreen() != engine::FullscreenAdKind::None; ++i)
            world.Step(DT);
    }
};

TEST(GamePlayController, BothResultPanelsOfferAnInterstitialBeforeFadingAlsoWhenHiding) {
    using Show = void (GamePlayController::*)(bool);
    const struct {
        Show call;
        bool x;
        int panel;
    } rows[] = {{&GamePlayController::OnActiveMissionPanelFail, false, 1},
                {&GamePlayController::OnActiveMissionPanelSucess, true, 2},
                {&GamePlayController::OnActiveMissionPanelFail, true, 1}};
    // Each row gets a new screen and provider, so an advert used up by one row cannot affect the
    // next.
    for (const auto& r : rows) {
        WithAdverts s;
        auto& c = s.Add();
        // Checked first, because without a loaded advert the call under test would have nothing to
        // show.
        ASSERT_TRUE(s.ads->CheckInterstitialIsLoaded());
        EXPECT_EQ(s.OnScreen(), engine::FullscreenAdKind::None);
        (c.*r.call)(r.x);
        EXPECT_EQ(s.OnScreen(), engine::FullscreenAdKind::Interstitial);
        EXPECT_EQ(s.panels[r.panel]->gameObject().activeSelf(), r.x);
        // The fade is judged only after the advert has closed, with 0.3 s to complete.
        s.UntilClosed();
        s.Advance(0.3f);
        EXPECT_FLOAT_EQ(s.panels[r.panel]->alpha, r.x ? 1.0f : 0.0f);
    }
}

TEST(GamePlayController, TheBriefingPanelOffersNoAdvert) {
    WithAdverts s;
    auto& c = s.Add();
    c.OnActiveMissionPanel(false);
    c.OnActiveMissionPanel(true);
    // An interstitial was given time to load, so None means that neither hiding nor showing the
    // briefing asked for it.
    EXPECT_EQ(s.OnScreen(), engine::FullscreenAdKind::None);
}

} // namespace

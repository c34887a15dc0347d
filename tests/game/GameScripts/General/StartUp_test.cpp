// The road from launch to the menu and through "Loading": the intro's update check and load, the
// loading scene's scene number and labels, the quotations, and the stand-in of unbuilt modes.
#include "GameScripts/General/IntroLoading.h"
#include "GameScripts/General/LoadScene.h"
#include "GameScripts/General/ModeUnavailable.h"
#include "GameScripts/General/PoetVN.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../ExecutableRun.h"
#include "../../GameTestFolder.h"
#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/TesmarGames.LanguageSystem/LanguageManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The shipped "Intro" brings the long-lived game state, which stays when the intro is replaced.
TEST(StartUp, TheIntroSceneCreatesTheKeptGameManager) {
    // Locals are destroyed in reverse order, so the folder outlives the world and whatever its
    // objects still do while they are torn down.
    GameTestFolder dir;
    engine::World world;
    engine::runtime::InstallServices(world);
    engine::LogCapture cap;
    // The real intro is paired with a stub menu: the build list has a scene to go on to, without
    // the cost and the side effects of the shipped menu.
    world.SetBuildList(
        {{"Intro", "scenes/Intro.json"}, {"Menu", std::string(RRS_TEST_DIR) + "/data/Stub.json"}});
    world.LoadSceneAsync("Intro");
    world.StepFrames(2);
    EXPECT_EQ(cap.Errors(), 0);
    ASSERT_TRUE(GMController::instance);
    engine::GameObject& go = GMController::instance->gameObject();
    EXPECT_EQ(go.name, "GameManager");
    // The object has left "Intro" for the kept scene. Had it stayed behind, the load that replaces
    // the intro would destroy the game state with it.
    EXPECT_EQ(go.scene(), &world.DontDestroyScene());
    // Reading the balance takes two lookups: "KeyTesmarPoint" holds a GUID text, and that text is
    // itself the name of the integer entry with the points.
    const std::string key = PPKey::PlayerData::Tesmar_Point;
    EXPECT_TRUE(GMController::IsGuidText(key));
    EXPECT_EQ(engine::PlayerPrefs::GetString("KeyTesmarPoint"), key);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), 1300); // the starter grants' points
    EXPECT_TRUE(LanguageManager::instance);
    // The language manager shares the manager's object, so it survives scene changes along with
    // the game state.
    EXPECT_EQ(&LanguageManager::instance->gameObject(), &go);
    EXPECT_TRUE(Admob::instance);
}

// The shipped program on an empty folder: a run past the splash leaves the renewed balance key.
TEST(StartUp, HeadlessRunOnAnEmptyFolderLeavesTheRenewedBalanceKey) {
    const std::string exe = std::string(RRS_BINARY_DIR) + "/app/redriversky";
    // The program is a separate build target. A build of the tests alone skips this test instead
    // of failing it.
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << exe << " is not built (target redriversky)";
    GameTestFolder dir;
    engine::PlayerPrefs::Close();
    const std::string data = dir.Folder() + "/fresh";
    int status = 0;
    // The single quotes keep a path with spaces in one shell word. The data folder does not have
    // to exist beforehand; the test names it but does not create it.
    RunCommand("'" + exe + "' --headless --data-dir '" + data + "' --seconds 4 2>&1", status);
    ASSERT_EQ(status, 0);
    // Unlike the run above, this command has no 2>&1: its output is parsed, so text from standard
    // error must not be mixed in.
    const auto first = ParseDump(RunCommand("'" + exe + "' --data-dir '" + data + "' --dump-prefs", status));
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(first.contains("KeyTesmarPoint"));
    EXPECT_EQ(first.at("KeyTesmarPoint")["type"], "string");
    const std::string key = first.at("KeyTesmarPoint")["value"].template get<std::string>();
    EXPECT_TRUE(GMController::IsGuidText(key)) << key;
    // A contains check comes before the indexed reads, so a missing entry ends the test here with
    // a clear message.
    ASSERT_TRUE(first.contains(key));
    EXPECT_EQ(first.at(key)["type"], "int");
    // The points must not also lie under the plain name, where they would be found without the
    // indirection.
    EXPECT_FALSE(first.contains("TesmarPoint"));

    // A second run moves the balance on: the old name is gone, a new one holds it.
    RunCommand("'" + exe + "' --headless --data-dir '" + data + "' --seconds 4 2>&1", status);
    ASSERT_EQ(status, 0);
    const auto second = ParseDump(RunCommand("'" + exe + "' --data-dir '" + data + "' --dump-prefs", status));
    const std::string renewed = second.at("KeyTesmarPoint")["value"].template get<std::string>();
    EXPECT_NE(renewed, key);
    EXPECT_FALSE(second.contains(key));
    // The name of the entry changes between runs but the amount must not: the renewal moves the
    // points and neither grants nor loses any.
    EXPECT_EQ(second.at(renewed)["value"], first.at(key)["value"]);
}

namespace {

const std::string STUB = std::string(RRS_TEST_DIR) + "/data/Stub.json";

// An update service whose answers the test hands out, noting the intro's status text at each call.
class ScriptedUpdates final : public engine::IUpdateService {
public:
    // NoUpdate and UpdateAvailable both answer with status Ok and differ in the updateAvailable
    // flag. QueryFails answers with Failed. Throws raises from the request itself, so no callback
    // is ever kept.
    enum class Answer { NoUpdate, UpdateAvailable, QueryFails, Throws };
    Answer answer = Answer::NoUpdate;
    engine::Ref<engine::ui::Text> status;
    std::vector<std::string> seen; // "call: status text at that moment"
    // Both callbacks are kept, not called at once, so the test decides how many frames the intro
    // has to wait for its answer.
    std::function<void(const engine::UpdateInfo&)> pendingQuery;
    std::function<void(engine::UpdateResult)> pendingUpdate;

    void RequestUpdateInfo(std::function<void(const engine::UpdateInfo&)> done) override {
        // The call is noted before the throw below, so the Throws case leaves its "query:
        // Checking" entry too.
        seen.push_back("query: " + Status());
        if (answer == Answer::Throws) throw std::runtime_error("store unreachable");
        pendingQuery = std::move(done);
    }
    void StartImmediateUpdate(std::function<void(engine::UpdateResult)> done) override {
        seen.push_back("update: " + Status());
        pendingUpdate = std::move(done);
    }
    void Update(double) override {}

    // Turns the chosen answer into the record the intro receives: QueryFails, for example, gives
    // status Failed with updateAvailable false.
    void AnswerQuery() {
        engine::UpdateInfo info;
        info.status =
            answer == Answer::QueryFails ? engine::UpdateQueryStatus::Failed : engine::UpdateQueryStatus::Ok;
        info.updateAvailable = answer == Answer::UpdateAvailable;
        // The callback is taken out and the member cleared before the call. The callback may issue
        // a new request, and clearing afterwards would wipe what that request stored. The explicit
        // nullptr is needed because a moved-from std::function has no guaranteed state.
        auto done = std::move(pendingQuery);
        pendingQuery = nullptr;
        if (done) done(info);
    }
    // Ends the running update with the given result, taking the callback out first for the same
    // reason as AnswerQuery. With no update pending it does nothing.
    void EndUpdate(engine::UpdateResult r) {
        auto done = std::move(pendingUpdate);
        pendingUpdate = nullptr;
        if (done) done(r);
    }
    std::string Status() const { return status ? status->text().value_or("") : "<none>"; }
};

// A world whose build list holds numbered stub scenes; scene 7 is "Loading".
struct FrontWorld {
    // Declared before the world, so it is destroyed after it.
    GameTestFolder folder;
    engine::World world;
    std::vector<std::string> loaded; // scene names, in load order

    FrontWorld() {
        engine::runtime::InstallServices(world);
        std::vector<engine::SceneEntry> list;
        // The stubs take indices 0 to 6 under the names S0 to S6, which makes the name in `loaded`
        // reveal the number that was asked for. "Loading" then lands on 7.
        for (int i = 0; i < 7; ++i)
            list.push_back({"S" + std::to_string(i), STUB});
        list.push_back({"Loading", STUB});
        world.SetBuildList(list);
        // The handler captures `this`, so a FrontWorld has to stay where it was built; the tests
        // keep it as a local.
        world.sceneLoaded.push_back(
            [this](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name); });
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            world.Step(dt);
    }
    // Puts the game state on a bare object without running a frame. Callers that need a particular
    // mode for LoadScene step once first, since that frame resets it.
    GMController& GameState() {
        auto& go = world.CreateGameObject("GameManager");
        return go.AddComponent<GMController>();
    }
};

// The pointers refer to components owned by the world and are good only while the intro's objects
// live.
struct IntroUnderTest {
    IntroLoading* intro = nullptr;
    engine::ui::Text* text = nullptr;
    engine::ui::Image* bar = nullptr;
};

// Builds an intro by hand with the label and bar as children. The references are filled in before
// the caller steps the world, so the first frame already finds the scripted service. Scene number
// 1 stands for the menu, which is "S1" in a FrontWorld.
IntroUnderTest MakeIntro(engine::World& world, ScriptedUpdates& updates) {
    auto& go = world.CreateGameObject("Intro");
    IntroUnderTest t;
    t.text = &world.CreateGameObject("Status", &go.transform()).AddComponent<engine::ui::Text>();
    t.bar = &world.CreateGameObject("Bar", &go.transform()).AddComponent<engine::ui::Image>();
    t.bar->fillAmount = 0;
    t.intro = &go.AddComponent<IntroLoading>();
    t.intro->progressText = t.text;
    t.intro->LoadingImg = t.bar;
    t.intro->appUpdateManager = &updates;
    t.intro->sceneID = 1;
    updates.status = t.text;
    return t;
}

TEST(IntroLoading, EveryAnswerOfTheStoreGoesOnToTheMenu) {
    // One store answer, the calls the intro must make with the label at that moment, and the
    // number of errors it may log.
    struct Case {
        ScriptedUpdates::Answer answer;
        std::vector<std::string> calls;
        int errors;
    };
    using A = ScriptedUpdates::Answer;
    // A failed query is an ordinary outcome and logs nothing, while an exception from the service
    // is logged once. Neither may keep the player from the menu.
    const Case cases[] = {
        {A::NoUpdate, {"query: Checking"}, 0},
        {A::QueryFails, {"query: Checking"}, 0},
        {A::UpdateAvailable, {"query: Checking", "update: Updating"}, 0},
        {A::Throws, {"query: Checking"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        FrontWorld w;
        engine::LogCapture log;
        ScriptedUpdates updates;
        updates.answer = c.answer;
        MakeIntro(w.world, updates);
        // One frame is enough for the intro to send its query. In the Throws case the exception is
        // already behind it by now.
        w.Frames(1);
        // After a throw there is no kept callback to answer, and the intro has moved on by itself.
        if (c.answer != A::Throws) {
            EXPECT_EQ(updates.Status(), "Checking") << "waits for the store";
            w.Frames(3);
            EXPECT_TRUE(w.loaded.empty());
            updates.AnswerQuery();
        }
        if (c.answer == A::UpdateAvailable) {
            EXPECT_EQ(updates.Status(), "Updating");
            w.Frames(3);
            EXPECT_TRUE(w.loaded.empty()) << "the update runs before the menu loads";
            // Cancelled is the least helpful result, yet the intro must still go on to the menu.
            updates.EndUpdate(engine::UpdateResult::Cancelled);
        }
        EXPECT_EQ(updates.seen, c.calls);
        EXPECT_EQ(updates.Status(), "Wait For Loading Resources");
        w.Frames(5); // 83 ms of game time: still waiting
        EXPECT_TRUE(w.loaded.empty());
        // Eight frames in all make 133 ms, so the pause after the status change ends somewhere
        // between 83 ms and that.
        w.Frames(3);
        // Comparing the whole list also proves that the menu was loaded once and nothing else was.
        EXPECT_EQ(w.loaded, std::vector<std::string>{"S1"});
        EXPECT_EQ(log.Errors(), c.errors);
    }
}

TEST(LoadingLabels, TheIntroTruncatesTheLoadingSceneRoundsAndTheBarStopsAtFull) {
    struct Case {
        float progress;
        const char* intro;
        const char* loading;
        float bar;
    };
    // Progress is divided by 0.9, the value at which it counts as complete. 0.6 / 0.9 is 66.67
    // percent: the intro cuts this to 66, the loading scene rounds it to 67. 1.0 / 0.9 would be
    // 111 percent and is held at 100.
    const Case cases[] = {
        {0.0f, "0% Wait For Loading Resources", "0%", 0.0f},
        {0.3f, "33% Wait For Loading Resources", "33%", 1.0f / 3},
        {0.6f, "66% Wait For Loading Resources", "67%", 2.0f / 3},
        {0.9f, "100% Wait For Loading Resources", "100%", 1.0f},
        {1.0f, "100% Wait For Loading Resources", "100%", 1.0f}, // never past a full bar
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntroLoading::ProgressLabel(c.progress), c.intro) << c.progress;
        EXPECT_EQ(LoadScene::ProgressLabel(c.progress), c.loading) << c.progress;
        EXPECT_NEAR(LoadScene::ShownProgress(c.progress), c.bar, 1e-6f) << c.progress;
    }
    // "{0:0}" rounds a half away from zero.
    EXPECT_EQ(LoadScene::ProgressLabel(0.9f * 0.125f), "13%");
    // 12.4 percent lies below the half and goes down, while the 12.5 above goes up. Rounding
    // halves to even would give 12 for both.
    EXPECT_EQ(LoadScene::ProgressLabel(0.9f * 0.124f), "12%");
}

// sceneID is the component's own number, used when no game state is there to supply a mode.
LoadScene& MakeLoading(engine::World& world, int sceneID) {
    auto& go = world.CreateGameObject("Loading");
    auto& load = go.AddComponent<LoadScene>();
    load.sceneID = sceneID;
    load.progressText = &world.CreateGameObject("Percent", &go.transform()).AddComponent<engine::ui::Text>();
    load.LoadingImg = &world.CreateGameObject("Bar", &go.transform()).AddComponent<engine::ui::Image>();
    return load;
}

TEST(LoadScene, OpensTheSceneThreeAboveTheMode) {
    // Mode -2 is the menu: -2 + 3 = 1, hence "S1". Modes 0 to 3 lead to scenes 3 to 6.
    const std::pair<int, const char*> cases[] = {{-2, "S1"}, {0, "S3"}, {1, "S4"}, {2, "S5"}, {3, "S6"}};
    for (auto [mode, scene] : cases) {
        FrontWorld w;
        GMController& gm = w.GameState();
        w.Frames(1); // the game state's first frame sets mode 0
        gm.mode = mode;
        // The component's own number is 6, so for the modes before 3 a wrong use of it would show
        // up as "S6".
        MakeLoading(w.world, 6);
        w.Frames(3);
        EXPECT_EQ(w.loaded, std::vector<std::string>{scene}) << "mode " << mode;
        EXPECT_EQ(LoadScene::SceneForMode(mode), mode + 3);
    }
}

TEST(LoadScene, WithoutTheGameStateItsOwnNumberLoads) {
    FrontWorld w;
    // No GMController is created in this world, so there is no mode to add 3 to and scene 5 is
    // opened as given.
    MakeLoading(w.world, 5);
    w.Frames(3);
    EXPECT_EQ(w.loaded, std::vector<std::string>{"S5"});
}

TEST(LoadScene, ASceneNumberWithNoSceneFallsBackToTheMenu) {
    FrontWorld w;
    GMController& gm = w.GameState();
    w.Frames(1);
    // 40 + 3 asks for scene 43, but the build list ends at index 7.
    gm.mode = 40;
    engine::LogCapture log;
    MakeLoading(w.world, 1);
    w.Frames(3);
    EXPECT_EQ(w.loaded, std::vector<std::string>{"S1"});
    // The mode is put back as well, so that it agrees with the scene now open: -2 + 3 = 1.
    EXPECT_EQ(gm.mode, -2);
    EXPECT_EQ(log.Count(engine::LogType::Error, "opening the menu"), 1);
}

// The opening quote mark stands before the first line and the closing one after the last; a
// quotation of one line carries both. The strings are compared whole, so indents, CR LF breaks and
// the trailing spaces are fixed too.
TEST(PoetVN, LaysOutAQuotationWithItsAttribution) {
    const std::string expected =
        "\r\n"
        "        \u201CFirst line\r\n"
        "        second line\u201D\r\n"
        "                        <color=#985A00><size=55>(A title - A name)</size></color>\r\n"
        "        ";
    EXPECT_EQ(PoetVN::Layout({"First line", "second line"}, "A title - A name", 55), expected);
    EXPECT_EQ(PoetVN::Layout({"Alone"}, "Someone", 45),
              "\r\n        \u201CAlone\u201D\r\n                        "
              "<color=#985A00><size=45>(Someone)</size></color>\r\n        ");
    for (int i = 0; i < PoetVN::POET_COUNT; ++i)
        EXPECT_EQ(PoetVN::AttributionSize(i), i < 9 ? 55 : 45) << i;
}

TEST(PoetVN, TwelveQuotationsInEveryLanguageShownEquallyOften) {
    FrontWorld w;
    engine::LogCapture log;
    auto& loc = engine::Localization::Main();
    for (int locale = 0; locale < 2; ++locale) {
        loc.SelectLocale(locale);
        auto& go = w.world.CreateGameObject("Poet");
        auto& poet = go.AddComponent<PoetVN>();
        // The list is complete as soon as the component is added; no frame has run yet. The
        // assertion also guards the indexing below.
        ASSERT_EQ(poet.lstPoet.size(), 12u);
        for (int i = 0; i < 12; ++i) {
            const std::string& text = poet.lstPoet[static_cast<size_t>(i)];
            // A text that still contains "poet_" shows a lookup key in place of a translation.
            EXPECT_EQ(text.find("poet_"), std::string::npos) << "quotation " << i + 1 << " is missing";
            // rfind with position 0 can match only at the very start, so this is a starts-with
            // test.
            EXPECT_EQ(text.rfind("\r\n        \u201C", 0), 0u) << text;
            EXPECT_NE(text.find("<size=" + std::to_string(PoetVN::AttributionSize(i)) + ">("),
                      std::string::npos)
                << text;
            // The search starts at 2 to pass over the leading CR LF. The next LF must then
            // directly follow the next CR.
            EXPECT_EQ(text.find('\n', 2), text.find("\r\n", 2) + 1) << "every line break is CR LF";
        }
    }
    EXPECT_EQ(log.Errors(), 0);
    // The draws below are counted by text, so they must come from a single language.
    loc.SelectLocale(0);

    std::map<std::string, int> shown;
    constexpr int DRAWS = 6000;
    for (int i = 0; i < DRAWS; ++i) {
        auto& go = w.world.CreateGameObject("Loading");
        auto& poet = go.AddComponent<PoetVN>();
        poet.txtPoet = &w.world.CreateGameObject("Text", &go.transform()).AddComponent<engine::ui::Text>();
        // A step of zero seconds runs the new component's first frame, in which it shows its pick,
        // without moving game time.
        w.world.Step(0);
        ++shown[poet.txtPoet->text().value_or("")];
        // Each draw uses a fresh object, and without this 6000 of them would pile up in the world.
        engine::Destroy(go);
    }
    ASSERT_EQ(shown.size(), 12u);
    for (auto& [text, count] : shown) {
        // The expected count is 6000 / 12 = 500, so the bounds are 375 and 625. The standard
        // deviation is the root of 6000 * 1/12 * 11/12, about 21.
        EXPECT_GT(count, DRAWS / 12 * 0.75) << text; // about six standard deviations from 500
        EXPECT_LT(count, DRAWS / 12 * 1.25) << text;
    }
}

TEST(ModeUnavailable, GoesBackToTheMenuThroughLoadingOnce) {
    FrontWorld w;
    GMController& gm = w.GameState();
    gm.mode = 2;
    auto& go = w.world.CreateGameObject("Canvas");
    auto& stand = go.AddComponent<ModeUnavailable>();
    stand.returnAfterSeconds = 0.5f;
    // Ten frames of 0.02 s make 0.2 s, well short of the 0.5 s delay, so the load seen below must
    // come from the button.
    w.Frames(10, 0.02f);
    EXPECT_TRUE(w.loaded.empty());
    stand.BackToMenu();
    // A second press before the load has happened must not start another one; the list below would
    // then hold "Loading" twice.
    stand.BackToMenu();
    w.Frames(2, 0.02f);
    // The mode is set for the loading scene, which turns -2 into scene 1. Here "Loading" is a
    // stub, so the path ends there.
    EXPECT_EQ(gm.mode, -2);
    EXPECT_EQ(w.loaded, std::vector<std::string>{"Loading"});
}

TEST(ModeUnavailable, ReturnsByItselfAfterItsDelay) {
    FrontWorld w;
    w.GameState().mode = 1;
    auto& go = w.world.CreateGameObject("Canvas");
    go.AddComponent<ModeUnavailable>().returnAfterSeconds = 0.5f;
    // 20 frames of 0.02 s make 0.4 s, before the delay is over; the 10 further down bring it to
    // 0.6 s, past it.
    w.Frames(20, 0.02f);
    EXPECT_TRUE(w.loaded.empty());
    w.Frames(10, 0.02f);
    EXPECT_EQ(w.loaded, std::vector<std::string>{"Loading"});
    EXPECT_EQ(GMController::instance->mode, -2);
}

} // namespace

// The splash: logo geometry on any screen, the 3 s start in real time, and leaving only once the
// game state exists.
#include "GameScripts/ShowSplash.h"

#include "../GameTestFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Rect = engine::Rect;

// The tolerance absorbs float rounding in the scaling. `what` names the table row, since a failure
// inside a loop would otherwise point at the same four lines for each case.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// The expected numbers follow from a centred box that is scaled by 0.8 and then filled as far as
// the aspect allows. On 1920x1080 the box is 1200x864. Aspect 1.25 is limited by height: 864 *
// 1.25 = 1080 wide, so x = (1920 - 1080) / 2 = 420 and y = (1080 - 864) / 2 = 108.
TEST(ShowSplashGeometry, LogoFitsEightTenthsOfTheBoxOnEveryScreen) {
    struct Case {
        float width, height, aspect;
        Rect expected;
    };
    const Case cases[] = {
        {1920, 1080, 2.0f, {360, 240, 1200, 600}},          // wide logo: full width, centred vertically
        {1920, 1080, 0.5f, {744, 108, 432, 864}},           // tall logo: full height, centred across
        {1920, 1080, 1.25f, {420, 108, 1080, 864}},         // box (1200x864) wider than the logo
        {1920, 1080, 1200.0f / 864, {360, 108, 1200, 864}}, // the box itself
        {1080, 1920, 864.0f / 1200, {108, 360, 864, 1200}}, // portrait: box 1080x1500, centred
    };
    for (const Case& c : cases)
        ExpectRect(ShowSplash::LogoRect(c.width, c.height, c.aspect, 0.8f), c.expected,
                   std::to_string(c.width) + "x" + std::to_string(c.height) + " aspect " +
                       std::to_string(c.aspect));
}

TEST(ShowSplashGeometry, ScaledRectsForEachModeAndNoneForAnUnknownOne) {
    const Rect box{100, 50, 400, 200}; // aspect 2
    struct Case {
        int mode;
        float imageAspect;
        Rect screen, source;
    };
    // Mode 1 keeps the whole box and narrows the source: an image of aspect 4 in a box of aspect 2
    // shows 2 / 4 = 0.5 of its width, starting at (1 - 0.5) / 2 = 0.25. Mode 2 keeps the whole
    // source and shrinks the screen rect: the same image is 400 / 4 = 100 high, so y = 50 + (200 -
    // 100) / 2 = 100.
    const Case cases[] = {
        {0, 4.0f, {100, 50, 400, 200}, {0, 0, 1, 1}},        // stretch
        {1, 4.0f, {100, 50, 400, 200}, {0.25f, 0, 0.5f, 1}}, // crop the sides of a wider image
        {1, 1.0f, {100, 50, 400, 200}, {0, 0.25f, 1, 0.5f}}, // crop top and bottom of a narrower one
        {1, 2.0f, {100, 50, 400, 200}, {0, 0, 1, 1}},        // same aspect: nothing cropped
        {2, 4.0f, {100, 100, 400, 100}, {0, 0, 1, 1}},       // fit a wider image: bands above and below
        {2, 1.0f, {200, 50, 200, 200}, {0, 0, 1, 1}},        // fit a narrower one: bands at the sides
    };
    for (const Case& c : cases) {
        Rect screen, source;
        ASSERT_TRUE(
            ShowSplash::TextureUtil::CalculateScaledTextureRects(box, c.mode, c.imageAspect, screen, source));
        const std::string what =
            "mode " + std::to_string(c.mode) + " aspect " + std::to_string(c.imageAspect);
        ExpectRect(screen, c.screen, what);
        ExpectRect(source, c.source, what);
    }
    // Eight different values, so that a write to any field by a rejected mode shows up below.
    // Modes 3 and -1 lie just outside the valid 0 to 2 on either side.
    Rect screen{1, 2, 3, 4}, source{5, 6, 7, 8};
    EXPECT_FALSE(ShowSplash::TextureUtil::CalculateScaledTextureRects(box, 3, 2.0f, screen, source));
    EXPECT_FALSE(ShowSplash::TextureUtil::CalculateScaledTextureRects(box, -1, 2.0f, screen, source));
    EXPECT_EQ(screen, (Rect{1, 2, 3, 4}));
    EXPECT_EQ(source, (Rect{5, 6, 7, 8}));
}

// A launch: the splash scene open, the next scene in the build list.
struct SplashLaunch {
    // Declared before the world, so it is destroyed after it.
    GameTestFolder folder;
    engine::World world;
    // Read while the members are initialised, before the constructor body runs the first frame,
    // which changes the filter. The filter is shared by the whole process, so the destructor must
    // put it back for later tests.
    engine::LogType filterBefore = engine::Log::Filter();
    int introLoads = 0;

    explicit SplashLaunch(const std::string& intro) {
        engine::runtime::InstallServices(world);
        const std::string data = std::string(RRS_TEST_DIR) + "/data/";
        world.SetBuildList({{"Logo", data + "SplashLogo.json"}, {"Intro", data + intro}});
        // The handler captures `this`, so a SplashLaunch has to stay where it was constructed.
        // Counting the loads, rather than noting that one happened, is what reveals a second
        // start.
        world.sceneLoaded.push_back([this](engine::Scene& s, engine::LoadSceneMode) {
            if (s.name == "Intro") ++introLoads;
        });
        // The load is asynchronous and needs a step to complete. One step of zero length is enough
        // for the splash to be there when the constructor returns.
        world.LoadSceneAsync(0);
        Frame(0);
    }
    ~SplashLaunch() { engine::Log::SetFilter(filterBefore); }

    // One frame at a given real time since launch.
    void FrameAt(double realtime) {
        // AdvanceRealtime takes a difference, so the absolute time is converted here, and callers
        // must pass times that do not decrease. Stepping by 0 leaves real time as the only clock
        // that moves.
        world.AdvanceRealtime(realtime - world.time().realtime);
        world.Step(0);
    }
    void Frame(float dt) { world.Step(dt); }
    ShowSplash* Splash() const { return world.FindObjectOfType<ShowSplash>(true); }
};

TEST(ShowSplash, StartsTheNextSceneOnceAtThreeSecondsOfRealTime) {
    SplashLaunch launch("IntroWithState.json");
    ASSERT_NE(launch.Splash(), nullptr);
    EXPECT_EQ(engine::Log::Filter(), engine::LogType::Error) << "the first frame cuts the log to errors";
    launch.FrameAt(2.99);
    // The same time again advances the clock by nothing and only runs another frame, so the start
    // must not depend on how many frames have passed.
    launch.FrameAt(2.99);
    EXPECT_EQ(launch.introLoads, 0);
    EXPECT_FALSE(launch.Splash()->isLoadingPreloadingScene);
    EXPECT_FALSE(GMController::instance);

    launch.FrameAt(3.0);
    EXPECT_TRUE(launch.Splash()->isLoadingPreloadingScene);
    // Ten frames, from 3.0 to 3.9 s, give the load and the unload time to finish, and give a
    // repeated start the chance to raise the count above one.
    for (int i = 0; i < 10; ++i)
        launch.FrameAt(3.0 + 0.1 * i);
    EXPECT_EQ(launch.introLoads, 1);
    EXPECT_TRUE(GMController::instance);
    EXPECT_EQ(launch.world.GetSceneByName("Logo"), nullptr) << "the splash unloads its own scene";
    EXPECT_NE(launch.world.GetSceneByName("Intro"), nullptr);
    EXPECT_EQ(launch.Splash(), nullptr);
}

TEST(ShowSplash, WaitsForTheGameStateAndSaysSoAfterTenSeconds) {
    SplashLaunch launch("IntroWithoutState.json");
    engine::LogCapture log;
    launch.FrameAt(3.0);
    launch.FrameAt(3.1);
    launch.FrameAt(3.2);
    ASSERT_NE(launch.world.GetSceneByName("Intro"), nullptr);
    // The load began at 3.0 at the earliest, so at most nine seconds have passed since the next
    // scene opened.
    launch.FrameAt(12.0);
    EXPECT_EQ(log.Errors(), 0) << "not yet ten seconds since the next scene opened";
    EXPECT_NE(launch.world.GetSceneByName("Logo"), nullptr);
    // Seven frames, from 13.3 to 19.3. Even if the scene opened as late as 3.2, the first of them
    // is 10.1 s later, and the other six would expose a message that repeats.
    for (double t = 13.3; t < 20; t += 1)
        launch.FrameAt(t);
    EXPECT_EQ(log.Count(engine::LogType::Error, "no game state"), 1) << "said once";
    EXPECT_NE(launch.world.GetSceneByName("Logo"), nullptr) << "still waiting";

    // Supplying the state by hand ends the wait. The error count checked at the end stays at one,
    // so leaving late logs nothing more.
    launch.world.CreateGameObject("GameManager").AddComponent<GMController>();
    launch.FrameAt(20.1);
    launch.FrameAt(20.2);
    launch.FrameAt(20.3);
    EXPECT_EQ(launch.world.GetSceneByName("Logo"), nullptr);
    EXPECT_EQ(launch.Splash(), nullptr);
    EXPECT_EQ(log.Errors(), 1);
}

TEST(ShowSplash, ASplashOutsideItsOwnSceneRemovesItselfWithoutUnloadingAnything) {
    GameTestFolder folder;
    engine::World world;
    engine::runtime::InstallServices(world);
    const engine::LogType filterBefore = engine::Log::Filter();
    const std::string data = std::string(RRS_TEST_DIR) + "/data/";
    world.SetBuildList({{"Intro", data + "IntroWithState.json"}});
    world.LoadSceneFromJson(
        engine::Json::parse(R"({"objects": [{"name": "Splash", "components": [{"type": "ShowSplash"}]}]})"),
        "Elsewhere");
    engine::LogCapture log;
    // All three seconds pass before the first step, so the splash is already due to start on its
    // first frame.
    world.AdvanceRealtime(3);
    for (int i = 0; i < 5; ++i)
        world.Step(0);
    EXPECT_EQ(world.FindObjectOfType<ShowSplash>(true), nullptr);
    EXPECT_NE(world.GetSceneByName("Elsewhere"), nullptr);
    EXPECT_EQ(log.Errors(), 0) << "no unload of a scene that is not open";
    // The checks above are EXPECTs, which do not return on failure, so the filter is restored even
    // when one of them fails.
    engine::Log::SetFilter(filterBefore);
}

} // namespace

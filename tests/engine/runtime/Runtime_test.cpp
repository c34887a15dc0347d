/*
 * Tests the start-up layer as a whole: services configured from settings, a headless frame loop,
 * and the installation of the template resolver. Services, the data folder, the preferences store
 * and the resolver are reached through static calls and so outlive a single test. Each test
 * therefore sets the ones it depends on and puts back the services or the folder at its end.
 */
#include "engine/assets/Addressables.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Services.h"
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

using namespace engine;

TEST(Services, AdvertAndUpdateBehaviourComesFromSettings) {
    Settings s(Json::parse(R"({"ads":{"fill_rate":0,"load_latency_s":0.5},"update":{"available":true}})"));
    Services::Configure(s, true);
    int failed = 0, loaded = 0;
    AdListener l;
    l.failedToLoad = [&](std::string_view) { ++failed; };
    l.loaded = [&] { ++loaded; };
    Services::Ads().SetListener(AdFormat::Rewarded, l);
    Services::Ads().LoadRewarded();
    // The latency is 0.5 s: 0.4 s of updates is still short of it, and the next 0.2 s brings the
    // total to 0.6 s, so the failure must arrive between the two calls.
    Services::Update(0.4);
    EXPECT_EQ(failed, 0) << "the latency comes from the settings";
    Services::Update(0.2);
    EXPECT_EQ(failed, 1) << "fill rate 0 never fills";
    EXPECT_EQ(loaded, 0);
    bool available = false;
    Services::Updates().RequestUpdateInfo([&](const UpdateInfo& info) { available = info.updateAvailable; });
    Services::Update(0.1);
    EXPECT_TRUE(available);
    EXPECT_TRUE(Services::AdConfigFrom(s, true).autoClose);
    EXPECT_FALSE(Services::AdConfigFrom(s, false).autoClose) << "a window never closes adverts by itself";
    // Puts default settings back, or a later test in this process would still get fill rate 0.
    Services::Configure(Settings(), false);
}

TEST(Runtime, HeadlessRunStopsAtTheFrameLimitAndCommitsPreferences) {
    std::string dir = std::string(RRS_BINARY_DIR) + "/runtime_test_data";
    std::filesystem::remove_all(dir);
    // Set before the Runtime exists, so nothing it opens lands in the default folder.
    io::SetDataFolder(dir);
    {
        World world;
        runtime::Runtime rt(world, {.headless = true, .loadFirstScene = false});
        int frames = 0;
        class Counter : public Behaviour {
        public:
            int* n = nullptr;
            void Update() override {
                ++*n;
                PlayerPrefs::SetInt("frames", *n);
            }
        };
        world.CreateGameObject("C").AddComponent<Counter>().n = &frames;
        EXPECT_EQ(rt.Run({.frames = 5}), 0);
        EXPECT_EQ(frames, 5);
    }
    PlayerPrefs::Close();
    std::ostringstream out;
    // The block above has already destroyed the runtime and the world, so the dump has to work
    // without either.
    ASSERT_TRUE(runtime::DumpPrefs(out));
    EXPECT_NE(out.str().find(R"({"key":"frames","type":"int","value":5})"), std::string::npos) << out.str();
    PlayerPrefs::Close();
    io::SetDataFolder(""); // later tests get the default folder again
}

TEST(Runtime, SetUpInstallsTheStoresTemplateResolver) {
    // A catalogue key that is not a path under assets/: only the store's resolver knows it.
    const std::string key = "prefab_toast";
    ASSERT_NE(Addressables::Catalogue().Find(key), nullptr);
    // A folder of its own: ctest runs the tests of this file side by side.
    std::string dir = std::string(RRS_BINARY_DIR) + "/runtime_resolver_test_data";
    std::filesystem::remove_all(dir);
    io::SetDataFolder(dir);
    // Two ways to set up, one expectation. The second Runtime is destroyed before its lambda
    // returns, so the resolver has to keep working without it.
    const std::function<void(World&)> setUps[] = {
        [](World& w) { runtime::InstallServices(w); },
        [](World& w) { runtime::Runtime rt(w, {.headless = true, .loadFirstScene = false}); },
    };
    for (const auto& setUp : setUps) {
        // Cleared in each round, or the resolver left by the first set-up would let the second
        // pass without installing one.
        SetTemplateResolver(nullptr);
        World world;
        setUp(world);
        const TemplateRef tpl = ResolveTemplate(key);
        ASSERT_NE(tpl, nullptr);
        EXPECT_EQ(tpl->source, Addressables::Catalogue().Find(key)->path);
    }
    PlayerPrefs::Close();
    io::SetDataFolder("");
}

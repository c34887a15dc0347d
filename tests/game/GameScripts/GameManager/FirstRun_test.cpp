// The creation, first-frame and after-update steps of the central game state: first-run defaults,
// one-time unlocks, statistics and starter grants, the language reset of the second launch, the
// stored frame rate and the orientation follow. In process, then through the shipped executable.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "../../ExecutableRun.h"
#include "../../GameTestFolder.h"
#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/TesmarGames.LanguageSystem/LanguageManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/json/Json.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"

using engine::PlayerPrefs;

namespace {

// The store keeps a language as the integer value of its enum, so the tests compare
// "LanguagePlayer" with these two numbers.
constexpr int EN = static_cast<int>(SystemLanguage::English);
constexpr int VI = static_cast<int>(SystemLanguage::Vietnamese);

// One launch: the language selector, then the game state, on one long-lived object (as the
// template has them); `frames` frames run.
struct Launch {
    // Declared as a member so the game objects live as long as the Launch. The destructor body
    // therefore runs while the world still exists.
    engine::World world;
    explicit Launch(int frames = 2, bool withLanguages = true) {
        // Both resets come before any component is created, so that state left in this process by
        // an earlier launch cannot pass for something the new one did.
        GameTestFolder::ResetLaunchState();
        LanguageManager::instance.Reset();
        engine::runtime::InstallServices(world);
        auto& go = world.CreateGameObject("GameManager");
        if (withLanguages) {
            // Adding a component to an active object runs its creation step at once. The object
            // stays inactive until the language list is filled, otherwise the selector would start
            // with no languages and the game state would find nothing to reset to.
            go.SetActive(false);
            auto& lm = go.AddComponent<LanguageManager>();
            lm.languages = {{0, SystemLanguage::English, nullptr}, {1, SystemLanguage::Vietnamese, nullptr}};
            go.AddComponent<GMController>();
            go.SetActive(true);
        } else {
            go.AddComponent<GMController>();
        }
        // With 0 frames the creation step has run but no first frame has, which lets a test look
        // at the store between the two.
        world.StepFrames(frames);
    }
    // The locale and the frame rate are process-wide and outlive the world, so they are put back
    // here for the next launch or test.
    ~Launch() {
        LanguageManager::instance.Reset();
        engine::Localization::Main().SelectLocale("en");
        engine::Renderer::SetTargetFrameRate(60);
    }
    GMController& gm() { return *GMController::instance; }
};

// The key is looked up on each call because the balance does not stay under a fixed name. The
// fallback of -1 tells a missing entry from a stored balance of 0.
int Balance() {
    return PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point, -1);
}

// Amounts after all three grants have landed on a zero stock. A store that already holds a grant's
// marker does not get that grant's share.
const std::map<std::string, int> STARTER_STOCK = {
    {"AAACount", 12},      {"DShKCount", 12},        {"AAABullet", 1200},  {"DShKBullet", 5000},
    {"AAACount100mm", 20}, {"AAABullet100mm", 1200}, {"Sam2Count", 15},    {"Sam2Bullet", 70},
    {"Mig21Count", 7},     {"RocketAAM", 100},       {"Bullet23mm", 5000},
};
// Counters that a first launch must write as 0. "BombDropped" is left out on purpose: the tests
// check that it is not written.
const char* STATISTICS[] = {"AAADestroyed",  "AAABulletUsed",  "AAABullet100mmUsed", "AAA100mmDestroyed",
                            "DShKDestroyed", "DShKBulletUsed", "Sam2Destroy",        "Sam2BulletUsed",
                            "Mig21Dropped",  "RocketAAMUsed",  "Bullet23mmUsed",     "B52Dropped",
                            "F111Dropped",   "F4Dropped"};
// A grant counts as given when its marker key exists. The stored value is 0, so test these with
// HasKey and not by value.
const char* GRANT_MARKERS[] = {"LongBienRewardAmmunition", "RewardModeOstraMode", "RewardModeVNAircraft"};

} // namespace

TEST(FirstRun, FirstLaunchWritesDefaultsUnlocksAndGrants) {
    GameTestFolder dir;
    Launch run(0);
    // After the creation step, before the first frame: defaults, zero stock, no grants yet.
    EXPECT_EQ(PlayerPrefs::GetInt("FollowWeapon", -1), 1);
    for (const char* v : {"EffectSound", "BackGRSound", "VoiceSound"})
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(v, -1), 0.9f) << v;
    EXPECT_EQ(PlayerPrefs::GetInt("LongBienBridgePercent", -1), 100);
    EXPECT_EQ(Balance(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("AAACount", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Sam2Count")); // not among the first-run values
    // Level 1 is unlocked in modes 0, 1 and 2. Mode 3 must get no entry at all, which the check
    // after the loop covers.
    for (int m = 0; m <= 2; ++m)
        EXPECT_EQ(PlayerPrefs::GetInt("mode=" + std::to_string(m) + "&&level=1", -1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("mode=3&&level=1"));
    for (const char* s : STATISTICS)
        EXPECT_EQ(PlayerPrefs::GetInt(s, -1), 0) << s;
    EXPECT_FALSE(PlayerPrefs::HasKey("BombDropped"));
    EXPECT_FALSE(PlayerPrefs::HasKey("InitLanguage"));
    EXPECT_FALSE(PlayerPrefs::HasKey("LanguagePlayer"));
    EXPECT_TRUE(engine::Device::Main().KeepAwake());

    // A value other than 0 is set by hand so that the later check for mode 0 proves the first
    // frame resets it, not that it merely started there.
    run.gm().mode = 2;
    run.world.Step(1 / 60.f); // first frame
    for (const auto& [key, amount] : STARTER_STOCK)
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), amount) << key;
    // The balance was 0 before this frame, so the whole 1300 comes from the grants. A store that
    // already has the bridge marker gains 1200, which leaves 100 for the bridge grant.
    EXPECT_EQ(Balance(), 1300);
    for (const char* m : GRANT_MARKERS)
        EXPECT_TRUE(PlayerPrefs::HasKey(m)) << m;
    EXPECT_EQ(run.gm().mode, 0);
    EXPECT_EQ(engine::Renderer::TargetFrameRate(), 60);
}

TEST(FirstRun, LaterLaunchesGrantNothingTwiceAndResetTheLanguageOnce) {
    GameTestFolder dir;
    ::setenv("LC_ALL", "vi_VN.UTF-8", 1);
    {
        // Each launch sits in its own block, so its destructor has cleaned up the shared state
        // before the next one starts on the same store.
        Launch first;
        EXPECT_EQ(engine::Localization::Main().SelectedLocale().code, "vi"); // followed the device
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("LanguagePlayer"));
    // 5 differs both from the granted 12 and from 17, the result if the grant were added again.
    PlayerPrefs::SetInt("AAACount", 5); // spent some
    {
        Launch second;
        // The marker's presence, not its value, records that the reset was done. It is absent
        // after the first launch and appears on the second.
        EXPECT_EQ(PlayerPrefs::GetInt("InitLanguage", -1), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("LanguagePlayer", -1), EN); // the first offered language
        // The device is still set to Vietnamese here, so English shows that the stored choice wins
        // over the device language.
        EXPECT_EQ(engine::Localization::Main().SelectedLocale().code, "en");
        EXPECT_EQ(PlayerPrefs::GetInt("AAACount"), 5);
        EXPECT_EQ(Balance(), 1300);
        second.gm().SetPPInt("LanguagePlayer", VI); // the player picks Vietnamese again
    }
    {
        Launch third;
        // "InitLanguage" now exists, so the reset does not run again and the player's own choice
        // survives the launch.
        EXPECT_EQ(PlayerPrefs::GetInt("LanguagePlayer"), VI);
        EXPECT_EQ(engine::Localization::Main().SelectedLocale().code, "vi");
        EXPECT_EQ(PlayerPrefs::GetInt("FollowWeapon"), 1);
    }
    ::unsetenv("LC_ALL");
}

TEST(FirstRun, OlderInstallGetsOnlyTheMissingGrantsOnItsStock) {
    GameTestFolder dir;
    // The key's presence marks the store as already installed, even with the value 0. Without it
    // the launch would write the first-run defaults.
    PlayerPrefs::SetInt("TheFirstTimeInstall", 0);
    PlayerPrefs::SetInt("InitLanguage", 0);
    PlayerPrefs::SetInt("LongBienRewardAmmunition", 0);
    PlayerPrefs::SetInt("AAACount", 3);
    PlayerPrefs::SetInt("Sam2Count", 2);
    // The grant adds 5000, which would run past the int range from here. The sum has to stop at
    // INT_MAX and not wrap to a negative stock.
    PlayerPrefs::SetInt("Bullet23mm", INT_MAX - 10);
    // The balance under its old plain name. It must be carried over before or along with the
    // grants: 250 + 1200 = 1450.
    PlayerPrefs::SetInt("TesmarPoint", 250);
    Launch run;
    EXPECT_EQ(PlayerPrefs::GetInt("AAACount"), 3);       // the bridge grant came before
    EXPECT_EQ(PlayerPrefs::GetInt("DShKCount", -1), -1); // nor its other items
    EXPECT_EQ(PlayerPrefs::GetInt("Sam2Count"), 2 + 15);
    EXPECT_EQ(PlayerPrefs::GetInt("AAACount100mm"), 20);
    EXPECT_EQ(PlayerPrefs::GetInt("Mig21Count"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("Bullet23mm"), INT_MAX); // saturates
    EXPECT_EQ(Balance(), 250 + 1200);
    EXPECT_FALSE(PlayerPrefs::HasKey("FollowWeapon")); // no first-run defaults
}

// The install marker is missing although the store holds data, so the first-run step runs over
// existing values. It may fill gaps but must not overwrite.
TEST(FirstRun, AStoreThatLostItsMarkerKeepsWhatItHolds) {
    GameTestFolder dir;
    const std::string key = "0d5b2f3c-8a41-4e6b-9c77-2e5f1a9b3c4d";
    // The balance is stored indirectly: "KeyTesmarPoint" holds the name of the entry, and that
    // entry holds the number.
    PlayerPrefs::SetString("KeyTesmarPoint", key);
    PlayerPrefs::SetInt(key, 900);
    PlayerPrefs::SetInt("AAACount", 40);
    PlayerPrefs::SetInt("FollowWeapon", 0);
    PlayerPrefs::SetFloat("EffectSound", 0.25f);
    // With the grants marked as given, the balance must stay at exactly 900, and a missing stock
    // item is filled with 0 and not with its starter amount.
    for (const char* m : GRANT_MARKERS)
        PlayerPrefs::SetInt(m, 0);
    // Capturing has to begin before the launch, since the warning is logged while it runs.
    engine::LogCapture log;
    Launch run;
    EXPECT_EQ(Balance(), 900);
    EXPECT_FALSE(PlayerPrefs::HasKey("TesmarPoint"));
    EXPECT_EQ(PlayerPrefs::GetInt("AAACount"), 40);
    EXPECT_EQ(PlayerPrefs::GetInt("FollowWeapon"), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("EffectSound"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("DShKCount", -1), 0); // what was missing is filled
    EXPECT_TRUE(PlayerPrefs::HasKey("TheFirstTimeInstall"));
    EXPECT_EQ(log.Count(engine::LogType::Warning, "TheFirstTimeInstall"), 1);
}

// The stored value is capped at 100 from above only: 101 becomes 100, while 0 and -20 stay as they
// are.
TEST(FirstRun, BridgeHealthIsOnlyLowered) {
    struct Case {
        int stored, expected;
    };
    for (const Case c :
         {Case{150, 100}, Case{101, 100}, Case{100, 100}, Case{0, 0}, Case{-20, -20}, Case{INT_MAX, 100}}) {
        // A new folder for each case, so that no case starts from the value the previous one
        // stored.
        GameTestFolder dir;
        PlayerPrefs::SetInt("TheFirstTimeInstall", 0);
        PlayerPrefs::SetInt("LongBienBridgePercent", c.stored);
        // No frame is run, so the cap must already be applied in the creation step.
        Launch run(0);
        EXPECT_EQ(PlayerPrefs::GetInt("LongBienBridgePercent"), c.expected) << c.stored;
    }
}

TEST(FirstRun, StoredFrameRateIsAppliedAtTheFirstFrame) {
    struct Case {
        std::optional<int> stored;
        int expected;
    };
    for (const Case c : {Case{90, 90}, Case{30, 30}, Case{144, 144}, Case{std::nullopt, 60}}) {
        GameTestFolder dir;
        if (c.stored) PlayerPrefs::SetInt("FPSGraphicSetting", *c.stored);
        // 120 is none of the expected rates, so a launch that set nothing would fail every case,
        // including the one with no stored value that expects 60. It is set inside the loop
        // because the previous Launch left 60 behind.
        engine::Renderer::SetTargetFrameRate(120);
        Launch run(1);
        EXPECT_EQ(engine::Renderer::TargetFrameRate(), c.expected) << c.stored.value_or(-1);
    }
}

TEST(FirstRun, WithoutALanguageSelectorTheResetIsLoggedAndSkipped) {
    GameTestFolder dir;
    // Makes this a later launch with no "InitLanguage", which is when the language reset is due.
    PlayerPrefs::SetInt("TheFirstTimeInstall", 0);
    engine::LogCapture log;
    Launch run(1, /*withLanguages=*/false);
    EXPECT_EQ(log.Count(engine::LogType::Error, "no language selector"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("LanguagePlayer"));
}

TEST(FirstRun, ScreenFollowsTheDeviceAfterEachFrame) {
    GameTestFolder dir;
    Launch run(1);
    engine::Device& device = engine::Device::Main();
    // Changing the physical orientation alone is not what moves the screen here; the following
    // Step applies it.
    device.SetPhysicalOrientation(engine::DeviceOrientation::LandscapeRight);
    run.world.Step(1 / 60.f);
    EXPECT_EQ(device.Orientation(), engine::ScreenOrientation::LandscapeRight);
    // Portrait is ignored and the screen keeps the last landscape side. Starting from
    // LandscapeRight makes that visible.
    device.SetPhysicalOrientation(engine::DeviceOrientation::Portrait);
    run.world.Step(1 / 60.f);
    EXPECT_EQ(device.Orientation(), engine::ScreenOrientation::LandscapeRight);
    device.SetPhysicalOrientation(engine::DeviceOrientation::LandscapeLeft);
    run.world.Step(1 / 60.f);
    EXPECT_EQ(device.Orientation(), engine::ScreenOrientation::LandscapeLeft);
}

// ---- through the executable ------------------------------------------------------------------

namespace {

struct Executable {
    std::string exe = std::string(RRS_BINARY_DIR) + "/app/redriversky";
    bool Exists() const { return std::filesystem::exists(exe); }
    // Past the splash: the intro, which brings the game state, opens at 3 s.
    void Launch(const std::string& data) const {
        int status = 0;
        RunCommand("LC_ALL=vi_VN.UTF-8 '" + exe + "' --headless --data-dir '" + data + "' --seconds 4 2>&1",
                   status);
        // ASSERT needs a function returning void and leaves only this method, so the calling test
        // carries on after a failed run.
        ASSERT_EQ(status, 0);
    }
    std::map<std::string, engine::json::Value> Dump(const std::string& data) const {
        int status = 0;
        auto dump = ParseDump(RunCommand("'" + exe + "' --data-dir '" + data + "' --dump-prefs", status));
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_EQ(status, 0);
        return dump;
    }
};

// key -> (type, value) of an expected int or float entry.
using Table = std::map<std::string, std::pair<std::string, double>>;

// Checks that the expected entries are present with the right type and value. Extra entries in the
// dump pass unnoticed, so a caller who cares must compare the sizes as well.
void ExpectTable(const std::map<std::string, engine::json::Value>& dump, const Table& expected) {
    for (const auto& [key, tv] : expected) {
        ASSERT_TRUE(dump.contains(key)) << key;
        EXPECT_EQ(dump.at(key)["type"], tv.first) << key;
        // Values are compared as doubles: 0.9f widens to about 0.89999998, and the tolerance also
        // absorbs small differences from writing and parsing the text.
        EXPECT_NEAR(dump.at(key)["value"].get<double>(), tv.second, 1e-6) << key;
    }
}

} // namespace

TEST(FirstRunExecutable, FirstLaunchThenSecondThenAnOlderInstall) {
    const Executable app;
    if (!app.Exists()) GTEST_SKIP() << app.exe << " is not built (target redriversky)";
    GameTestFolder dir;
    // The launched processes work on the stores from here on, so this process lets go of its own
    // first.
    PlayerPrefs::Close();
    const std::string data = dir.Folder() + "/fresh";

    app.Launch(data);
    const auto first = app.Dump(data);
    Table expected = {{"TheFirstTimeInstall", {"int", 0}},
                      {"FollowWeapon", {"int", 1}},
                      {"EffectSound", {"float", 0.9f}},
                      {"BackGRSound", {"float", 0.9f}},
                      {"VoiceSound", {"float", 0.9f}},
                      {"LongBienBridgePercent", {"int", 100}},
                      {"LBInit", {"int", 1}},
                      {"mode=0&&level=1", {"int", 1}},
                      {"mode=1&&level=1", {"int", 1}},
                      {"mode=2&&level=1", {"int", 1}},
                      {"InitAchivements", {"int", 0}}};
    for (const char* s : STATISTICS)
        expected[s] = {"int", 0};
    for (const char* m : GRANT_MARKERS)
        expected[m] = {"int", 0};
    for (const auto& [key, amount] : STARTER_STOCK)
        expected[key] = {"int", amount};
    ASSERT_TRUE(first.contains("KeyTesmarPoint"));
    // The entry's name differs from store to store, so it is read from the dump and checked for
    // GUID form before it is used as a key.
    const std::string key = first.at("KeyTesmarPoint")["value"].get<std::string>();
    ASSERT_TRUE(GMController::IsGuidText(key)) << key;
    expected[key] = {"int", 1300};
    // The menu's gift panel keeps its box count under a renewed key as well: no boxes yet.
    ASSERT_TRUE(first.contains("KeyGiftBoxCount"));
    const std::string gifts = first.at("KeyGiftBoxCount")["value"].get<std::string>();
    ASSERT_TRUE(GMController::IsGuidText(gifts)) << gifts;
    expected[gifts] = {"int", 0};
    ExpectTable(first, expected);
    // The whole store: nothing else, in particular no "InitLanguage", "LanguagePlayer", "BombDropped"
    // or legacy "TesmarPoint".
    EXPECT_EQ(first.size(), expected.size() + 2);
    // The size check gives just a number; this loop names the entry that should not be there.
    for (const auto& [k, v] : first)
        EXPECT_TRUE(expected.contains(k) || k == "KeyTesmarPoint" || k == "KeyGiftBoxCount")
            << "unexpected key " << k;

    // Second launch: the balance moves to a new key and keeps its value; the language is reset once.
    app.Launch(data);
    const auto second = app.Dump(data);
    const std::string renewed = second.at("KeyTesmarPoint")["value"].get<std::string>();
    EXPECT_NE(renewed, key);
    // The old entry has to go when the key is renewed, or the store would hold two balances.
    EXPECT_FALSE(second.contains(key));
    ASSERT_TRUE(second.contains(renewed));
    EXPECT_EQ(second.at(renewed)["value"], 1300);
    ASSERT_TRUE(second.contains("InitLanguage"));
    EXPECT_EQ(second.at("InitLanguage")["value"], 0);
    ASSERT_TRUE(second.contains("LanguagePlayer"));
    EXPECT_EQ(second.at("LanguagePlayer")["value"], EN);
    EXPECT_EQ(second.at("AAACount")["value"], 12); // no grant twice

    // An older install, prepared here: only the grants it lacks are added to its stock.
    const std::string older = dir.Folder() + "/older";
    ASSERT_TRUE(PlayerPrefs::Open(older));
    PlayerPrefs::SetInt("TheFirstTimeInstall", 0);
    PlayerPrefs::SetInt("InitLanguage", 0);
    PlayerPrefs::SetInt("LongBienRewardAmmunition", 0);
    PlayerPrefs::SetInt("AAACount", 4);
    PlayerPrefs::SetInt("Mig21Count", 2);
    PlayerPrefs::SetInt("TesmarPoint", 75);
    // The prepared values must be on disk, and the store closed, before the other process opens
    // the folder.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Close();
    app.Launch(older);
    const auto upgraded = app.Dump(older);
    const std::string olderKey = upgraded.at("KeyTesmarPoint")["value"].get<std::string>();
    // Mig21Count goes from 2 to 9 and the balance from 75 to 1275, while AAACount stays at 4
    // because its grant is already marked.
    ExpectTable(upgraded, {{"AAACount", {"int", 4}},
                           {"Mig21Count", {"int", 2 + 7}},
                           {"RocketAAM", {"int", 100}},
                           {"AAACount100mm", {"int", 20}},
                           {"Sam2Bullet", {"int", 70}},
                           {olderKey, {"int", 75 + 1200}}});
    // This item belongs to the bridge grant, which was marked as given, and the first-run defaults
    // that would write a 0 did not run either.
    EXPECT_FALSE(upgraded.contains("DShKCount"));
    EXPECT_FALSE(upgraded.contains("FollowWeapon"));
    // The plain entry must be gone once its balance has moved under the generated key.
    EXPECT_FALSE(upgraded.contains("TesmarPoint"));
    PlayerPrefs::Open(dir.Folder()); // the folder's own store, for its teardown
}

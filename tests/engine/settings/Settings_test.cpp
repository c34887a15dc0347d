/*
 * Tests how a settings tree is built and read. Load parses a base file, merges an optional
 * override file into it and then applies environment variables, so the later source wins. The
 * getters take a dotted path plus a default and log rather than throw. Most tests write small JSON
 * files or parse a shared base text, then check both the values and the captured log, because a
 * bad source must be reported as well as survived.
 */
#include "engine/settings/Settings.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

using engine::LogCapture;
using engine::LogType;
using engine::Settings;
using nlohmann::json;

namespace {

// Gives a test its own empty directory and deletes it at scope end. Declare it before whatever
// reads files from it.
class TempDir {
public:
    TempDir() {
        // The name of the running test is part of the path, so tests of this file running side by
        // side do not delete each other's files. It needs a current test, so no TempDir may be
        // created outside one.
        path = std::filesystem::path(RRS_BINARY_DIR) / "test_tmp" /
               ("settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path Write(const std::string& name, const std::string& text) const {
        auto file = path / name;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::filesystem::path path;
};

// Sets an environment variable for one scope. The destructor unsets it and does not bring back an
// earlier value, so use it only for names the process does not need otherwise.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) { setenv(name, value, 1); }
    ~ScopedEnv() { unsetenv(name.c_str()); }

private:
    // A copy of its own, because the destructor needs the name after the caller's pointer may be
    // gone.
    std::string name;
};

// Holds both comment styles on purpose, so a direct json::parse must be told to ignore comments or
// it throws.
const char* BASE = R"(// comments are allowed
{
    "ads": { "fill_rate": 1.0, "unit_banner": "local-banner", /* inline */ "fail_next_loads": 0 },
    "save": { "key_hex": "00112233445566778899aabbccddeeff" },
    "physics": { "gravity": [0, -9.81] },
    "flag": true
})";

} // namespace

TEST(Settings, OverrideFileReplacesMembersRecursivelyAndKeepsSiblings) {
    TempDir dir;
    auto base = dir.Write("base.json", BASE);
    auto over = dir.Write("over.json", R"({ "ads": { "fill_rate": 0.25, "extra": { "a": 1 } },
                                            "physics": { "gravity": [1, 2, 3] } })");
    LogCapture cap;
    Settings s = Settings::Load(base, over);
    EXPECT_EQ(cap.Errors(), 0);
    EXPECT_FLOAT_EQ(s.GetFloat("ads.fill_rate"), 0.25f);
    EXPECT_EQ(s.GetString("ads.unit_banner"), "local-banner");
    // The default 7 tells a stored 0 from a missing member.
    EXPECT_EQ(s.GetInt("ads.fail_next_loads", 7), 0);
    EXPECT_EQ(s.GetInt("ads.extra.a"), 1);
    // Arrays are values, not merged element by element.
    EXPECT_EQ(s.GetJson("physics.gravity"), json::parse("[1, 2, 3]"));
    // A number in a path indexes an array. The base array has only two elements, so index 2 exists
    // only if the override replaced it.
    EXPECT_FLOAT_EQ(s.GetFloat("physics.gravity.2"), 3.0f);
    EXPECT_TRUE(s.GetBool("flag"));
}

TEST(Settings, EnvironmentWinsOverTheOverrideFile) {
    TempDir dir;
    auto base = dir.Write("base.json", BASE);
    auto over = dir.Write("over.json", R"({ "ads": { "fill_rate": 0.25 } })");
    ScopedEnv fill("RRS_SETTING_ADS__FILL_RATE", "0.5");
    ScopedEnv unit("RRS_SETTING_ADS__UNIT_BANNER", "real-unit/123");
    // Two letters are swapped on purpose: close to a real member, yet still no setting.
    ScopedEnv misspelt("RRS_SETTING_ADS__FILL_RAET", "0.75");
    ScopedEnv fresh("RRS_SETTING_REMOTE__NOTICE_URL", "http://127.0.0.1:8080/notice.json");
    LogCapture cap;
    Settings s = Settings::Load(base, over);
    EXPECT_FLOAT_EQ(s.GetFloat("ads.fill_rate"), 0.5f);
    EXPECT_EQ(s.GetString("ads.unit_banner"), "real-unit/123");
    // A name that is no setting is an error, not a new setting nobody reads.
    EXPECT_FALSE(s.Has("remote.notice_url"));
    EXPECT_FALSE(s.Has("ads.fill_raet"));
    EXPECT_EQ(cap.Count(LogType::Error, "RRS_SETTING_REMOTE__NOTICE_URL names no setting"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "RRS_SETTING_ADS__FILL_RAET names no setting"), 1);
}

// Applies one variable at a time through ApplyEnvironmentVariable. The text is read as JSON where
// it parses and kept as a string where it does not, so "3" gives a number and "not json" a string.
// Unlike the load from the environment above, this direct call may create a new path.
TEST(Settings, EnvironmentValuesTakeTheirTypeFromJsonOrFromTheValueTheyReplace) {
    struct Case {
        const char* name;
        const char* value;
        const char* path;
        json expected;
    };
    const Case cases[] = {
        {"RRS_SETTING_ADS__FAIL_NEXT_LOADS", "3", "ads.fail_next_loads", 3},
        {"RRS_SETTING_FLAG", "false", "flag", false},
        {"RRS_SETTING_ADS__FILL_RATE", "not json", "ads.fill_rate", "not json"},
        {"RRS_SETTING_PHYSICS__GRAVITY", "[0, -5]", "physics.gravity", json::parse("[0, -5]")},
        // Replacing a string keeps a string: a key of digits only must not turn into a number.
        {"RRS_SETTING_SAVE__KEY_HEX", "12345678901234567890123456789012", "save.key_hex",
         "12345678901234567890123456789012"},
        {"RRS_SETTING_SAVE__KEY_HEX", "\"quoted\"", "save.key_hex", "quoted"},
        {"RRS_SETTING_ADS__UNIT_BANNER", "true", "ads.unit_banner", "true"},
        {"RRS_SETTING_NEW__DEEP__VALUE", "{\"a\": 1}", "new.deep.value", json::parse("{\"a\": 1}")},
        // A non-object on the way is replaced by an object.
        {"RRS_SETTING_FLAG__INNER", "2", "flag.inner", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string("=") + c.value);
        // The arguments after the null callback let parse errors throw and make the parser skip
        // comments. Fresh settings for each case keep one replacement from changing the type that
        // the next one sees.
        Settings s(json::parse(BASE, nullptr, true, true));
        LogCapture cap;
        EXPECT_TRUE(s.ApplyEnvironmentVariable(c.name, c.value));
        EXPECT_EQ(s.GetJson(c.path), c.expected);
        EXPECT_EQ(cap.Errors(), 0);
    }
}

// A double underscore separates path members, and each is matched to an existing one without
// regard to case. ADS__FILLRATE thus lands on Ads.FillRate, and the last check makes sure no
// second, lower-case branch appeared beside it.
TEST(Settings, EnvironmentNameMatchesExistingMembersWithoutRegardToCase) {
    Settings s(json::parse(R"({ "Ads": { "FillRate": 1.0 } })"));
    ASSERT_TRUE(s.ApplyEnvironmentVariable("RRS_SETTING_ADS__FILLRATE", "0.75"));
    EXPECT_FLOAT_EQ(s.GetFloat("Ads.FillRate"), 0.75f);
    EXPECT_FALSE(s.Has("ads"));
}

TEST(Settings, MalformedEnvironmentNamesChangeNothing) {
    // Four names have an empty member: nothing after the prefix, an empty last one, an empty first
    // one and an empty middle one. The fifth lacks the prefix.
    for (const char* name :
         {"RRS_SETTING_", "RRS_SETTING_ADS__", "RRS_SETTING___X", "RRS_SETTING_A____B", "OTHER"}) {
        SCOPED_TRACE(name);
        Settings s(json::parse(BASE, nullptr, true, true));
        json before = s.Root();
        LogCapture cap;
        EXPECT_FALSE(s.ApplyEnvironmentVariable(name, "1"));
        EXPECT_EQ(s.Root(), before);
        // A name without the prefix belongs to somebody else and is refused silently; only a
        // malformed name with the prefix earns a warning.
        EXPECT_EQ(cap.Count(LogType::Warning, "does not name a settings path"),
                  std::string_view(name).starts_with(Settings::ENV_PREFIX) ? 1 : 0);
    }
}

TEST(Settings, MissingOrBrokenBaseLogsAnErrorAndGivesDefaults) {
    TempDir dir;
    // Three ways to fail: no file, text that ends too early, and valid JSON whose root is an array
    // instead of an object.
    for (auto file : {dir.path / "absent.json", dir.Write("broken.json", "{ \"ads\": { \"fill_rate\": 0.5 "),
                      dir.Write("array.json", "[1, 2]")}) {
        SCOPED_TRACE(file.string());
        LogCapture cap;
        Settings s = Settings::Load(file);
        EXPECT_EQ(cap.Count(LogType::Error, file.filename().string()), 1);
        // The broken file does contain 0.5 for this path, so getting 0.9 shows that nothing of a
        // half-read file is used.
        EXPECT_FLOAT_EQ(s.GetFloat("ads.fill_rate", 0.9f), 0.9f);
        EXPECT_EQ(s.GetString("save.key_hex", "dflt"), "dflt");
    }
}

TEST(Settings, BrokenOverrideFileKeepsTheBase) {
    TempDir dir;
    auto base = dir.Write("base.json", BASE);
    auto over = dir.Write("over.json", R"({ "ads": { "fill_rate": 0.25 )");
    LogCapture cap;
    Settings s = Settings::Load(base, over);
    EXPECT_EQ(cap.Count(LogType::Error, "over.json"), 1);
    // The broken text holds 0.25 before the error, so 1.0 shows that the override is dropped whole
    // and not up to the fault.
    EXPECT_FLOAT_EQ(s.GetFloat("ads.fill_rate"), 1.0f);
    EXPECT_EQ(s.GetString("save.key_hex"), "00112233445566778899aabbccddeeff");
}

TEST(Settings, WrongTypeReturnsDefaultAndWarnsOncePerPath) {
    // Each member probes one rule: 1.5 has a fraction and 5000000000 exceeds the int maximum of
    // 2147483647, so both are refused as int, while 60.0 is a whole number and is accepted.
    Settings s(json::parse(R"({ "a": "text", "n": 1.5, "big": 5000000000, "whole": 60.0, "arr": [1] })"));
    LogCapture cap;
    EXPECT_EQ(s.GetInt("a", 4), 4);
    EXPECT_EQ(s.GetInt("a", 4), 4);
    EXPECT_EQ(s.GetInt("n", 4), 4);
    EXPECT_EQ(s.GetInt("big", 4), 4);
    EXPECT_EQ(s.GetInt("whole", 4), 60);
    EXPECT_FALSE(s.GetBool("a", false));
    EXPECT_EQ(s.GetString("n", "d"), "d");
    EXPECT_FLOAT_EQ(s.GetFloat("a", 2.5f), 2.5f);
    // Past the end of a one-element array, a word as an index, and a step into a string: all three
    // count as missing paths.
    EXPECT_EQ(s.GetInt("arr.1", 9), 9);
    EXPECT_EQ(s.GetInt("arr.x", 9), 9);
    EXPECT_EQ(s.GetInt("a.b", 9), 9);
    // 'a' was read four times, through three different getters, and still warned once.
    EXPECT_EQ(cap.Count(LogType::Warning, "'a'"), 1);
    EXPECT_EQ(cap.Count(LogType::Warning, "'n'"), 1);
    EXPECT_EQ(cap.Count(LogType::Warning, "'big'"), 1);
    // Missing paths are not a fault: defaults exist for them.
    EXPECT_EQ(cap.Count(LogType::Warning, "arr"), 0);
}

TEST(Settings, ShippedSettingsHoldTheSectionsTheGameReads) {
    LogCapture cap;
    Settings s = Settings::Load(std::filesystem::path(RRS_ASSETS_DIR) / "settings.json");
    // Stops here on a load error, as the checks below would only repeat it as missing values.
    ASSERT_EQ(cap.Errors(), 0);
    EXPECT_TRUE(std::regex_match(s.GetString("save.key_hex"), std::regex("[0-9a-fA-F]{32}")));
    for (const char* path : {"ads.unit_banner", "ads.unit_interstitial", "ads.unit_rewarded"})
        EXPECT_FALSE(s.GetString(path).empty()) << path;
    // The default of -1 makes a missing member fail the check.
    EXPECT_GT(s.GetFloat("ads.fill_rate", -1.0f), 0.0f);
    EXPECT_TRUE(s.Root()["update"]["available"].is_boolean());
    EXPECT_TRUE(s.GetJson("remote").contains("notice_url"));
    EXPECT_GT(s.GetInt("input.drag_threshold_px"), 0);
    // Gravity has one source, assets/physics.json, which the physics world reads.
    EXPECT_FALSE(s.Root().contains("physics"));
}

// A scripted headless run of the game executable on the battle strip: the player selects the first
// gun, raises it with the aim stick and fires a burst with its attack button. The stock is read
// back from the run's preference store, and the frame after the burst matches the committed
// reference (RRS_UPDATE_GOLDEN=1 rewrites it).
#include "../../../../GoldenImage.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::string SCENE = std::string(RRS_TEST_DIR) + "/data/ScriptedBattle.json";
const std::string APP = std::string(RRS_BINARY_DIR) + "/app/redriversky";
const std::string GOLDEN = std::string(RRS_TEST_DIR) + "/golden/scripted_fire.png";

struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult RunScript(const fs::path& dir, const std::string& steps) {
    const fs::path script = dir / "script.json";
    std::ofstream(script) << steps;
    const std::string cmd = "timeout 120 '" + APP + "' --headless --data-dir '" + (dir / "data").string() +
                            "' --scene '" + SCENE + "' --script '" + script.string() + "' --seconds 6 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int StoredInt(const fs::path& dir, const char* key) {
    engine::PlayerPrefs::Open((dir / "data").string());
    const int v = engine::PlayerPrefs::GetInt(key, -1);
    engine::PlayerPrefs::Close();
    return v;
}

const std::string SELECT_AND_AIM = R"([{"wait": 0.5},
    {"click": {"path": "BattleConsole/Panel1/Content/Select0"}}, {"wait": 0.3},
    {"drag": {"from": {"path": "BattleConsole/WeaponDirectional/AimStick/Knob"}, "to": [127, 120], "seconds": 0.8}},
    {"wait": 0.3})";

TEST(ScriptedControls, SelectAimAndFireAGun) {
    const fs::path dir = fs::path(RRS_BINARY_DIR) / "weapon_controls_run";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // A first run grants the starter stock; the second one fires from it.
    RunResult first = RunScript(dir, SELECT_AND_AIM + "]");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const int shells = StoredInt(dir, "AAABullet");
    ASSERT_GT(shells, 4) << first.output;

    const std::string shot = (dir / "fire.png").string();
    RunResult second = RunScript(dir, SELECT_AND_AIM + R"(, {"click": {"path": "AAA1/Console/BtnAttack"}},
        {"wait": 1.1}, {"screenshot": ")" +
                                          shot + R"("}])");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("[error]"), std::string::npos) << second.output;
    // The standard gun fires a burst of four.
    EXPECT_EQ(StoredInt(dir, "AAABullet"), shells - 4) << second.output;

    auto frame = engine::Texture::Load(shot);
    ASSERT_TRUE(frame) << second.output;
    // Colour channels only.
    goldentest::ExpectMatchesGolden(
        frame->Pixels(), frame->width(), frame->height(), shot, GOLDEN,
        {.maxDiffering = frame->width() * frame->height() / 200, .maxMeanAbs = std::nullopt, .channels = 3});
}

} // namespace

// Whole runs of the game: the player opens the menu's settings, moves the effects slider, picks 120
// frames per second and quits from the panel; the next launch finds both kept.
#include "../game/ExecutableRun.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

class SettingsRun : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(RRS_BINARY_DIR) / "app_test" /
              (std::string(info->test_suite_name()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    std::pair<int, std::string> Game(const std::string& args) const {
        int status = 0;
        std::string out = RunCommand(std::string("timeout 120 ") + RRS_APP_PATH + " --data-dir '" +
                                         (dir / "data").string() + "' " + args + " 2>&1",
                                     status);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }
    std::pair<int, std::string> Scripted(const std::string& name, const std::string& steps, double seconds) {
        std::ofstream(dir / (name + ".json")) << steps;
        return Game("--headless --strict --seconds " + std::to_string(seconds) + " --script '" +
                    (dir / (name + ".json")).string() + "'");
    }
    // The stored value of `key` as --dump-prefs prints it, or "" when absent.
    static std::string Stored(const std::string& dump, const std::string& key) {
        std::smatch m;
        const std::regex line("\\{\"key\":\"" + key + "\",\"type\":\"[a-z]+\",\"value\":([^}]*)\\}");
        return std::regex_search(dump, m, line) ? m[1].str() : "";
    }
    static std::array<int, 3> Pixel(const std::string& png, int x, int y) {
        auto t = engine::Texture::Load(png);
        if (!t) return {-1, -1, -1};
        size_t i = (static_cast<size_t>(t->height() - 1 - y) * t->width() + x) * 4;
        return {t->Pixels()[i], t->Pixels()[i + 1], t->Pixels()[i + 2]};
    }
};

// At 1280x720 the panel's effects track runs from x 540 to 967 at y 490; the frame-rate toggles sit
// at y 353, the 60 one at x 666 and the 120 one at x 841.
TEST_F(SettingsRun, AVolumeAndTheFrameRateSetInTheMenuAreKeptAfterQuitAndRestart) {
    // The last step names no object: reaching it means the quit did not end the run.
    auto [code, out] = Scripted("change", R"([
        {"wait": 4.6}, {"click": {"path": "Canvas/BtnSetting"}}, {"wait": 0.4},
        {"click": [689, 490]}, {"wait": 0.1},
        {"click": {"path": "Canvas/SettingPanel/Backdrop/Panel/FrameRate/Fps120"}}, {"wait": 0.1},
        {"click": {"path": "Canvas/SettingPanel/Backdrop/Panel/Buttons/BtnQuit"}}, {"wait": 0.5},
        {"click": {"path": "Canvas/NotThere"}}
    ])",
                                20);
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;

    auto [dumpCode, dump] = Game("--dump-prefs");
    ASSERT_EQ(dumpCode, 0) << dump;
    ASSERT_NE(Stored(dump, "EffectSound"), "") << dump;
    EXPECT_NEAR(std::stof(Stored(dump, "EffectSound")), 0.35f, 0.01f) << dump;
    EXPECT_EQ(Stored(dump, "FPSGraphicSetting"), "120") << dump;

    const std::string shot = (dir / "again.png").string();
    auto [againCode, againOut] = Scripted("again", R"([
        {"wait": 4.6}, {"click": {"path": "Canvas/BtnSetting"}}, {"wait": 0.4},
        {"screenshot": ")" + shot + R"("}
    ])",
                                          5.2);
    ASSERT_EQ(againCode, 0) << againOut;
    auto [dump2Code, dump2] = Game("--dump-prefs");
    ASSERT_EQ(dump2Code, 0);
    EXPECT_EQ(Stored(dump2, "EffectSound"), Stored(dump, "EffectSound")) << dump2;
    EXPECT_EQ(Stored(dump2, "FPSGraphicSetting"), "120") << dump2;
    // The 120 toggle shows its amber mark, the 60 one is plain again.
    const auto on = Pixel(shot, 811, 378), off = Pixel(shot, 636, 378);
    EXPECT_GT(on[0], 180) << on[0] << "," << on[1] << "," << on[2];
    EXPECT_LT(off[0], 100) << off[0] << "," << off[1] << "," << off[2];
}

} // namespace

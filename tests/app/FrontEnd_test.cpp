// Whole runs of the game from an empty data folder: the splash, the intro and the menu, a mode and
// a level picked, "Loading" into the play scene of that mode, and back to the menu.
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class FrontEndRun : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(RRS_BINARY_DIR) / "app_test" /
              (std::string(info->test_suite_name()) + "_" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    std::string Shot(const std::string& name) const { return (dir / (name + ".png")).string(); }

    // The game's output (stdout and stderr) and exit code.
    std::pair<int, std::string> Game(const std::string& args) const {
        const std::string cmd = std::string("timeout 120 ") + RRS_APP_PATH + " --data-dir '" +
                                (dir / "data").string() + "' " + args + " 2>&1";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return {-1, out};
        std::array<char, 4096> buf;
        size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            out.append(buf.data(), n);
        const int status = pclose(p);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }

    // RGB at x, y from the bottom-left.
    static std::array<int, 3> Pixel(const std::string& png, int x, int y) {
        auto t = engine::Texture::Load(png);
        if (!t) return {-1, -1, -1};
        size_t i = (static_cast<size_t>(t->height() - 1 - y) * t->width() + x) * 4;
        return {t->Pixels()[i], t->Pixels()[i + 1], t->Pixels()[i + 2]};
    }
};

TEST_F(FrontEndRun, LaunchToTheMenuIntoAModeAndBack) {
    std::ofstream(dir / "script.json") << R"([
        {"wait": 1.0}, {"screenshot": ")" + Shot("splash") +
                                              R"("},
        {"wait": 3.6}, {"click": {"path": "Canvas/BtnModeVanChuyen"}}, {"wait": 0.3},
        {"screenshot": ")" + Shot("menu") + R"("},
        {"click": {"path": "Canvas/BtnPlay"}}, {"wait": 0.5},
        {"click": {"path": "Canvas/PanelVanchuyen/Frame/BtnPlayVC"}}, {"wait": 2.5},
        {"screenshot": ")" + Shot("mode") + R"("},
        {"click": {"path": "Canvas/Panel/BtnBack"}}, {"wait": 0.5},
        {"screenshot": ")" + Shot("back") + R"("},
        {"click": {"path": "Canvas/BtnPlay"}}, {"wait": 0.3}
    ])";
    // Every click names an object of the scene it expects: one that is not there fails the run. The
    // way into the mode offers an interstitial, which covers the screen for 2 s.
    auto [code, out] = Game("--headless --seconds 9.5 --script '" + (dir / "script.json").string() + "'");
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    EXPECT_EQ(out.find("[exception]"), std::string::npos) << out;

    // Splash: black edges, the logo in the middle.
    EXPECT_EQ(Pixel(Shot("splash"), 5, 5), (std::array<int, 3>{0, 0, 0}));
    EXPECT_NE(Pixel(Shot("splash"), 640, 360), (std::array<int, 3>{0, 0, 0}));
    // The menu's sky at the top-left corner, the stand-in's dark backdrop in the mode, the sky again.
    const auto menuSky = Pixel(Shot("menu"), 5, 715);
    EXPECT_GT(menuSky[2], 60) << menuSky[0] << "," << menuSky[1] << "," << menuSky[2];
    EXPECT_EQ(Pixel(Shot("mode"), 5, 715), (std::array<int, 3>{0x1b, 0x21, 0x30}));
    EXPECT_EQ(Pixel(Shot("back"), 5, 715), menuSky);

    auto [dumpCode, dump] = Game("--dump-prefs");
    ASSERT_EQ(dumpCode, 0) << dump;
    EXPECT_NE(dump.find("\"key\":\"KeyTesmarPoint\""), std::string::npos) << dump;
}

TEST_F(FrontEndRun, TheMenuIsUpWithinFiveSecondsOfGameTime) {
    std::ofstream(dir / "script.json") << R"([{"wait": 4.9}, {"click": {"path": "Canvas/BtnModeOstraDay"}}])";
    auto [code, out] = Game("--headless --seconds 5 --script '" + (dir / "script.json").string() + "'");
    EXPECT_EQ(code, 0) << out;
}

} // namespace

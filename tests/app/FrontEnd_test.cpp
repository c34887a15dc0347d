// Whole runs of the game from an empty data folder: the splash, the intro and the menu, a mode and
// a level picked, "Loading" into the play scene of that mode, a campaign day played to its result,
// and back to the menu; a purchase in the collection.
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

    // The "value" of a --dump-prefs line for `key`, as printed ("" when the key is absent).
    static std::string DumpValue(const std::string& dump, const std::string& key) {
        const std::string head = "{\"key\":\"" + key + "\",";
        const size_t line = dump.find(head);
        if (line == std::string::npos) return "";
        const size_t at = dump.find("\"value\":", line) + 8;
        const size_t end = dump.find('}', at);
        std::string value = dump.substr(at, end - at);
        if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
        return value;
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
        {"click": {"path": "Canvas/PanelVanchuyen/Frame/BtnPlayVC"}},
        {"expect": {"scene": "Transportation", "within": 6}}, {"wait": 2.5},
        {"click": {"path": "Canvas/PnlMission/Panel/BtnStart"}}, {"wait": 0.5},
        {"screenshot": ")" + Shot("mode") + R"("},
        {"click": {"path": "SettingCanvas/SettingPanel/BtnOpen"}}, {"wait": 1.0},
        {"click": {"path": "SettingCanvas/SettingPanel/Backdrop/Panel/Buttons/BtnMenu"}}, {"wait": 1.0},
        {"click": {"path": "SettingCanvas/AlertContainer/Dialog/Panel/Fill/Positive"}},
        {"expect": {"scene": "Menu", "within": 6}}, {"wait": 0.5},
        {"screenshot": ")" + Shot("back") + R"("},
        {"click": {"path": "Canvas/BtnPlay"}}, {"wait": 0.3}
    ])";
    // Every click names an object of the scene it expects: one that is not there fails the run. The
    // way into the mode offers an interstitial, which covers the screen for 2 s. A small frame: the
    // run draws every frame.
    auto [code, out] =
        Game("--headless --size 640x360 --seconds 24 --script '" + (dir / "script.json").string() + "'");
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    EXPECT_EQ(out.find("[exception]"), std::string::npos) << out;

    // Splash: black edges, the logo in the middle.
    EXPECT_EQ(Pixel(Shot("splash"), 2, 2), (std::array<int, 3>{0, 0, 0}));
    EXPECT_NE(Pixel(Shot("splash"), 320, 180), (std::array<int, 3>{0, 0, 0}));
    // The menu's sky at the top-left corner, the supply run's road at the bottom, the sky again.
    const auto menuSky = Pixel(Shot("menu"), 2, 357);
    EXPECT_GT(menuSky[2], 60) << menuSky[0] << "," << menuSky[1] << "," << menuSky[2];
    const auto road = Pixel(Shot("mode"), 320, 2);
    EXPECT_GT(road[0], road[2]) << road[0] << "," << road[1] << "," << road[2];
    EXPECT_EQ(Pixel(Shot("back"), 2, 357), menuSky);

    auto [dumpCode, dump] = Game("--dump-prefs");
    ASSERT_EQ(dumpCode, 0) << dump;
    EXPECT_NE(dump.find("\"key\":\"KeyTesmarPoint\""), std::string::npos) << dump;
}

// A first launch played through: splash, intro, menu, day 1 of the campaign with one shell fired
// and the turns let pass to the defeat, home through the settings panel; then what it stored.
TEST_F(FrontEndRun, AFirstLaunchThroughADefeatOnDayOneAndBackToTheMenu) {
    std::ofstream(dir / "script.json") << R"([
        {"wait": 1.0}, {"screenshot": ")" + Shot("splash") +
                                              R"("},
        {"wait": 3.5}, {"screenshot": ")" + Shot("menu") +
                                              R"("},
        {"click": {"path": "Canvas/BtnModeOstraDay"}}, {"wait": 0.3},
        {"click": {"path": "Canvas/BtnPlay"}}, {"wait": 0.4},
        {"click": {"path": "Canvas/PanelOstraDay/Frame/BtnPlayOs"}},
        {"expect": {"scene": "Ostra", "path": "Canvas/PnlMission/Panel/BtnFight", "within": 10}}, {"wait": 2.5},
        {"click": {"path": "Canvas/PnlMission/Panel/BtnFight"}}, {"wait": 0.5},
        {"click": {"path": "AAA1/Console/BtnAttack"}}, {"wait": 0.5}, {"timescale": 4},
        {"expect": {"scene": "Ostra", "path": "Canvas/PnlMissionFail/Panel/BtnPlayAgain", "within": 60}},
        {"timescale": 1}, {"wait": 2.5}, {"screenshot": ")" +
                                              Shot("result") + R"("},
        {"click": {"path": "SettingCanvas/SettingPanel/BtnOpen"}}, {"wait": 1.0},
        {"click": {"path": "SettingCanvas/SettingPanel/Backdrop/Panel/Buttons/BtnMenu"}}, {"wait": 1.0},
        {"click": {"path": "SettingCanvas/AlertContainer/Dialog/Panel/Fill/Positive"}},
        {"expect": {"scene": "Menu", "path": "Canvas/BtnPlay", "within": 8}}, {"wait": 0.5},
        {"screenshot": ")" + Shot("back") + R"("}, {"quit": true}
    ])";
    // Three turns of raids take some 150 s of game time: the battle runs at four times speed. The
    // interstitials on the way in and at the result cover the screen for 2 s each. Every click
    // names an object that must be there and active, so a missing panel or button fails the run,
    // and so does a run that is not back at the menu by its last expect.
    auto [code, out] = Game("--headless --strict --size 640x360 --seconds 120 --script '" +
                            (dir / "script.json").string() + "'");
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    EXPECT_EQ(out.find("[exception]"), std::string::npos) << out;

    // The defeat panel's amber play-again button under the centre; the menu's sky, as at launch.
    const auto again = Pixel(Shot("result"), 320, 106);
    EXPECT_GT(again[0], again[2] + 80) << again[0] << "," << again[1] << "," << again[2];
    const auto menuSky = Pixel(Shot("menu"), 2, 357);
    EXPECT_GT(menuSky[2], 60) << menuSky[0] << "," << menuSky[1] << "," << menuSky[2];
    EXPECT_EQ(Pixel(Shot("back"), 2, 357), menuSky);

    auto [dumpCode, dump] = Game("--dump-prefs");
    ASSERT_EQ(dumpCode, 0) << dump;
    // The first launch: its flag cleared, day 1 of each mode open.
    EXPECT_EQ(DumpValue(dump, "TheFirstTimeInstall"), "0") << dump;
    EXPECT_EQ(DumpValue(dump, "mode=1&&level=1"), "1") << dump;
    EXPECT_EQ(DumpValue(dump, "mode=0&&level=1"), "1") << dump;
    // A defeat with no B-52 down opens no second day.
    EXPECT_EQ(DumpValue(dump, "mode=1&&level=2"), "") << dump;
    EXPECT_EQ(DumpValue(dump, "B52Dropped"), "0") << dump;
    EXPECT_GT(std::stoi(DumpValue(dump, "BombDropped")), 0) << "the raids bombed\n" << dump;
    // The shell fired came out of the 1200 rounds a first launch stocks, and was counted as used;
    // the 100 mm gun stayed silent.
    const int used = std::stoi(DumpValue(dump, "AAABulletUsed"));
    EXPECT_GT(used, 0) << dump;
    EXPECT_EQ(std::stoi(DumpValue(dump, "AAABullet")), 1200 - used) << dump;
    EXPECT_EQ(DumpValue(dump, "AAABullet100mm"), "1200") << dump;
}

TEST_F(FrontEndRun, TheMenuIsUpWithinFiveSecondsOfGameTime) {
    std::ofstream(dir / "script.json") << R"([{"wait": 4.9}, {"click": {"path": "Canvas/BtnModeOstraDay"}}])";
    auto [code, out] = Game("--headless --seconds 5 --script '" + (dir / "script.json").string() + "'");
    EXPECT_EQ(code, 0) << out;
}

// A purchase the way a player makes it: the shop button, the ammunition tab, two steps up on the
// 12.7 mm row, buy, OK, OK; then the stored balance and stock as --dump-prefs prints them.
TEST_F(FrontEndRun, AScriptedPurchaseFromTheMenuIsStored) {
    const std::string row = "Canvas/Collection/Panel/Frame/Pages/Ammunition/DShKBullet";
    const std::string dialog = "Canvas/AlertContainer/Dialog/Panel/Fill/";
    std::ofstream(dir / "script.json") << R"([
        {"wait": 4.5}, {"screenshot": ")" + Shot("menu") +
                                              R"("},
        {"click": {"path": "Canvas/BtnShop"}}, {"wait": 0.4},
        {"click": {"path": "Canvas/Collection/Panel/Frame/TabAmmunition"}}, {"wait": 0.1},
        {"click": {"path": ")" + row + R"(/Plus"}}, {"wait": 0.1},
        {"click": {"path": ")" + row + R"(/Plus"}}, {"wait": 0.1},
        {"click": {"path": ")" + row + R"(/BtnBuy"}}, {"wait": 0.6},
        {"click": {"path": ")" + dialog + R"(Positive"}}, {"wait": 0.8},
        {"click": {"path": ")" + dialog + R"(Neutral"}}, {"wait": 0.5},
        {"screenshot": ")" + Shot("shop") + R"("}, {"quit": true}
    ])";
    // A first launch up to the menu leaves the starter stock; the purchase is the second launch.
    auto [firstCode, firstOut] = Game("--headless --seconds 5");
    ASSERT_EQ(firstCode, 0) << firstOut;
    auto [beforeCode, before] = Game("--dump-prefs");
    ASSERT_EQ(beforeCode, 0) << before;
    const int balance = std::stoi(DumpValue(before, DumpValue(before, "KeyTesmarPoint")));
    const int rounds = std::stoi(DumpValue(before, "DShKBullet"));
    ASSERT_GE(balance, 165) << before;

    // Every click names an object that must be there and active: a missing dialog fails the run.
    auto [code, out] =
        Game("--headless --strict --seconds 10 --script '" + (dir / "script.json").string() + "'");
    ASSERT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    EXPECT_EQ(out.find("[exception]"), std::string::npos) << out;

    // Three steps of 150 rounds at 55 points each.
    auto [dumpCode, dump] = Game("--dump-prefs");
    ASSERT_EQ(dumpCode, 0) << dump;
    const std::string balanceKey = DumpValue(dump, "KeyTesmarPoint");
    ASSERT_FALSE(balanceKey.empty()) << dump;
    EXPECT_EQ(DumpValue(dump, balanceKey), std::to_string(balance - 165)) << dump;
    EXPECT_EQ(DumpValue(dump, "DShKBullet"), std::to_string(rounds + 450)) << dump;
    EXPECT_EQ(DumpValue(dump, "Mig21Count"), DumpValue(before, "Mig21Count")) << "nothing else bought";

    // The menu's red play button at the bottom centre is under the open panel.
    const auto play = Pixel(Shot("menu"), 640, 87);
    const auto covered = Pixel(Shot("shop"), 640, 87);
    EXPECT_GT(play[0], play[1] + 60) << play[0] << "," << play[1] << "," << play[2];
    EXPECT_LT(covered[0], covered[1] + 30) << covered[0] << "," << covered[1] << "," << covered[2];
}

} // namespace

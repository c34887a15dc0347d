// Whole run of the game: the menu's play button shrinks while a finger holds it and comes back
// after the release, which opens the level panel; a level button held in that panel shrinks too.
#include "../game/ExecutableRun.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class MenuButtonsRun : public ::testing::Test {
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
    static std::array<int, 3> Pixel(const std::string& png, int x, int y) {
        auto t = engine::Texture::Load(png);
        if (!t) return {-1, -1, -1};
        size_t i = (static_cast<size_t>(t->height() - 1 - y) * t->width() + x) * 4;
        return {t->Pixels()[i], t->Pixels()[i + 1], t->Pixels()[i + 2]};
    }
    // The button's red, also under the pressed tint.
    static bool Orange(std::array<int, 3> p) { return p[0] > 120 && p[1] > p[2] + 30 && p[0] > p[1] + 30; }
    static bool Red(std::array<int, 3> p) { return p[0] > 100 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }
};

// At 1280x720 the play button (520 x 140 at the reference) spans x 467 to 813 around (640, 87);
// held, it is 0.9 of that: x 484 to 796.
TEST_F(MenuButtonsRun, HeldButtonsShrinkAndComeBack) {
    std::ofstream(dir / "script.json") << R"([
        {"wait": 4.6}, {"screenshot": ")" + Shot("rest") +
                                              R"("},
        {"down": [640, 87]}, {"wait": 0.3}, {"screenshot": ")" +
                                              Shot("held") + R"("},
        {"up": [640, 87]}, {"wait": 0.5}, {"screenshot": ")" +
                                              Shot("released") + R"("},
        {"down": [286, 510]}, {"wait": 0.3}, {"screenshot": ")" +
                                              Shot("level_held") + R"("},
        {"up": [286, 510]}, {"wait": 0.3}
    ])";
    int status = 0;
    const std::string out = RunCommand(
        std::string("timeout 120 ") + RRS_APP_PATH + " --data-dir '" + (dir / "data").string() +
            "' --headless --strict --seconds 6 --script '" + (dir / "script.json").string() + "' 2>&1",
        status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    for (const char* name : {"rest", "held", "released", "level_held"})
        ASSERT_TRUE(fs::exists(Shot(name))) << name;
    // Inside the resting edge, outside the held one.
    EXPECT_TRUE(Red(Pixel(Shot("rest"), 474, 87)));
    EXPECT_FALSE(Red(Pixel(Shot("held"), 474, 87))) << "held: shrunk";
    EXPECT_TRUE(Red(Pixel(Shot("held"), 490, 87))) << "held: still there";
    EXPECT_TRUE(Red(Pixel(Shot("held"), 640, 50))) << "held: still there";
    // The release opened the bridge panel; its level 1 button spans x 227 to 345 around (286, 510).
    EXPECT_TRUE(Orange(Pixel(Shot("released"), 231, 510)));
    EXPECT_FALSE(Orange(Pixel(Shot("level_held"), 231, 510))) << "held: shrunk";
    EXPECT_TRUE(Orange(Pixel(Shot("level_held"), 240, 510))) << "held: still there";
}

} // namespace

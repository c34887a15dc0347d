// Scripted runs of the real executable: headless, a scene from tests/app/data, input steps from a
// script file. The scene's "Sky/Target" carries a ClickMarker that logs and recolours on a click.
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The build passes the test folder in as a string literal, so it is wrapped in std::string before
// the + can join it to the rest.
const std::string SCENE = std::string(RRS_TEST_DIR) + "/data/click_scene.json";

// The exit code stays -1 when the command could not be started or its shell did not exit normally.
// The output holds stdout and stderr together, in the order they reached the pipe.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

class ScriptedRunTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // For a parameterised test the suite and test names hold slashes, so this becomes nested
        // folders, such as
        // Cases/ScriptedClickTest_OnlyAPressAndReleaseOverTheSpriteCount/EmptySky. Each case thus
        // has a folder of its own.
        dir = fs::path(RRS_BINARY_DIR) / "app_test" /
              (std::string(info->test_suite_name()) + "_" + info->name());
        for (auto& c : dir.filename().string())
            if (c == '/') FAIL();
        // Files left by an earlier run must go first: an old later.png would fail the checks that
        // no such file exists, and an old screenshot could hide that none was written.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the application is started to read it.
    std::string Write(const std::string& name, const std::string& text) {
        fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }

    // The line goes through a shell, so callers quote their own paths inside args. The data folder
    // lies in the test's own directory, which keeps saved state from passing between tests, and
    // timeout ends a run that hangs.
    RunResult Run(const std::string& args) {
        std::string cmd = std::string("timeout 120 ") + RRS_APP_PATH + " --headless --data-dir '" +
                          (dir / "data").string() + "' " + args + " 2>&1";
        RunResult r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        std::array<char, 4096> buf;
        size_t n;
        // The pipe is read until it closes, before pclose waits for the child. A child with much
        // to log would otherwise block on a full pipe.
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
            r.output.append(buf.data(), n);
        int status = pclose(p);
        // pclose gives a wait status, not an exit code, so the code has to be taken out of it.
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    // Every call writes the same script.json, so a second call within one test replaces the first
    // script. The extra options must bound the run, as the default does.
    RunResult RunScript(const std::string& steps, const std::string& extra = "--seconds 2") {
        return Run("--scene '" + SCENE + "' --script '" + Write("script.json", steps) + "' " + extra);
    }

    // The search moves on by one character after a hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    static int Count(const std::string& text, const std::string& needle) {
        int n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++n;
        return n;
    }

    // Pixel of a PNG, x/y from the bottom-left.
    static std::array<int, 3> Pixel(const engine::TextureHandle& t, int x, int y) {
        // Rows are stored from the top with four bytes per pixel, hence the flip of y. At
        // 1280x720, (920, 431) is row 288 and byte (288 * 1280 + 920) * 4 = 1478240. The point
        // must lie inside the image.
        size_t i = (static_cast<size_t>(t->height() - 1 - y) * t->width() + x) * 4;
        return {t->Pixels()[i], t->Pixels()[i + 1], t->Pixels()[i + 2]};
    }
};

TEST_F(ScriptedRunTest, ClickByPathReachesTheObjectAndAScreenshotIsWritten) {
    std::string before = (dir / "before.png").string(), after = (dir / "after.png").string();
    auto r = RunScript(R"([{"wait": 0.1}, {"screenshot": ")" + before + R"("},
                           {"click": {"path": "Sky/Target"}}, {"wait": 0.2}, {"screenshot": ")" +
                       after + R"("}])");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The first count asks for the target's first click, the second for a click on anything. Both
    // being 1 means that no other marker logged one.
    EXPECT_EQ(Count(r.output, "ClickMarker: clicked Sky/Target (1)"), 1) << r.output;
    EXPECT_EQ(Count(r.output, "ClickMarker: clicked"), 1) << "only the target was clicked\n" << r.output;

    auto b = engine::Texture::Load(before), a = engine::Texture::Load(after);
    ASSERT_TRUE(b && a) << r.output;
    // The pixel positions below hold only at this size: 720 pixels show 10 world units, 72 each,
    // so (3, 1) lands at 640 + 216 = 856 and 360 + 72 = 432.
    ASSERT_EQ(a->width(), 1280);
    ASSERT_EQ(a->height(), 720);
    // Target at world (3, 1) under an orthographic size of 5: screen (856, 432); its fuselage runs
    // to the right of that (the centre is the red star). Silver before the click, amber after it.
    auto pb = Pixel(b, 920, 431), pa = Pixel(a, 920, 431);
    // Blue tells the two colours apart, being high in silver and low in amber. The red check after
    // it rules out a pixel that is merely dark.
    EXPECT_GT(pb[2], 150) << "silver before: " << pb[0] << "," << pb[1] << "," << pb[2];
    EXPECT_LT(pa[2], 60) << "amber after: " << pa[0] << "," << pa[1] << "," << pa[2];
    EXPECT_GT(pa[0], 150);
}

// The name becomes the last part of the test's name, so it must be unique in its list and made of
// letters, digits or underscores.
struct ClickCase {
    const char* name;
    std::string steps;
    int clicks; // "ClickMarker: clicked Sky/Target" lines expected
};
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in Test a second time.
class ScriptedClickTest : public ScriptedRunTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ScriptedClickTest, OnlyAPressAndReleaseOverTheSpriteCount) {
    auto r = RunScript(GetParam().steps);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Count(r.output, "ClickMarker: clicked Sky/Target"), GetParam().clicks) << r.output;
}

// The release in DownThenUpLater comes 0.3 s later and a few pixels away yet still counts, while
// DragOffTheTarget presses on the target and releases over another object, which does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedClickTest,
    ::testing::Values(
        ClickCase{"EmptySky", R"([{"click": [100, 650]}])", 0},
        ClickCase{"ScreenPointOnTarget", R"([{"click": [856, 432]}])", 1},
        ClickCase{"TwoClicks", R"([{"click": {"path": "Sky/Target"}}, {"wait": 0.1}, {"click": [856, 432]}])",
                  2},
        ClickCase{"DownThenUpLater",
                  R"([{"down": [856, 432]}, {"wait": 0.3}, {"up": [860, 430]}, {"key": "Escape"}])", 1},
        ClickCase{"DragOffTheTarget",
                  R"([{"drag": {"from": {"path": "Sky/Target"}, "to": {"path": "Sky/Decoy"}}}])", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
    const char* name;
    std::string steps;
    std::string message;
};
void PrintTo(const FailCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptFailureTest : public ScriptedRunTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(ScriptFailureTest, ExitsNonZeroWithAMessage) {
    std::string later = (dir / "later.png").string();
    std::string steps = GetParam().steps;
    // Every LATER is replaced by the real path. The search restarts from the front each time, so
    // the path itself must not contain that word.
    for (size_t at; (at = steps.find("LATER")) != std::string::npos;)
        steps.replace(at, 5, later);
    auto r = RunScript(steps);
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(GetParam().message), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(later)) << "the run ends at the failing step";
}

// Most scripts put a screenshot after the bad step, so its file would show that the run went on.
// The wait of 0.3 s for a scene ends well inside the default two seconds.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFailureTest,
    ::testing::Values(
        FailCase{"UnknownPath",
                 R"([{"click": {"path": "Sky/Nothing"}}, {"wait": 0.1}, {"screenshot": "LATER"}])",
                 "no active object at path \"Sky/Nothing\""},
        FailCase{"UnwritableScreenshot",
                 R"([{"screenshot": "/nonexistent-dir/x.png"}, {"wait": 0.1}, {"screenshot": "LATER"}])",
                 "was not written"},
        FailCase{"UnknownStep", R"([{"jump": true}, {"screenshot": "LATER"}])", "unknown step \"jump\""},
        FailCase{"NotAList", R"({"wait": 1})", "expected a list of steps"},
        FailCase{"BadKey", R"([{"key": "Hyperdrive"}])", "needs a key name"},
        FailCase{"StoppedTime", R"([{"timescale": 0}, {"screenshot": "LATER"}])", "needs a factor above 0"},
        FailCase{"ExpectedSceneNeverComes",
                 R"([{"expect": {"scene": "Elsewhere", "within": 0.3}}, {"screenshot": "LATER"}])",
                 "the active scene is \"click_scene\", not \"Elsewhere\""},
        FailCase{"ExpectedObjectMissing", R"([{"expect": {"path": "Sky/Nothing"}}, {"screenshot": "LATER"}])",
                 "no active object at path \"Sky/Nothing\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedRunTest, ExpectStepPassesOnceTheSceneAndObjectAreThere) {
    auto r = RunScript(
        R"([{"expect": {"scene": "click_scene", "path": "Sky/Target", "within": 1}}, {"quit": true}])",
        "--seconds 30");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("expected scene click_scene"), std::string::npos) << r.output;
}

TEST_F(ScriptedRunTest, QuitStepEndsTheRunEarly) {
    std::string later = (dir / "later.png").string();
    // Thirty seconds leave ample time for the later steps, so a run that ignored the quit would
    // write the file.
    auto r =
        RunScript(R"([{"wait": 0.1}, {"quit": true}, {"wait": 0.5}, {"screenshot": ")" + later + R"("}])",
                  "--seconds 30");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(fs::exists(later));
}

TEST_F(ScriptedRunTest, ScreenshotOptionWritesTheLastFrameAtTheChosenSize) {
    std::string shot = (dir / "last.png").string();
    auto r = Run("--scene '" + SCENE + "' --frames 5 --size 320x180 --screenshot '" + shot + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto t = engine::Texture::Load(shot);
    ASSERT_TRUE(t) << r.output;
    EXPECT_EQ(t->width(), 320);
    EXPECT_EQ(t->height(), 180);
    auto sky = Pixel(t, 5, 5);
    EXPECT_EQ(sky, (std::array<int, 3>{0x6b, 0x7a, 0x8c})) << "the scene camera's background";

    // The command-line screenshot must also fail the run when its file cannot be written, just as
    // the script step does.
    auto bad = Run("--scene '" + SCENE + "' --frames 2 --screenshot /nonexistent-dir/last.png");
    EXPECT_NE(bad.exitCode, 0) << bad.output;
}

TEST_F(ScriptedRunTest, BadOptionsAndFiles) {
    // A malformed option has its own exit code, 2, while the unreadable files below need only give
    // some failure. Their single frame keeps the run short if the error goes unnoticed.
    EXPECT_EQ(Run("--size 12").exitCode, 2);
    EXPECT_NE(Run("--script /nonexistent-dir/s.json --frames 1").exitCode, 0);
    EXPECT_NE(Run("--scene /nonexistent-dir/scene.json --frames 1").exitCode, 0);
    auto help = Run("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--script FILE"), std::string::npos);
}

} // namespace

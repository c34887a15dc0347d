// What a new user meets on the command line: bad values refused up front, no invisible window,
// looking at the preferences leaves no trace.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The -1 remains when the pipe cannot be opened or the process does not exit normally, so a check
// for exit code 0 or 2 fails on it.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// The command goes through the shell, so callers quote their own paths. Standard error is merged
// into the output, and a run that hangs is ended after 120 s with a non-zero code.
RunResult RunApp(const std::string& command) {
    RunResult r;
    FILE* p = popen(("timeout 120 " + command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // Drain the pipe before pclose: a child blocked on a full pipe would never exit.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Deletes what an earlier run left, so a file found afterwards was made by this run.
fs::path Folder(const std::string& name) {
    fs::path dir = fs::path(RRS_BINARY_DIR) / "first_run" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

const std::string APP = RRS_APP_PATH;

} // namespace

TEST(FirstRun, BadValuesAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--seconds inf", "--seconds needs a finite number"},
        {"--seconds nan", "--seconds needs a finite number"},
        {"--seconds -1", "--seconds needs a finite number"},
        {"--data-dir ''", "--data-dir needs a folder"},
        {"--settings /nonexistent-dir/over.json", "no such file"},
    };
    const fs::path dir = Folder("bad_values");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // The case's arguments follow a valid --data-dir, so the row with '' gives that option
        // twice and the empty second value must still be refused.
        auto r =
            RunApp(APP + " --headless --frames 1 --data-dir '" + (dir / "data").string() + "' " + c.args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(FirstRun, WithoutADisplayTheWindowedGameSaysSoAndStops) {
    const fs::path dir = Folder("no_display");
    // Unsetting these variables gives the same result on a desktop as on a machine without one.
    auto r = RunApp("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + APP +
                    " --frames 5 --data-dir '" + (dir / "data").string() + "'");
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("no display: run with --headless, or set DISPLAY"), std::string::npos)
        << r.output;
}

TEST(FirstRun, DumpingPreferencesCreatesNoStore) {
    const fs::path dir = Folder("dump");
    auto r = RunApp(APP + " --dump-prefs --data-dir '" + (dir / "data").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.db")) << r.output;
}

TEST(FirstRun, AnUnknownSettingNameIsAnErrorUnderStrict) {
    const fs::path dir = Folder("unknown_setting");
    const std::string common = " --headless --frames 1 --data-dir '" + (dir / "data").string() + "'";
    // This run without the variable shows that the shared options pass --strict, so the failure
    // below comes from the variable alone.
    auto ok = RunApp(APP + " --strict" + common);
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    auto r = RunApp("env RRS_SETTING_ADS__FILL_RAET=0.5 " + APP + " --strict" + common);
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("RRS_SETTING_ADS__FILL_RAET names no setting"), std::string::npos) << r.output;
}

// What a new user meets on the command line: bad values refused up front, no invisible window,
// looking at the preferences leaves no trace, a data folder that cannot be written is still read.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "../ReadOnlyFolder.h"

namespace fs = std::filesystem;

namespace {

// Each test launches the real app binary through a shell and judges it by its exit code, its
// merged output and what it leaves on disk. RunApp does the launching, Folder hands out an emptied
// directory, and Contents and JsonLines reduce a run to values that compare with ==. The last test
// depends on order: a normal run fills the data folder, its dump and files are recorded, and only
// then do further runs see that folder read-only, from a child process that returns its findings
// as one string.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// The command passes through a shell, so callers quote paths themselves. A hung app is ended by
// timeout, which exits with 124; -1 means the pipe could not be opened or the shell died from a
// signal.
RunResult RunApp(const std::string& command) {
    RunResult r;
    FILE* p = popen(("timeout 120 " + command + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    // Drained to end of file before pclose: waiting first could deadlock once the app had filled
    // the pipe.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Deletes what an earlier run left. Tests pass a "data" child that is not created here, so the app
// starts without a data folder.
fs::path Folder(const std::string& name) {
    fs::path dir = fs::path(RRS_BINARY_DIR) / "first_run" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

const std::string APP = RRS_APP_PATH;

// Every file under the folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The lines of --dump-prefs, without what went to the log.
std::string JsonLines(const std::string& output) {
    std::string lines;
    for (size_t at = 0; at < output.size();) {
        // Without a final newline find gives npos, which min clamps to the size, so the last line
        // still counts. "log\n{a}\n" yields "{a}\n": the line at 0 is skipped, the one at 4 kept,
        // and 8 ends the loop.
        const size_t end = std::min(output.find('\n', at), output.size());
        if (output[at] == '{') lines += output.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return lines;
}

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
        auto r =
            RunApp(APP + " --headless --frames 1 --data-dir '" + (dir / "data").string() + "' " + c.args);
        // Exactly 2, so that a timeout (124) or a crash does not pass for a refusal.
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

TEST(FirstRun, WithoutADisplayTheWindowedGameSaysSoAndStops) {
    const fs::path dir = Folder("no_display");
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
    // The control run: the same flags succeed without the variable, so the failure below comes
    // from the variable alone.
    auto ok = RunApp(APP + " --strict" + common);
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    auto r = RunApp("env RRS_SETTING_ADS__FILL_RAET=0.5 " + APP + " --strict" + common);
    EXPECT_NE(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("RRS_SETTING_ADS__FILL_RAET names no setting"), std::string::npos) << r.output;
}

TEST(FirstRun, AReadOnlyDataFolderIsReadAndLeftAsItWas) {
    const fs::path data = Folder("read_only") / "data";
    const std::string dataArg = " --data-dir '" + data.string() + "'";
    // Past the intro into the menu: the first run stores the starting balance and stock.
    ASSERT_EQ(RunApp(APP + " --headless --seconds 6" + dataArg).exitCode, 0);
    const RunResult stored = RunApp(APP + " --dump-prefs" + dataArg);
    ASSERT_EQ(stored.exitCode, 0) << stored.output;
    ASSERT_NE(stored.output.find("\"key\":\"KeyTesmarPoint\""), std::string::npos) << stored.output;
    const std::string values = JsonLines(stored.output);
    // Taken after the dump above, so anything that dump wrote is already part of the baseline.
    const auto before = Contents(data);

    // Programs started in the child inherit its mount namespace, so both runs see the folder
    // read-only.
    const readonlytest::Run run = readonlytest::WithReadOnlyFolder(data, [&](const auto&) {
        const RunResult dump = RunApp(APP + " --dump-prefs" + dataArg);
        const RunResult play = RunApp(APP + " --headless --seconds 6" + dataArg);
        return std::to_string(dump.exitCode) + "\n" + JsonLines(dump.output) + "\x1e" +
               std::to_string(play.exitCode) + "\n" + play.output;
    });
    // Must come before the exit code check, since an unsupported mount also ends the child with a
    // nonzero code.
    if (!run.supported) GTEST_SKIP() << "no read-only mount can be made here";
    ASSERT_EQ(run.exitCode, 0);
    const size_t split = run.output.find('\x1e');
    ASSERT_NE(split, std::string::npos) << run.output;
    const std::string dump = run.output.substr(0, split), play = run.output.substr(split + 1);
    // One comparison covers the exit code, the values and their order.
    EXPECT_EQ(dump, "0\n" + values) << "--dump-prefs prints the stored values";

    EXPECT_TRUE(play.starts_with("0\n")) << play;
    // The menu stores a little on the way in: that fails once, in one line, not every frame.
    size_t errors = 0;
    for (size_t at = play.find("[error]"); at != std::string::npos; at = play.find("[error]", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << play;
    EXPECT_NE(play.find("[error] prefs: commit to " + (data / "prefs.db").string() + " failed"),
              std::string::npos)
        << play;
    EXPECT_EQ(play.find("in memory only"), std::string::npos) << play;

    EXPECT_EQ(Contents(data), before) << "nothing in the folder changed";
    // The mount existed only in the child's namespace, so this dump reads the folder as an
    // ordinary one again. It follows the file comparison so that it cannot affect it.
    EXPECT_EQ(JsonLines(RunApp(APP + " --dump-prefs" + dataArg).output), values);
}

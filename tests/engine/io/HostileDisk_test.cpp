// A disk that refuses writes, a folder that cannot be written and a folder left with the
// temporaries of killed writers.
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"

#include <gtest/gtest.h>

#include "../../ReadOnlyFolder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogType;
namespace io = engine::io;

namespace {

// Removes whatever an earlier run left under this name, so leftovers cannot change a count or a
// directory listing.
fs::path FreshFolder(const std::string& name) {
    const fs::path p = fs::path(RRS_BINARY_DIR) / "hostile_disk" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// A process id nobody runs now.
long DeadPid() {
    // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone means it
    // does not; EPERM also makes kill fail, but for a process that runs under another user. The
    // result is -1 if no id is free, so callers assert that it is above 0.
    for (long pid = 4000000; pid > 1000; --pid)
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return pid;
    return -1;
}

void Frame() {
    io::FlushPendingWrites();
    io::PumpCompletions();
}

} // namespace

TEST(HostileDisk, AWriteThatFailsEveryFrameIsLoggedOnceAndItsRecoveryOnce) {
    // FreshFolder creates only the parent, and the expected errors rely on the write not creating
    // "gone" itself.
    const fs::path folder = FreshFolder("failing") / "gone"; // not there: every write fails
    const std::string file = (folder / "save.json").string();
    LogCapture cap;
    for (int frame = 0; frame < 30; ++frame) {
        io::WriteFileAsync(file, io::Bytes{'a'});
        Frame();
    }
    // Thirty failed writes to one path leave one error line, not thirty.
    EXPECT_EQ(cap.Count(LogType::Error, "io: write " + file), 1);

    fs::create_directories(folder); // space is back
    io::WriteFileAsync(file, io::Bytes{'o', 'k'});
    Frame();
    // The second good write must stay silent: recovery is logged when the state changes, not at
    // each success.
    io::WriteFileAsync(file, io::Bytes{'o', 'k'});
    Frame();
    EXPECT_EQ(cap.Count(LogType::Log, "writes to " + file + " work again"), 1);
    EXPECT_EQ(io::ReadFile(file).Text(), "ok");

    // A new failure after the recovery is a new condition.
    fs::remove_all(folder);
    io::WriteFileAsync(file, io::Bytes{'b'});
    Frame();
    // The capture spans the whole test, so this is the first error plus the new one.
    EXPECT_EQ(cap.Count(LogType::Error, "io: write " + file), 2);
}

TEST(HostileDisk, AReadOnlyFolderIsReadAndItsFilesStayWhole) {
    const fs::path folder = FreshFolder("read_only");
    const std::string file = (folder / "save.json").string();
    ASSERT_TRUE(io::WriteFile(file, std::string_view("stored")).ok);
    const long dead = DeadPid();
    ASSERT_GT(dead, 0);
    // The process id after ".tmp-" tells the sweep whose file this is.
    const std::string deadTemp = ".save.json.tmp-" + std::to_string(dead) + "-1";
    std::ofstream(folder / deadTemp) << "a killed writer's"; // the sweep cannot remove it here
    // Synchronous calls only: a forked child has no file worker thread.
    const readonlytest::Run run = readonlytest::WithReadOnlyFolder(folder, [&](const auto&) {
        LogCapture cap;
        // A forked child cannot change the parent's variables, so it returns its findings as text
        // for the parent to compare.
        std::string seen = "swept " + std::to_string(io::SweepTemporaryFiles(folder.string())) + "\n";
        seen += io::ReadFile(file).Text() + "\n";
        const io::FileResult write = io::WriteFile(file, std::string_view("new"));
        // Keeps only the system's reason: the text after the last ": ", with 2 skipping the colon
        // and the space.
        seen += write.ok ? "written" : write.error.substr(write.error.rfind(": ") + 2);
        return seen + "\nerrors " + std::to_string(cap.Errors()) + "\n";
    });
    if (!run.supported) GTEST_SKIP() << "no read-only mount can be made here";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "swept 0\nstored\nRead-only file system\nerrors 1\n");
    EXPECT_EQ(io::ReadFile(file).Text(), "stored");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // No third name may appear, so the refused write left no temporary of its own. Sorting is
    // needed because directory order is unspecified.
    EXPECT_EQ(names, (std::vector<std::string>{deadTemp, "save.json"}));
}

TEST(HostileDisk, TheSweepRemovesOnlyTemporariesOfWritersThatNoLongerRun) {
    const long dead = DeadPid();
    ASSERT_GT(dead, 0);
    const fs::path folder = FreshFolder("sweep");
    fs::create_directories(folder / "saves");
    const std::string deadTemp = ".save.json.tmp-" + std::to_string(dead) + "-7";
    const std::string liveTemp = ".save.json.tmp-" + std::to_string(::getpid()) + "-1";
    for (const fs::path& p : {folder / deadTemp, folder / "saves" / deadTemp, folder / liveTemp,
                              folder / "notes.tmp", folder / "save.json"})
        std::ofstream(p) << "x";

    // Two of the five files carry the dead id, one of them in a subfolder, so the sweep must
    // descend.
    EXPECT_EQ(io::SweepTemporaryFiles(folder.string()), 2);
    EXPECT_FALSE(fs::exists(folder / deadTemp));
    EXPECT_FALSE(fs::exists(folder / "saves" / deadTemp));
    EXPECT_TRUE(fs::exists(folder / liveTemp)) << "a running writer keeps its file";
    EXPECT_TRUE(fs::exists(folder / "notes.tmp"));
    EXPECT_TRUE(fs::exists(folder / "save.json"));
    EXPECT_EQ(io::SweepTemporaryFiles((folder / "missing").string()), 0);
}

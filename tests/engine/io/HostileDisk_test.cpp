// A disk that refuses writes and a folder left with the temporaries of killed writers.
#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogType;
namespace io = engine::io;

namespace {

fs::path FreshFolder(const std::string& name) {
    const fs::path p = fs::path(RRS_BINARY_DIR) / "hostile_disk" / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// A process id nobody runs now.
long DeadPid() {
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
    const fs::path folder = FreshFolder("failing") / "gone"; // not there: every write fails
    const std::string file = (folder / "save.json").string();
    LogCapture cap;
    for (int frame = 0; frame < 30; ++frame) {
        io::WriteFileAsync(file, io::Bytes{'a'});
        Frame();
    }
    EXPECT_EQ(cap.Count(LogType::Error, "io: write " + file), 1);

    fs::create_directories(folder); // space is back
    io::WriteFileAsync(file, io::Bytes{'o', 'k'});
    Frame();
    io::WriteFileAsync(file, io::Bytes{'o', 'k'});
    Frame();
    EXPECT_EQ(cap.Count(LogType::Log, "writes to " + file + " work again"), 1);
    EXPECT_EQ(io::ReadFile(file).Text(), "ok");

    // A new failure after the recovery is a new condition.
    fs::remove_all(folder);
    io::WriteFileAsync(file, io::Bytes{'b'});
    Frame();
    EXPECT_EQ(cap.Count(LogType::Error, "io: write " + file), 2);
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

    EXPECT_EQ(io::SweepTemporaryFiles(folder.string()), 2);
    EXPECT_FALSE(fs::exists(folder / deadTemp));
    EXPECT_FALSE(fs::exists(folder / "saves" / deadTemp));
    EXPECT_TRUE(fs::exists(folder / liveTemp)) << "a running writer keeps its file";
    EXPECT_TRUE(fs::exists(folder / "notes.tmp"));
    EXPECT_TRUE(fs::exists(folder / "save.json"));
    EXPECT_EQ(io::SweepTemporaryFiles((folder / "missing").string()), 0);
}

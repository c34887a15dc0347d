// A writer process is killed at random moments, 200 times over one growing store; after every kill
// the file must open cleanly and hold exactly a prefix of the frames the writer committed.
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "PrefsTestFolder.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsTransaction.h"

using engine::LogCapture;
using engine::PrefsStore;
using engine::PrefsTransaction;

namespace {

constexpr int SLOTS = 97; // bounds the key count while frames keep growing

int SlotValue(int frame) {
    return frame * 7 + 1;
}
std::string SlotText(int frame) {
    return std::string(frame % 40, 'x') + std::to_string(frame);
}

// Frame j writes slot j % SLOTS, the text, an odd/even marker, and "n" = j last, then commits.
// Every fifth frame also writes a pair inside a scope that spans two more end-of-frame commits.
[[noreturn]] void RunWriter(const std::string& folder, int readyFd) {
    engine::Log::SetEnabled(false);
    PrefsStore store;
    if (!store.Open(folder)) ::_exit(3);
    int frame = store.HasKey("n") ? store.GetInt("n") + 1 : 0;
    bool signalled = false;
    for (;; ++frame) {
        const std::string slot = std::to_string(frame % SLOTS);
        store.SetInt("v" + slot, SlotValue(frame));
        store.SetString("s" + slot, SlotText(frame));
        if (frame % 2)
            store.SetInt("odd", frame);
        else
            store.DeleteKey("odd");
        store.SetFloat("f", frame * 0.5f);
        store.SetInt("n", frame);
        if (frame % 5 == 0) {
            PrefsTransaction scope(store);
            store.SetInt("pairA", frame);
            store.EndFrame();
            store.EndFrame();
            store.SetInt("pairB", frame);
        }
        store.EndFrame();
        if (!signalled) {
            (void)!::write(readyFd, "r", 1); // at least one frame is on disk
            signalled = true;
        }
    }
}

// Returns the last committed frame after checking everything against it.
int CheckPrefix(const PrefsStore& s, int run) {
    EXPECT_TRUE(s.HasKey("n")) << "run " << run;
    const int k = s.GetInt("n", -1);
    int keys = 2; // n, f
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (slot > k) {
            EXPECT_FALSE(s.HasKey("v" + std::to_string(slot))) << "run " << run << " slot " << slot;
            continue;
        }
        const int frame = k - ((k - slot) % SLOTS); // the newest frame <= k that wrote this slot
        EXPECT_EQ(s.GetInt("v" + std::to_string(slot), -1), SlotValue(frame)) << "run " << run << " k " << k;
        EXPECT_EQ(s.GetString("s" + std::to_string(slot)), SlotText(frame)) << "run " << run << " k " << k;
        keys += 2;
    }
    EXPECT_EQ(s.HasKey("odd"), k % 2 == 1) << "run " << run << " k " << k;
    if (k % 2 == 1) {
        EXPECT_EQ(s.GetInt("odd"), k);
        ++keys;
    }
    EXPECT_EQ(s.GetFloat("f", -1.0f), k * 0.5f) << "run " << run;
    EXPECT_EQ(s.HasKey("pairA"), s.HasKey("pairB")) << "run " << run;
    EXPECT_EQ(s.GetInt("pairA", -1), s.GetInt("pairB", -1)) << "run " << run;
    if (k >= 0) {
        EXPECT_EQ(s.GetInt("pairA", -1), k - k % 5) << "run " << run << " k " << k;
    }
    keys += s.HasKey("pairA") ? 2 : 0;
    // Nothing but these keys: a line per key in the dump.
    const std::string dump = s.DumpJsonLines();
    EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), keys) << "run " << run;
    return k;
}

} // namespace

TEST(PrefsCrash, KilledWriterLeavesACommittedPrefix) {
    PrefsTestFolder dir;
    std::mt19937 rng(20240611);
    int previous = -1;
    int progressed = 0;
    for (int run = 0; run < 200; ++run) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            RunWriter(dir.Folder(), ready[1]);
        }
        ::close(ready[1]);
        char c = 0;
        const ssize_t got = ::read(ready[0], &c, 1);
        ::close(ready[0]);
        if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 12000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_EQ(got, 1) << "writer failed to start, status " << status;

        LogCapture cap;
        PrefsStore s;
        ASSERT_TRUE(s.Open(dir.Folder())) << "run " << run;
        ASSERT_EQ(cap.Errors(), 0) << "run " << run << ": " << cap.Entries().front().message;
        const int k = CheckPrefix(s, run);
        if (::testing::Test::HasFailure()) FAIL() << "stopped at run " << run;
        EXPECT_GT(k, previous) << "run " << run; // each writer committed at least its first frame
        progressed += k - previous;
        previous = k;
    }
    EXPECT_TRUE(dir.Matching("prefs.db.corrupt-").empty());
    RecordProperty("frames", progressed);
}

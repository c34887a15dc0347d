/*
 * Checks that file writes replace the whole target or leave it alone, and that asynchronous work
 * keeps its order. Queued operations run in the background, and their callbacks wait until
 * PumpCompletions is called on the test's thread. FlushPendingWrites waits for the queued work
 * without delivering callbacks, so tests can look at the disk and at the callbacks separately.
 * Errors come back as values in FileResult, and failed writes are logged as well. The last test
 * kills a writing child process to check that an interrupted write leaves a complete file.
 */
#include "engine/io/File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogType;
namespace io = engine::io;

namespace {

// Gives each test a folder of its own and deletes it at the end. The process id separates test
// programs running side by side, and the counter separates folders within one process: process
// 4711 gets rrs-io-test-4711-0, then rrs-io-test-4711-1.
struct TempFolder {
    fs::path path;
    TempFolder() {
        static std::atomic<int> counter{0};
        path = fs::temp_directory_path() /
               ("rrs-io-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a run that ended abruptly may have left a folder of the same
        // name.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The overload with an error code reports failure without throwing for it; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path))
            names.push_back(e.path().filename().string());
        // Directory iteration has no defined order, and the tests compare whole lists. Those
        // comparisons also reveal temporary files left behind.
        std::sort(names.begin(), names.end());
        return names;
    }
};

io::Bytes ToBytes(const std::string& s) {
    return io::Bytes(s.begin(), s.end());
}

// Leaves no completion behind for the next test.
void Settle() {
    // Flushing comes first so that every result is ready to deliver. Pumping first could miss an
    // operation that finishes just afterwards.
    io::FlushPendingWrites();
    io::PumpCompletions();
}

} // namespace

TEST(File, WriteReplacesWholeFileAndLeavesNoTemporary) {
    TempFolder dir;
    const std::string path = dir.File("save.dat");
    // The long content goes first: overwriting in place without truncating would leave 9,995 x
    // characters after the five bytes of "short".
    ASSERT_TRUE(io::WriteFile(path, std::string(10000, 'x')).ok);
    ASSERT_TRUE(io::WriteFile(path, std::string_view("short")).ok);
    const io::FileResult r = io::ReadFile(path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Text(), "short");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"save.dat"});
}

TEST(File, BinaryBytesRoundTrip) {
    TempFolder dir;
    io::Bytes bytes;
    // 768 bytes hold each byte value three times, including zero and line endings, which text
    // handling could cut off or change.
    for (int i = 0; i < 256 * 3; ++i)
        bytes.push_back(static_cast<std::uint8_t>(i));
    ASSERT_TRUE(io::WriteFile(dir.File("b.bin"), bytes).ok);
    EXPECT_EQ(io::ReadFile(dir.File("b.bin")).bytes, bytes);
    // An empty file is a successful read with no bytes; only ok tells it apart from a failed read,
    // which has no bytes either.
    ASSERT_TRUE(io::WriteFile(dir.File("empty"), io::Bytes{}).ok);
    const io::FileResult empty = io::ReadFile(dir.File("empty"));
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST(File, FailedWriteKeepsOldContentAndCleansUp) {
    TempFolder dir;
    // A non-empty folder in the target's place makes the final rename fail after the data was written.
    fs::create_directories(dir.path / "blocked" / "inner");
    LogCapture cap;
    const io::FileResult r = io::WriteFile(dir.File("blocked"), std::string_view("data"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("blocked"), std::string::npos) << r.error;
    EXPECT_EQ(cap.Count(LogType::Error, "blocked"), 1);
    EXPECT_TRUE(fs::is_directory(dir.path / "blocked" / "inner"));
    // The blocked folder as the sole entry shows that the temporary file was removed after the
    // failed rename.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"blocked"});
}

TEST(File, ReadErrorsAreValues) {
    TempFolder dir;
    // The needle is a part of the expected message. The first three cases fail in the file system,
    // while the empty path has a message of its own.
    struct Case {
        std::string path;
        std::string needle;
    } cases[] = {
        {dir.File("missing.dat"), "No such file"},
        {dir.File("nofolder/x.dat"), "No such file"},
        {dir.path.string(), "directory"},
        {"", "empty path"},
    };
    for (const auto& c : cases) {
        const io::FileResult r = io::ReadFile(c.path);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_TRUE(r.bytes.empty());
        EXPECT_NE(r.error.find(c.needle), std::string::npos) << c.path << " -> " << r.error;
    }
}

TEST(File, WriteIntoMissingFolderFails) {
    TempFolder dir;
    LogCapture cap;
    // WriteFile does not create missing parent folders; the caller has to make them first.
    const io::FileResult r = io::WriteFile(dir.File("nofolder/x.dat"), std::string_view("a"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("No such file"), std::string::npos) << r.error;
}

TEST(FileAsync, CompletionsArriveOnlyInPump) {
    TempFolder dir;
    int calls = 0;
    io::FileResult seen;
    io::FileOp op = io::WriteFileAsync(dir.File("a"), ToBytes("hello"), [&](const io::FileResult& r) {
        ++calls;
        seen = r;
    });
    // After the flush the data is on disk, as the read below shows, yet the callback has not run
    // and Done is still false. Both change in the pump, so callers may rely on callbacks not
    // interrupting them between pumps.
    io::FlushPendingWrites();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(op.Done());
    EXPECT_EQ(io::ReadFile(dir.File("a")).Text(), "hello");
    EXPECT_EQ(io::PumpCompletions(), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(seen.ok) << seen.error;
    EXPECT_TRUE(op.Done());
    EXPECT_TRUE(op.Result().ok);
    // A completion is delivered once; a second pump finds nothing.
    EXPECT_EQ(io::PumpCompletions(), 0);
    EXPECT_EQ(calls, 1);
}

TEST(FileAsync, QueuedWritesToOnePathEndWithNewest) {
    TempFolder dir;
    const std::string path = dir.File("same.dat");
    const std::string other = dir.File("other.dat");
    std::vector<int> order;
    std::vector<io::FileOp> ops;
    constexpr int COUNT = 200;
    for (int i = 0; i < COUNT; ++i) {
        // Different sizes, so a stale or mixed write would show.
        ops.push_back(io::WriteFileAsync(path, ToBytes(std::to_string(i) + std::string(i * 37 % 5000, '.')),
                                         [&order, i](const io::FileResult& r) {
                                             EXPECT_TRUE(r.ok) << r.error;
                                             order.push_back(i);
                                         }));
        // Writes to a second path are mixed in to show that the two files do not disturb each
        // other. The last multiple of 3 below 200 is 198, hence the "o198" expected later.
        if (i % 3 == 0) io::WriteFileAsync(other, ToBytes("o" + std::to_string(i)));
    }
    io::FlushPendingWrites();
    const int last = COUNT - 1;
    // For i = 199 the padding is 199 * 37 = 7363, modulo 5000 = 2363 dots after the number.
    EXPECT_EQ(io::ReadFile(path).Text(), std::to_string(last) + std::string(last * 37 % 5000, '.'));
    EXPECT_EQ(io::ReadFile(other).Text(), "o198");
    io::PumpCompletions();
    std::vector<int> expected(COUNT);
    for (int i = 0; i < COUNT; ++i)
        expected[i] = i;
    // Callbacks arrive in the order the writes were issued, including those whose content was soon
    // replaced.
    EXPECT_EQ(order, expected);
    for (const auto& op : ops)
        EXPECT_TRUE(op.Done() && op.Result().ok);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"other.dat", "same.dat"}));
}

TEST(FileAsync, EarlierWriteNeverLandsAfterLaterOne) {
    TempFolder dir;
    const std::string path = dir.File("p");
    // A synchronous write issued after queued ones must be the last to land; a synchronous read waits
    // for what was queued before it.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 10; ++i)
            io::WriteFileAsync(path, ToBytes(std::string(50000, char('a' + i))));
        // There is no flush before this read, so it has to wait for the ten queued writes by
        // itself. The last of them, i = 9, writes the letter j.
        EXPECT_EQ(io::ReadFile(path).Text(), std::string(50000, 'j'));
        io::WriteFileAsync(path, ToBytes("async"));
        ASSERT_TRUE(io::WriteFile(path, std::string_view("sync")).ok);
        // Gives a queued write that was wrongly overtaken the chance to land, so that the read
        // below would show "async".
        io::FlushPendingWrites();
        EXPECT_EQ(io::ReadFile(path).Text(), "sync") << "round " << round;
    }
    // No round pumps, so waiting completions are cleared here before a later test checks how many
    // a pump delivers.
    Settle();
}

TEST(FileAsync, ReadSeesEarlierQueuedWrite) {
    TempFolder dir;
    const std::string path = dir.File("r");
    ASSERT_TRUE(io::WriteFile(path, std::string_view("before")).ok);
    // The read is queued behind this write with no flush between them, so getting "before" would
    // mean the read had overtaken it.
    io::WriteFileAsync(path, ToBytes("after"));
    std::string text;
    io::ReadFileAsync(path, [&](const io::FileResult& r) { text = r.ok ? r.Text() : "error: " + r.error; });
    Settle();
    EXPECT_EQ(text, "after");
}

TEST(FileAsync, MissingFileAndFailedWriteAreErrorValues) {
    TempFolder dir;
    LogCapture cap;
    // Both results start out as successes, and this one with a byte in it, so the checks below
    // fail if a callback never runs.
    io::FileResult readResult{true, "", {1}};
    io::FileResult writeResult{true, "", {}};
    io::ReadFileAsync(dir.File("missing"), [&](const io::FileResult& r) { readResult = r; });
    io::WriteFileAsync(dir.File("no/such/folder"), ToBytes("x"),
                       [&](const io::FileResult& r) { writeResult = r; });
    Settle();
    EXPECT_FALSE(readResult.ok);
    EXPECT_TRUE(readResult.bytes.empty());
    EXPECT_NE(readResult.error.find("missing"), std::string::npos) << readResult.error;
    EXPECT_FALSE(writeResult.ok);
    // A missing file is an ordinary answer; a lost write is logged.
    EXPECT_EQ(cap.Count(LogType::Error, "missing"), 0);
    EXPECT_EQ(cap.Count(LogType::Error, "no/such/folder"), 1);
}

TEST(FileAsync, CancelDropsCallbackButWriteLands) {
    TempFolder dir;
    bool called = false;
    io::FileOp write =
        io::WriteFileAsync(dir.File("w"), ToBytes("kept"), [&](const io::FileResult&) { called = true; });
    io::FileOp read = io::ReadFileAsync(dir.File("w"), [&](const io::FileResult&) { called = true; });
    // Cancelling comes before any pump, so the callbacks are still undelivered. Both handles count
    // as done at once, and the read reports "cancelled" without waiting for a pump. The queued
    // write itself is not withdrawn.
    write.Cancel();
    read.Cancel();
    EXPECT_TRUE(write.Done());
    EXPECT_FALSE(read.Result().ok);
    EXPECT_EQ(read.Result().error, "cancelled");
    Settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(io::ReadFile(dir.File("w")).Text(), "kept");
    // A default-constructed handle refers to no operation and is not done either, so a loop
    // waiting for Done on it would never end.
    EXPECT_FALSE(io::FileOp().Valid());
    EXPECT_FALSE(io::FileOp().Done());
}

TEST(FileAsync, CallbackMayStartMoreWorkDeliveredNextPump) {
    TempFolder dir;
    std::vector<std::string> log;
    io::WriteFileAsync(dir.File("c"), ToBytes("one"), [&](const io::FileResult&) {
        log.push_back("written");
        io::ReadFileAsync(dir.File("c"), [&](const io::FileResult& r) { log.push_back("read " + r.Text()); });
    });
    io::FlushPendingWrites();
    // The count is 1 although the callback queues a read: work started inside a pump is left for
    // the next one, so a callback that keeps queuing work cannot trap the pump in a loop.
    EXPECT_EQ(io::PumpCompletions(), 1);
    EXPECT_EQ(log, std::vector<std::string>{"written"});
    io::FlushPendingWrites();
    EXPECT_EQ(io::PumpCompletions(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"written", "read one"}));
}

// A writer killed at random points must leave either the old or the new file, never a mix or a stub.
TEST(File, KilledWriterNeverLeavesHalfFile) {
    TempFolder dir;
    const std::string path = dir.File("big.dat");
    // The contents differ in both letter and length, so a mix or a cut-off file matches neither.
    const std::string a(1 << 20, 'a');
    const std::string b((1 << 20) + 4096, 'b');
    ASSERT_TRUE(io::WriteFile(path, a).ok);
    Settle(); // the worker must be idle before fork
    // The fixed seed repeats the same delays on each run, though the exact point of the kill still
    // depends on scheduling.
    std::mt19937 rng(1234);
    for (int run = 0; run < 25; ++run) {
        // The child sends one byte through this pipe after its first complete write. The parent
        // waits for it, so the kill falls into the repeated writes and not into the child's
        // startup.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The loop has no exit, so the child cannot return into the test framework or run the
            // TempFolder destructor, which would delete the folder the parent still uses.
            for (int i = 0;; ++i) {
                (void)io::WriteFile(path, i % 2 ? a : b); // killed at a random point: no outcome to read
                if (i == 0) (void)!::write(ready[1], "r", 1);
            }
        }
        ::close(ready[1]);
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        // Waits between 0 and 19,999 microseconds, to spread the kills over different stages of a
        // write.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        ::kill(child, SIGKILL);
        // Waiting for the child to end also keeps it from staying behind as a zombie, and the read
        // below then has no writer running beside it.
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string text = io::ReadFile(path).Text();
        ASSERT_TRUE(text == a || text == b) << "run " << run << ": " << text.size() << " bytes";
    }
}

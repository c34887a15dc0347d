/*
 * Checks the awaitable file calls, whose work is done on a worker but whose tasks complete only
 * when the world steps. A test starts a task, then uses FramesUntil to let the worker finish and
 * step the world until the task is done. File errors come back inside the result, while
 * cancellation ends the task as canceled. The calls find the current World by themselves, so the
 * fixture owns one and the last test runs without.
 */
#include "engine/io/FileTasks.h"

#include "engine/core/World.h"
#include "engine/io/FilePump.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace engine;

namespace {

class FileTasksTest : public testing::Test {
protected:
    FileTasksTest() {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("rrs-filetasks-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(folder);
    }
    ~FileTasksTest() override {
        // Queued writes may still target the folder, so they must finish before it is removed.
        io::FlushPendingWrites();
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        fs::remove_all(folder, ec);
    }
    std::string File(const std::string& name) const { return (folder / name).string(); }
    // Frames until `done` (at most `limit`), each after the worker has caught up.
    int FramesUntil(const std::function<bool()>& done, int limit = 10) {
        // The condition is tested before each frame, so finished work costs 0 frames. Reaching the
        // limit is not reported as a failure; callers have to check the outcome themselves.
        int n = 0;
        for (; !done() && n < limit; ++n) {
            io::FlushPendingWrites();
            world.Step(1.0f / 60.0f);
        }
        return n;
    }

    fs::path folder;
    World world;
};

TEST_F(FileTasksTest, AWriteThenReadRoutineRoundTripsOnTheFrameLoop) {
    const std::string path = File("round.bin");
    // Zeros, a newline and 255 would expose any handling of the data as text.
    io::Bytes payload = {0, 1, 2, 250, 255, '\n', 0};
    io::FileResult wrote, read;
    uint64_t startedIn = world.time().frameCount, endedIn = 0;
    // The lambda captures nothing on purpose: a coroutine does not keep its lambda's captures
    // alive, but by-value parameters are copied into its frame. The references point to locals
    // that outlive the task.
    auto routine = [](std::string p, io::Bytes bytes, io::FileResult& w, io::FileResult& r,
                      uint64_t& end) -> Task<void> {
        w = co_await io::FileTasks::WriteAsync(p, bytes);
        r = co_await io::FileTasks::ReadAsync(p);
        end = Time::frameCount();
    };
    Task<void> task = routine(path, payload, wrote, read, endedIn);
    io::FlushPendingWrites();
    EXPECT_FALSE(task.IsCompleted()) << "completions wait for the frame loop";
    FramesUntil([&] { return task.IsCompleted(); });
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_TRUE(wrote.ok) << wrote.error;
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.bytes, payload);
    // The routine must have resumed in a later frame than the one it started in.
    EXPECT_GT(endedIn, startedIn);
    EXPECT_NE(world.FindModule<io::FilePump>(), nullptr) << "installed by the first call";

    auto text = io::FileTasks::WriteAsync(File("words.txt"), std::string_view("red river"));
    FramesUntil([&] { return text.IsCompleted(); });
    EXPECT_EQ(io::ReadFile(File("words.txt")).Text(), "red river");
}

TEST_F(FileTasksTest, AMissingFileIsAFailedResultNotAFaultedTask) {
    auto task = io::FileTasks::ReadAsync(File("absent.txt"));
    FramesUntil([&] { return task.IsCompleted(); });
    // A missing file does not throw at co_await; callers have to look at ok.
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(task.Result().ok);
    EXPECT_FALSE(task.Result().error.empty());
}

TEST_F(FileTasksTest, ACancelledReadEndsCanceledAndIsNeverDelivered) {
    ASSERT_TRUE(io::WriteFile(File("c.txt"), std::string_view("x")).ok);
    CancellationSource cancel;
    bool threw = false, finished = false;
    auto routine = [](CancellationToken token, std::string p, bool& t, bool& f) -> Task<void> {
        try {
            co_await io::FileTasks::ReadAsync(p, token);
            f = true;
        } catch (const OperationCanceledException&) {
            t = true;
        }
    };
    Task<void> task = routine(cancel.Token(), File("c.txt"), threw, finished);
    io::FlushPendingWrites(); // the read has finished on the worker, not yet been delivered
    cancel.Cancel();
    // Checked without a Step in between: Cancel itself resumes the routine with the exception.
    EXPECT_TRUE(threw);
    // The condition is never met, so this runs three full frames, enough for the finished read to
    // arrive if it were still going to be delivered.
    FramesUntil([] { return false; }, 3);
    EXPECT_FALSE(finished);
    // The routine caught the exception and returned normally, so its own task succeeded although
    // the read inside was cancelled.
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);

    CancellationSource already;
    already.Cancel();
    auto early = io::FileTasks::ReadAsync(File("c.txt"), already.Token());
    // With a token cancelled beforehand the task is over on return, with no frame needed.
    EXPECT_EQ(early.Status(), TaskStatus::Canceled);
}

TEST_F(FileTasksTest, EachCompletionArrivesOnceWithTheRuntimePumpToo) {
    runtime::InstallServices(world); // a second pump of the same completions
    int delivered = 0;
    std::vector<Task<io::FileResult>> tasks;
    for (int i = 0; i < 5; ++i) {
        tasks.push_back(io::FileTasks::WriteAsync(File("n" + std::to_string(i)), std::to_string(i)));
        // Plain callbacks run beside the tasks, so both ways of delivery are checked under two
        // pumps.
        io::ReadFileAsync(File("missing"), [&](const io::FileResult&) { ++delivered; });
    }
    FramesUntil([&] {
        for (auto& t : tasks)
            if (!t.IsCompleted()) return false;
        return delivered == 5;
    });
    // Two extra frames give a duplicate delivery the chance to push the count above 5.
    FramesUntil([] { return false; }, 2);
    EXPECT_EQ(delivered, 5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(tasks[i].Result().ok);
        EXPECT_EQ(io::ReadFile(File("n" + std::to_string(i))).Text(), std::to_string(i));
    }
}

TEST(FileTasksNoWorld, WithoutAWorldItFailsAtOnce) {
    // The test means nothing if an earlier one left a World behind, so it stops here in that case.
    ASSERT_EQ(World::Current(), nullptr);
    LogCapture log;
    auto task = io::FileTasks::ReadAsync("/nonexistent");
    // No frame loop exists to finish the task later, so it must already be complete, with the
    // failure in its result.
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_FALSE(task.Result().ok);
    EXPECT_EQ(log.Count(LogType::Error, "no World"), 1);
}

} // namespace

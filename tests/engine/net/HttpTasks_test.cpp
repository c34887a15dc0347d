/*
 * Runs awaitable HTTP calls against a real loopback server and checks how their tasks end: with a
 * response, with an error held in the result, or cancelled. The fixture pairs a server, which
 * answers on its own thread, with a World whose steps move the shared client's requests forward on
 * the test thread. Waiting therefore means stepping frames with short pauses, not just sleeping.
 * What the server records for a test to read crosses threads through a mutex or an atomic.
 */
#include "engine/core/World.h"
#include "engine/net/HttpPump.h"
#include "engine/net/HttpTasks.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using namespace engine;

namespace {

class AwaitServer {
public:
    // Routes and the logger are set before the listening thread starts, and the constructor
    // returns only once the server reports that it runs, so a test may send at once.
    AwaitServer() {
        server.Get("/hello", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                seenProbe = req.get_header_value("X-Probe");
            }
            res.set_header("X-Answer", "42");
            res.set_content("hello, awaiter", "text/plain");
        });
        server.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            // The explicit length 4 keeps the leading zero byte, which would otherwise end the
            // string.
            res.set_content(std::string("\0\1\2\3", 4), "application/octet-stream");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        // Answers only once the test lets it (or after 5 s), so a request can be cancelled mid-flight.
        server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            // Set before the wait, so a test that sees it true knows the request is inside this
            // handler.
            holding = true;
            std::unique_lock lock(mutex);
            // The predicate covers both a Release that came before the wait and a spurious wakeup.
            wake.wait_for(lock, 5s, [this] { return released; });
            res.set_content("too late", "text/plain");
        });
        server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests; });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(1ms);
    }
    // Release comes first because the join waits for a handler still blocked in /hold; without it
    // teardown could last until the 5 s limit. The thread must end before the members it uses are
    // destroyed.
    ~AwaitServer() {
        Release();
        server.stop();
        thread.join();
    }
    void Release() {
        {
            // Changing the flag under the mutex keeps a waiter from testing it, missing the
            // notification and then going to sleep. It stays true, so later /hold requests answer
            // at once.
            std::lock_guard lock(mutex);
            released = true;
        }
        wake.notify_all();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    std::string seenProbe;
    std::atomic<bool> holding{false};
    std::atomic<int> requests{0};
};

class HttpTasksTest : public testing::Test {
protected:
    // Frames (with a short real pause each) until `done`; false after 10 s.
    bool FramesUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + 10s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // Members die in reverse order, so the world goes while the server still exists.
    AwaitServer server;
    World world;
};

TEST_F(HttpTasksTest, AwaitedGetTextCarriesHeadersBothWays) {
    HttpResponse got;
    uint64_t startedIn = Time::frameCount(), resumedIn = 0;
    // The headers are made outside the coroutine body: GCC 12 miscompiles that aggregate in it.
    auto routine = [](std::string url, HttpHeaders headers, HttpResponse& out,
                      uint64_t& frame) -> Task<void> {
        // The url and headers are by-value parameters, so the coroutine frame owns them across the
        // suspension. The two outputs are references, so the caller's variables must outlive the
        // task.
        out = co_await HttpTasks::GetTextAsync(url, std::move(headers));
        frame = Time::frameCount();
    };
    Task<void> task = routine(server.Url("/hello"), {{"X-Probe", "river"}}, got, resumedIn);
    // No frame has run yet, but the next check already expects the pump in the World: calling the
    // routine is enough to start the request, and only its completion waits for frames.
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_NE(world.FindModule<HttpPump>(), nullptr) << "the shared client is pumped by the World";
    ASSERT_TRUE(FramesUntil([&] { return task.IsCompleted(); }));
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    ASSERT_TRUE(got.Ok()) << got.errorText;
    EXPECT_EQ(got.body, "hello, awaiter");
    EXPECT_EQ(got.Header("x-answer"), "42");
    EXPECT_GT(resumedIn, startedIn);
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.seenProbe, "river");
}

TEST_F(HttpTasksTest, DownloadsAndFailuresAreValues) {
    LogCapture log;
    auto bytes = HttpTasks::DownloadAsync(server.Url("/bytes"));
    auto missing = HttpTasks::GetTextAsync(server.Url("/missing"));
    auto refused = HttpTasks::GetTextAsync("file:///etc/passwd");
    ASSERT_TRUE(
        FramesUntil([&] { return bytes.IsCompleted() && missing.IsCompleted() && refused.IsCompleted(); }));
    ASSERT_EQ(bytes.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(bytes.Result().bytes, (std::vector<std::uint8_t>{0, 1, 2, 3}));
    ASSERT_EQ(missing.Status(), TaskStatus::Succeeded) << "a failure is a value, not a faulted task";
    EXPECT_EQ(missing.Result().error, HttpError::Status);
    EXPECT_EQ(missing.Result().status, 404);
    EXPECT_EQ(refused.Result().error, HttpError::UnsupportedScheme);
}

TEST_F(HttpTasksTest, CancellingTheTokenCancelsTheRequest) {
    CancellationSource cancel;
    bool canceled = false, resumedWithAnswer = false;
    // A normal resume sets r and a cancelled await sets c, so the two flags tell the endings
    // apart.
    auto routine = [](std::string url, CancellationToken token, bool& c, bool& r) -> Task<void> {
        try {
            co_await HttpTasks::GetTextAsync(url, {}, token);
            r = true;
        } catch (const OperationCanceledException&) {
            c = true;
        }
    };
    Task<void> task = routine(server.Url("/hold"), cancel.Token(), canceled, resumedWithAnswer);
    ASSERT_TRUE(FramesUntil([&] { return server.holding.load(); })) << "the request reached the server";
    cancel.Cancel();
    // Checked with no Step after Cancel, so the routine must have been resumed inside that call.
    EXPECT_TRUE(canceled) << "the awaiter ends at the cancellation";
    EXPECT_EQ(HttpPump::Shared().PendingCount(), 0) << "the request itself is cancelled";
    // Lets the handler answer the cancelled request, then steps twenty frames so that a late
    // delivery would show in resumedWithAnswer.
    server.Release();
    for (int i = 0; i < 20; ++i) {
        world.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_FALSE(resumedWithAnswer);
    EXPECT_TRUE(task.IsCompleted());
}

TEST_F(HttpTasksTest, AnAlreadyCancelledTokenSendsNothing) {
    CancellationSource cancel;
    cancel.Cancel();
    auto task = HttpTasks::GetTextAsync(server.Url("/hello"), {}, cancel.Token());
    // Read before any frame runs: the task must come back already cancelled. The frames below
    // leave time for a request, had one been sent, to be counted.
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    for (int i = 0; i < 10; ++i) {
        world.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(server.requests.load(), 0);
}

TEST_F(HttpTasksTest, AClientOfOnesOwnIsPumpedByItsOwner) {
    Http own;
    auto task = HttpTasks::GetTextAsync(own, server.Url("/hello"));
    for (int i = 0; i < 10; ++i) {
        world.Step(1.0f / 60.0f);
        std::this_thread::sleep_for(2ms);
    }
    // The pauses above give the server time to answer, yet the task may complete only through
    // own.Pump below.
    EXPECT_FALSE(task.IsCompleted()) << "the World pumps only its shared client";
    auto end = std::chrono::steady_clock::now() + 10s;
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < end) {
        own.Pump();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result().body, "hello, awaiter");
}

} // namespace

#include "engine/core/Log.h"
#include "engine/net/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using engine::Http;
using engine::HttpConfig;
using engine::HttpError;

namespace {

// Minimal PNG writer (stored deflate blocks), independent of the decoder under test.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu) {
    // Returns the raw register without the final inversion, which Chunk applies itself.
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        // Subtracting the low bit from 0 gives all ones when it is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// Most significant byte first, as PNG fields and the zlib checksum require: 3 becomes 00 00 00 03.
void PutBe32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// The length counts only the data, while the checksum covers the type and the data. An empty IEND
// thus has length 0 but still a checksum over its four letters. The type must have at least four
// characters, because exactly four are read.
void Chunk(std::string& out, const char* type, const std::string& data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutBe32(out, Crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()) ^ 0xFFFFFFFFu);
}

// The pixel vector must hold at least w * h * 4 bytes, since rows are copied by pointer without a
// check.
std::string EncodePng(int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // Each row starts with its own filter byte, so a 3 x 2 image gives 2 * (1 + 12) = 26 raw
        // bytes.
        raw.push_back(0); // filter: none
        raw.append(reinterpret_cast<const char*>(rgba.data()) + y * w * 4, w * 4);
    }
    std::string z = "\x78\x01";
    // Adler-32 over the uncompressed rows, not over the blocks written below; a starts at 1 and
    // both sums are taken modulo 65521.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t pos = 0;
    // The body runs at least once, so even empty input gets the final block that a deflate stream
    // must end with.
    do {
        // A stored block has a 16-bit length, so longer input is split into blocks of at most
        // 65535 bytes.
        std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        // Bit 0 marks the last block and the zero type bits mean stored. The length follows, low
        // byte first, then its complement: 26 bytes give 01 1A 00 E5 FF.
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    PutBe32(z, (b << 16) | a);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    PutBe32(ihdr, w);
    PutBe32(ihdr, h);
    // The explicit length keeps the zero bytes, at the first of which a string built from the bare
    // literal would end.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5); // 8 bit, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

// clang-format off
const std::vector<std::uint8_t> PNG_PIXELS = {
    255, 0,   0,   255, /**/ 0,  255, 0,  128, /**/ 0,  0,  255, 0,
    10,  20,  30,  40,  /**/ 50, 60,  70, 80,  /**/ 90, 99, 77,  255,
};
// clang-format on

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives
    // an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The handlers capture this, so the object must stay where it was built. Everything they write is
// either atomic or guarded by the mutex, because they run on the server's threads while the test
// reads.
class TestServer {
public:
    TestServer() {
        server.Get("/text", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                seenTest = req.get_header_value("X-Rrs-Test");
                seenLanguage = req.get_header_value("Accept-Language");
                seenAgent = req.get_header_value("User-Agent");
            }
            res.set_header("X-Reply", "yes");
            res.set_content("hello from the river", "text/plain");
        });
        server.Get("/notfound", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // Set before the sleep, so a test can tell that the request is in flight and act
            // during the second that follows.
            slowStarted = true;
            std::this_thread::sleep_for(1s);
            res.set_content("late", "text/plain");
            slowDone = true;
        });
        server.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            std::string all;
            // Includes zero and the values above 127, which text handling could cut short or
            // alter.
            for (int i = 0; i < 256; ++i)
                all.push_back(static_cast<char>(i));
            res.set_content(all, "application/octet-stream");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // Sends 10 * 500 = 5000 bytes, as many as /big, but without a Content-Length, so the
            // client can notice an excess only while it receives.
            res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                std::string part(500, 'y');
                for (int i = 0; i < 10; ++i)
                    sink.write(part.data(), part.size());
                sink.done();
                return true;
            });
        });
        server.Get("/loop",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // The target is plain http, so this redirect succeeds with the default settings and fails
        // when only https targets are allowed.
        server.Get("/redirect-ok",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/big"); });
        // The port is read through this when a request arrives; at registration it is still 0.
        server.Get("/redirect-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(port) + "/secret");
        });
        server.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(EncodePng(3, 2, PNG_PIXELS), "image/png");
        });
        server.Get("/image.jpg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(ReadFile(RRS_TEST_DIR "/data/two-colours.jpg"), "image/jpeg");
        });
        // The content type claims an image, so only decoding the body can reveal that it is none.
        server.Get("/not-an-image", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>sorry</html>", "image/png");
        });
        server.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests; });
        // The system picks a free port, so parallel runs do not collide. Binding before the thread
        // starts means the port is known as soon as the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits for the listening loop, so that a very short test cannot reach stop() in the
        // destructor before the loop has begun.
        while (!server.is_running())
            std::this_thread::sleep_for(1ms);
    }
    ~TestServer() {
        // Stopping makes listen_after_bind return; without it join would wait forever, and
        // destroying a thread that was not joined ends the program.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::string seenTest, seenLanguage, seenAgent;
    std::atomic<int> requests{0};
    std::atomic<bool> slowStarted{false};
    std::atomic<bool> slowDone{false};
};

// Returns false once the limit has passed, so a lost answer fails the test instead of hanging it.
// The condition is tested before the first Pump. Callbacks run on this thread, so the local
// variables they set need no lock.
template <typename Done> bool PumpUntil(Http& http, Done done, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        http.Pump();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Each test creates its client as a local, so the client is gone before the fixture's server is
// torn down.
class HttpTest : public ::testing::Test {
protected:
    TestServer server;
    engine::LogCapture log;
};

TEST_F(HttpTest, GetTextSendsRequestHeadersAndDeliversOnlyFromPump) {
    Http http;
    std::optional<engine::HttpResponse> got;
    auto request =
        http.GetText(server.Url("/text"), {{"X-Rrs-Test", "alpha beta"}, {"Accept-Language", "vi"}},
                     [&](engine::HttpResponse r) { got = std::move(r); });
    // Holds even if the answer has already arrived, because no Pump has run yet.
    EXPECT_FALSE(got.has_value());
    EXPECT_TRUE(request.Pending());
    ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->Ok()) << got->errorText;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "hello from the river");
    // The server sent "X-Reply", so the lookup must not depend on the case of the name.
    EXPECT_EQ(got->Header("x-reply"), "yes");
    EXPECT_FALSE(request.Pending());
    // The strings were written on a server thread, so reading them needs the same mutex.
    std::lock_guard lock(server.mutex);
    EXPECT_EQ(server.seenTest, "alpha beta");
    EXPECT_EQ(server.seenLanguage, "vi");
    EXPECT_EQ(server.seenAgent, HttpConfig{}.userAgent);
}

// A status of 0 means that the row does not check it. The last member has a default, so only the
// row that needs it names it.
struct FailureCase {
    const char* path;
    std::size_t maxBody;
    double totalTimeout;
    HttpError error;
    int status;
    bool httpsRedirectsOnly = false;
};

TEST_F(HttpTest, FailuresAreValuesWithStatusAndText) {
    // The bodies are 5000 bytes, so a cap of 4999 is one byte short. The 0.2 second limit ends
    // well before the one second sleep of /slow. Failed redirects keep status 302, that of the
    // last answer received, while an oversized body keeps its 200.
    const FailureCase cases[] = {
        {"/notfound", HttpConfig::DEFAULT_MAX_BODY_BYTES, 30, HttpError::Status, 404},
        {"/slow", HttpConfig::DEFAULT_MAX_BODY_BYTES, 0.2, HttpError::Timeout, 0},
        {"/big", 1000, 30, HttpError::TooLarge, 200},
        {"/big", 4999, 30, HttpError::TooLarge, 200},
        {"/big-chunked", 1000, 30, HttpError::TooLarge, 200},
        {"/loop", HttpConfig::DEFAULT_MAX_BODY_BYTES, 30, HttpError::TooManyRedirects, 302},
        {"/redirect-ftp", HttpConfig::DEFAULT_MAX_BODY_BYTES, 30, HttpError::UnsupportedScheme, 302},
        {"/redirect-ok", HttpConfig::DEFAULT_MAX_BODY_BYTES, 30, HttpError::UnsupportedScheme, 302, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + std::string(" cap ") + std::to_string(c.maxBody));
        // The configuration is given at construction, so each row needs its own client. Designated
        // initializers must follow the order in which HttpConfig declares its members.
        Http http(HttpConfig{.totalTimeoutSeconds = c.totalTimeout,
                             .maxBodyBytes = c.maxBody,
                             .httpsRedirectsOnly = c.httpsRedirectsOnly});
        std::optional<engine::HttpResponse> got;
        http.GetText(server.Url(c.path), {}, [&](engine::HttpResponse r) { got = std::move(r); });
        ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
        EXPECT_FALSE(got->Ok());
        EXPECT_EQ(got->error, c.error) << engine::HttpErrorName(got->error) << ": " << got->errorText;
        if (c.status) {
            EXPECT_EQ(got->status, c.status);
        }
        EXPECT_FALSE(got->errorText.empty());
        // Bytes received before the cap was hit must not be handed over as if they were a short
        // answer.
        if (c.error == HttpError::TooLarge) {
            EXPECT_TRUE(got->body.empty());
        }
    }
    // The capture spans the whole loop and the table has eight rows, so each failure should leave
    // at least one warning.
    EXPECT_GE(log.Count(engine::LogType::Warning, "failed"), 8);
}

TEST_F(HttpTest, BodyAtTheCapAndFollowedRedirectsSucceed) {
    const char* paths[] = {"/big", "/big-chunked", "/redirect-ok"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // The cap is inclusive: exactly 5000 bytes pass, where the failure table shows 4999
        // refusing the same body.
        Http http(HttpConfig{.maxBodyBytes = 5000});
        std::optional<engine::HttpResponse> got;
        http.GetText(server.Url(path), {}, [&](engine::HttpResponse r) { got = std::move(r); });
        ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
        EXPECT_TRUE(got->Ok()) << got->errorText;
        EXPECT_EQ(got->body.size(), 5000u);
    }
}

TEST_F(HttpTest, RefusesOtherSchemesAndBadHeadersWithoutSending) {
    struct Case {
        std::string url;
        engine::HttpHeaders headers;
        HttpError error;
    };
    // Upper case FILE shows that schemes are compared without case. An address without a scheme or
    // without a host is an invalid request, not an unsupported scheme. A line break in a header
    // value would begin another header line, and a space is not allowed in a header name.
    const Case cases[] = {
        {"file:///etc/passwd", {}, HttpError::UnsupportedScheme},
        {"FILE:///etc/passwd", {}, HttpError::UnsupportedScheme},
        {"ftp://127.0.0.1:" + std::to_string(server.port) + "/text", {}, HttpError::UnsupportedScheme},
        {"gopher://127.0.0.1:" + std::to_string(server.port) + "/text", {}, HttpError::UnsupportedScheme},
        {"127.0.0.1/text", {}, HttpError::InvalidRequest},
        {"http://", {}, HttpError::InvalidRequest},
        {server.Url("/text"), {{"X-Rrs-Test", "a\r\nX-Injected: 1"}}, HttpError::InvalidRequest},
        {server.Url("/text"), {{"Bad Name", "x"}}, HttpError::InvalidRequest},
    };
    Http http;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<engine::HttpResponse> got;
        http.GetText(c.url, c.headers, [&](engine::HttpResponse r) { got = std::move(r); });
        // Even a refusal known at once waits for Pump, so a caller never has its callback run
        // before GetText has returned.
        EXPECT_FALSE(got.has_value()) << "called back from inside GetText";
        // One Pump is enough, since nothing has to come back from the network.
        http.Pump();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->error, c.error) << got->errorText;
        EXPECT_EQ(got->status, 0);
    }
    // Counted by the server's logger, so it covers all the rows, including the two that name a
    // valid address with a bad header.
    EXPECT_EQ(server.requests.load(), 0);
}

TEST_F(HttpTest, DownloadKeepsEveryByte) {
    Http http;
    std::optional<engine::HttpBytes> got;
    http.Download(server.Url("/bytes"), [&](engine::HttpBytes r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->Ok()) << got->errorText;
    ASSERT_EQ(got->bytes.size(), 256u);
    // ASSERT stops at the first wrong byte instead of reporting up to 256 of them.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(got->bytes[i], i);
}

TEST_F(HttpTest, GetImageDecodesPngToExactRgba) {
    Http http;
    std::optional<engine::HttpImage> got;
    http.GetImage(server.Url("/image.png"), [&](engine::HttpImage r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->Ok()) << got->errorText;
    EXPECT_EQ(got->image.width, 3);
    EXPECT_EQ(got->image.height, 2);
    // The third pixel is blue with alpha 0; it matches only if colours are neither multiplied by
    // alpha nor cleared where transparent.
    EXPECT_EQ(got->image.rgba, PNG_PIXELS);
}

TEST_F(HttpTest, GetImageDecodesJpeg) {
    Http http;
    std::optional<engine::HttpImage> got;
    http.GetImage(server.Url("/image.jpg"), [&](engine::HttpImage r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->Ok()) << got->errorText;
    ASSERT_EQ(got->image.width, 16);
    ASSERT_EQ(got->image.height, 8);
    // Relies on the width of 16 asserted above: pixel (2, 3) starts at byte (3 * 16 + 2) * 4 =
    // 200.
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = got->image.rgba.data() + (y * 16 + x) * 4;
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Left half (200, 40, 40), right half (30, 60, 220); JPEG is lossy, so within a margin.
    auto near = [](std::array<int, 4> p, int r, int g, int b) {
        // Alpha is compared exactly, because JPEG stores none and the decoder must fill in 255.
        return std::abs(p[0] - r) < 16 && std::abs(p[1] - g) < 16 && std::abs(p[2] - b) < 16 && p[3] == 255;
    };
    // Both samples lie away from the colour border at x = 8, where lossy compression may blend the
    // halves.
    EXPECT_TRUE(near(pixel(2, 3), 200, 40, 40));
    EXPECT_TRUE(near(pixel(13, 4), 30, 60, 220));
}

TEST_F(HttpTest, GetImageReportsUndecodableBodyAsDecodeFailure) {
    Http http;
    std::optional<engine::HttpImage> got;
    http.GetImage(server.Url("/not-an-image"), [&](engine::HttpImage r) { got = std::move(r); });
    ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
    EXPECT_EQ(got->error, HttpError::Decode);
    // The transfer itself succeeded, so the status stays 200 and only the error tells that the
    // body was unusable.
    EXPECT_EQ(got->status, 200);
    EXPECT_TRUE(got->image.Empty());
}

TEST(DecodeImage, RefusesHugeDimensionsFromTheHeaderAlone) {
    // A valid PNG header announcing 100000 x 100000 pixels, with no data behind it.
    std::string png = EncodePng(1, 1, {1, 2, 3, 4});
    // The width starts at byte 16, after the 8-byte signature, the 4-byte length and the 4-byte
    // type, and the height follows at 20. 00 01 86 A0 is 100000, so the decoded pixels would take
    // 40 GB.
    png[16] = 0x00, png[17] = 0x01, png[18] = static_cast<char>(0x86), png[19] = static_cast<char>(0xA0);
    png[20] = 0x00, png[21] = 0x01, png[22] = static_cast<char>(0x86), png[23] = static_cast<char>(0xA0);
    std::string error;
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    EXPECT_FALSE(engine::DecodeImage(bytes, error).has_value());
    // The text is checked too, so that a refusal for another reason does not pass for the size
    // limit.
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;

    // The same image with its header unchanged decodes, which ties the refusal above to the
    // patched dimensions.
    std::string small = EncodePng(1, 1, {1, 2, 3, 4});
    auto ok = engine::DecodeImage(
        std::span(reinterpret_cast<const std::uint8_t*>(small.data()), small.size()), error);
    ASSERT_TRUE(ok.has_value()) << error;
    EXPECT_EQ(ok->rgba, (std::vector<std::uint8_t>{1, 2, 3, 4}));
}

TEST_F(HttpTest, CancelledInFlightRequestNeverCallsBack) {
    Http http;
    bool called = false;
    auto request = http.GetText(server.Url("/slow"), {}, [&](engine::HttpResponse) { called = true; });
    // Waits until the server is inside the handler, so the cancel hits a request that is really
    // under way.
    ASSERT_TRUE(PumpUntil(http, [&] { return server.slowStarted.load(); }));
    request.Cancel();
    EXPECT_FALSE(request.Pending());
    // Cancel takes effect at once and needs no Pump to be counted.
    EXPECT_EQ(http.PendingCount(), 0);
    // The server finishes its answer anyway. The further 20 pumps, 2 ms apart, give a late
    // delivery time to show itself.
    ASSERT_TRUE(PumpUntil(http, [&] { return server.slowDone.load(); }));
    for (int i = 0; i < 20; ++i) {
        http.Pump();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, CancelWinsOverAFinishedButUndeliveredRequest) {
    Http http;
    std::vector<int> delivered;
    engine::HttpRequest second;
    // All three requests are refused without the network, so they are ready in the same Pump and
    // are delivered in the order they were made.
    http.GetText("file:///a", {}, [&](engine::HttpResponse) {
        delivered.push_back(1);
        second.Cancel(); // finished in the same Pump, not yet delivered
    });
    // Assigned after the first callback was created, which works because that callback captures
    // the variable by reference and cannot run before Pump.
    second = http.GetText("file:///b", {}, [&](engine::HttpResponse) { delivered.push_back(2); });
    auto third = http.GetText("file:///c", {}, [&](engine::HttpResponse) { delivered.push_back(3); });
    third.Cancel();
    http.Pump();
    // A second Pump shows that the cancelled callbacks were dropped and not merely postponed.
    http.Pump();
    EXPECT_EQ(delivered, std::vector<int>{1});
}

TEST_F(HttpTest, RequestStartedInACallbackIsDeliveredAtALaterPump) {
    Http http;
    int retries = 0;
    // A named std::function, because the callback must refer to itself to pass itself on.
    std::function<void(engine::HttpResponse)> retry = [&](engine::HttpResponse) {
        ++retries;
        http.GetText("file:///again", {}, retry); // an endless retry loop must not spin inside one Pump
    };
    http.GetText("file:///first", {}, retry);
    http.Pump();
    // Pump delivers only what was waiting when it began. The request made inside the callback is
    // left for the next call, so the count grows by one per Pump.
    EXPECT_EQ(retries, 1);
    http.Pump();
    EXPECT_EQ(retries, 2);
}

TEST_F(HttpTest, DestroyingTheClientDropsCallbacksSafely) {
    bool called = false;
    // Declared outside the block so that the handle outlives its client.
    engine::HttpRequest handle;
    {
        Http http;
        handle = http.GetText(server.Url("/slow"), {}, [&](engine::HttpResponse) { called = true; });
        http.Pump();
    }
    handle.Cancel(); // harmless once the client is gone
    EXPECT_FALSE(handle.Pending());

    auto owner = std::make_unique<Http>();
    int deliveries = 0;
    owner->GetText("file:///a", {}, [&](engine::HttpResponse) {
        ++deliveries;
        // Pump is still on the stack here, so after the callback returns it must not touch the
        // destroyed client. The second request is dropped with it, hence one delivery.
        owner.reset(); // the client dies inside its own Pump
    });
    owner->GetText("file:///b", {}, [&](engine::HttpResponse) { ++deliveries; });
    owner->Pump();
    EXPECT_EQ(deliveries, 1);
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, ThrowingCallbackIsLoggedAndLaterOnesStillRun) {
    Http http;
    bool second = false;
    http.GetText("file:///a", {}, [](engine::HttpResponse) { throw std::runtime_error("boom"); });
    http.GetText("file:///b", {}, [&](engine::HttpResponse) { second = true; });
    // One Pump delivers both: the exception must be caught around each callback, or it would leave
    // Pump and skip the second.
    http.Pump();
    EXPECT_TRUE(second);
    EXPECT_EQ(log.Count(engine::LogType::Exception, "boom"), 1);
}

TEST(IsHttpsOrLoopbackUrl, AllowsHttpsAndPlainHttpOnlyToTheLoopbackNames) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://cdn.example/promo/bundle.json", true},
        {"HTTPS://CDN.EXAMPLE/a", true},
        {"https://127.0.0.1:8443/a", true},
        {"http://127.0.0.1/a", true},
        {"http://127.0.0.1:49152/promo/bundle.json?v=2#top", true},
        {"http://localhost:8080/a", true},
        {"HTTP://LocalHost/a", true},
        {"http://[::1]:8080/a", true},
        {"http://cdn.example/promo/bundle.json", false},
        {"http://192.168.1.10/a", false},
        {"http://0.0.0.0:8080/a", false},
        {"http://127.0.0.1.cdn.example/a", false},
        {"http://localhost.cdn.example/a", false},
        {"http://127.0.0.1@cdn.example/a", false},
        {"http://127.0.0.1:80@cdn.example/a", false},
        {"http://cdn.example/127.0.0.1", false},
        {"http://cdn.example#@127.0.0.1/", false},
        {"http://cdn.example?host=localhost", false},
        {"ftp://127.0.0.1/a", false},
        {"file:///etc/passwd", false},
        {"//127.0.0.1/a", false},
        {"127.0.0.1/a", false},
        {"localhost", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::IsHttpsOrLoopbackUrl(c.url), c.allowed) << c.url;
    EXPECT_FALSE(engine::IsHttpsOrLoopbackUrl(std::string_view("http://127.0.0.1\0.cdn.example/", 30)));
}

} // namespace

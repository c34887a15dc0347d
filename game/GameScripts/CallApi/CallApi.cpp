/*
 * Runs each fetch as a coroutine on the frame loop. The public calls fill in a config with their
 * limits and hand it to a shared helper, which adds the timeouts, starts the request and resumes
 * once a frame until the callback has filled a result slot. Text and picture fetches return the
 * whole response with its error state, while the web-content call is built on the text fetch and
 * reduces every failure to an empty optional.
 */
#include "GameScripts/CallApi/CallApi.h"

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/settings/Settings.h"

#include <cmath>
#include <memory>

namespace {

// Starts one request on a client of its own and pumps that client each frame until it answers.
template <class Result, class Start> engine::Task<Result> FetchOnce(engine::HttpConfig config, Start start) {
    // Connecting may use up the whole time budget: with the default, both limits are 15 seconds.
    config.totalTimeoutSeconds = CallApi::TimeoutSeconds();
    config.connectTimeoutSeconds = config.totalTimeoutSeconds;
    auto client = std::make_unique<engine::Http>(config);
    // The callback shares ownership of this slot, so it stays valid for as long as either side
    // holds it. An empty optional means no answer yet; a failed request also fills it, with a
    // result that carries the error.
    auto result = std::make_shared<std::optional<Result>>();
    start(*client, [result](Result r) { *result = std::move(r); });
    while (!*result) {
        co_await engine::NextFrame();
        client->Pump();
    }
    co_return std::move(**result);
}

} // namespace

double CallApi::TimeoutSeconds() {
    const engine::Settings& settings = engine::Settings::Main();
    if (!settings.Has("remote.timeout_s")) return DEFAULT_TIMEOUT_SECONDS;
    // The fallback of -1 fails the test below, as do 0, NaN and infinity, so each ends in the
    // warning and the default.
    const double seconds = settings.GetFloat("remote.timeout_s", -1.0f);
    if (std::isfinite(seconds) && seconds > 0) return seconds;
    engine::Log::Warning("CallApi: remote.timeout_s must be a positive number of seconds; using " +
                         std::to_string(DEFAULT_TIMEOUT_SECONDS));
    return DEFAULT_TIMEOUT_SECONDS;
}

engine::Task<engine::HttpResponse> CallApi::GetText(std::string url, engine::HttpHeaders headers,
                                                    std::size_t maxBytes, bool httpsRedirectsOnly) {
    engine::HttpConfig config;
    config.maxBodyBytes = maxBytes;
    config.httpsRedirectsOnly = httpsRedirectsOnly;
    co_return co_await FetchOnce<engine::HttpResponse>(config, [&](engine::Http& client, auto done) {
        client.GetText(std::move(url), std::move(headers), std::move(done));
    });
}

engine::Task<engine::HttpImage> CallApi::GetPicture(std::string url, bool httpsRedirectsOnly) {
    engine::HttpConfig config;
    config.httpsRedirectsOnly = httpsRedirectsOnly;
    config.maxBodyBytes = MAX_PICTURE_BYTES;
    // Widened before multiplying, so the product is computed in 64 bits: 2048 x 2048 gives 4194304
    // pixels.
    config.maxImagePixels = static_cast<std::int64_t>(MAX_PICTURE_SIDE) * MAX_PICTURE_SIDE;
    // The address is passed without a move because the refusal message below still needs it.
    engine::HttpImage image = co_await FetchOnce<engine::HttpImage>(
        config, [&](engine::Http& client, auto done) { client.GetImage(url, std::move(done)); });
    // The pixel cap alone would let a 1 x 4 million strip through.
    if (image.Ok() && (image.image.width > MAX_PICTURE_SIDE || image.image.height > MAX_PICTURE_SIDE)) {
        image.error = engine::HttpError::Decode;
        image.errorText = "picture larger than " + std::to_string(MAX_PICTURE_SIDE) + " pixels a side";
        // Logged like the client's own refusals, which never see this one.
        engine::Log::Warning("CallApi: refused " + url + " (" + std::to_string(image.image.width) + " x " +
                             std::to_string(image.image.height) + "): " + image.errorText);
        // Cleared last, since the log line above reads the width and height.
        image.image = {};
    }
    co_return image;
}

engine::Task<std::optional<std::string>> CallApi::GetWebContent(std::string url) {
    engine::HttpHeaders headers{engine::HttpHeader{"Accept", "text/html,application/xhtml+xml+json"}};
    engine::HttpResponse response = co_await GetText(std::move(url), std::move(headers), MAX_DOCUMENT_BYTES);
    if (!response.Ok()) co_return std::nullopt;
    co_return std::move(response.body);
}

#pragma once
// Fetches remote documents and pictures for the menu's online content. Online content is never
// needed for play, so every failure (no network, bad address, error status, oversize, timeout) is
// simply no document: the caller shows its fallback. Each fetch has a client of its own, so its
// size cap and timeout apply to it alone, and the client goes when the fetch ends.
#include "engine/net/HttpTypes.h"
#include "engine/tasks/Task.h"

#include <cstddef>
#include <optional>
#include <string>

class CallApi {
public:
    // Remote documents are small; anything larger is refused rather than held in memory.
    static constexpr std::size_t MAX_DOCUMENT_BYTES = 1u << 20;
    static constexpr std::size_t MAX_PICTURE_BYTES = 8u << 20;
    static constexpr int MAX_PICTURE_SIDE = 2048;
    // When the setting "remote.timeout_s" is missing or not a positive number.
    static constexpr double DEFAULT_TIMEOUT_SECONDS = 15.0;

    // The setting "remote.timeout_s": how long one fetch may take, connecting included.
    static double TimeoutSeconds();

    // The body of the document at `url` (2xx only), or nothing on any failure.
    static engine::Task<std::optional<std::string>> GetWebContent(std::string url);

    // The whole response, capped at `maxBytes`. With `httpsRedirectsOnly` a redirect to plain http
    // is a failure (content that must come over https).
    static engine::Task<engine::HttpResponse> GetText(std::string url, engine::HttpHeaders headers,
                                                      std::size_t maxBytes, bool httpsRedirectsOnly = false);
    // A PNG or JPEG picture no larger than MAX_PICTURE_BYTES and MAX_PICTURE_SIDE a side.
    static engine::Task<engine::HttpImage> GetPicture(std::string url, bool httpsRedirectsOnly = false);
};

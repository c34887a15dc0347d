#pragma once
// Plain values that go in and out of engine::Http. A failure is a value here, never an exception.
#include "engine/net/ImagePixels.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
};
using HttpHeaders = std::vector<HttpHeader>;

enum class HttpError {
    None = 0,
    InvalidRequest,    // malformed address or header; nothing was sent
    UnsupportedScheme, // anything but http and https, also as a redirect target
    Resolve,           // host name not found
    Connect,           // refused or unreachable
    Tls,               // handshake or certificate verification failed
    Timeout,           // the connect or the total timeout passed
    TooManyRedirects,
    TooLarge, // body above HttpConfig::maxBodyBytes
    Status,   // a response arrived, but not 2xx
    Transfer, // any other network or protocol failure
    Decode,   // the body arrived but is not an image we can read
};

const char* HttpErrorName(HttpError error);

// Outcome shared by every request. `status` is the HTTP status of the last response (0 when none
// arrived); a non-2xx status is a failure whose error is HttpError::Status.
struct HttpResult {
    HttpError error = HttpError::None;
    int status = 0;
    std::string errorText; // empty on success
    bool Ok() const { return error == HttpError::None; }
};

struct HttpResponse : HttpResult {
    std::string body;    // also kept on a Status failure, for diagnostics
    HttpHeaders headers; // of the final response, in arrival order
    // First header of that name, case-insensitive; empty when absent.
    std::string_view Header(std::string_view name) const;
};

struct HttpBytes : HttpResult {
    std::vector<std::uint8_t> bytes;
};

struct HttpImage : HttpResult {
    ImagePixels image; // empty unless Ok()
};

// Applies to requests started after it is set.
struct HttpConfig {
    static constexpr std::size_t DEFAULT_MAX_BODY_BYTES = 16u * 1024u * 1024u;

    double connectTimeoutSeconds = 10.0;
    double totalTimeoutSeconds = 30.0;
    std::size_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    int maxRedirects = 5;
    std::int64_t maxImagePixels = IMAGE_MAX_PIXELS;
    std::string userAgent = "RedRiverSky/1.0";
    // Redirects lead to https addresses only: for content that must not fall back to plain http.
    bool httpsRedirectsOnly = false;
};

} // namespace engine

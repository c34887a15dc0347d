#pragma once
// HTTP(S) client on libcurl's multi interface, driven by the frame loop: Pump(), called once per
// frame, moves every transfer on without blocking and is the only place a callback runs. No thread
// of ours; callbacks come on the frame-loop thread, never from inside GetText/Download/GetImage,
// not even for a request refused at once. Only http and https, TLS verified, bodies held in memory
// and capped, so this is for documents and pictures, not for large files.
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Whether `url` is an https address, or an http one to this machine by its loopback name
// (127.0.0.1, [::1], localhost): for content that must not travel in the clear, where plain http
// is left to a local test server.
bool IsHttpsOrLoopbackUrl(std::string_view url);

class Http {
public:
    using TextCallback = std::function<void(HttpResponse)>;
    using BytesCallback = std::function<void(HttpBytes)>;
    using ImageCallback = std::function<void(HttpImage)>;

    explicit Http(HttpConfig config = {});
    // Drops every request still running; none of their callbacks is called.
    ~Http();
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    // Bad values fall back to the defaults with a warning.
    void SetConfig(HttpConfig config);
    const HttpConfig& Config() const;

    HttpRequest GetText(std::string url, HttpHeaders headers, TextCallback callback);
    HttpRequest Download(std::string url, BytesCallback callback);
    HttpRequest Download(std::string url, HttpHeaders headers, BytesCallback callback);
    // Fetches and decodes a PNG or JPEG into RGBA pixels.
    HttpRequest GetImage(std::string url, ImageCallback callback);
    HttpRequest GetImage(std::string url, HttpHeaders headers, ImageCallback callback);

    // Non-blocking. Callbacks may start or cancel requests; a request they start is delivered at a
    // later Pump, never within this one. A nested call from inside a callback does nothing.
    void Pump();

    // Requests started and not yet delivered or cancelled.
    int PendingCount() const;

private:
    std::shared_ptr<detail::HttpCore> core;
};

} // namespace engine

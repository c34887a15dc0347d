#pragma once
// Internal to engine/net: the state behind engine::Http, shared with its request handles so that a
// handle outliving the client stays harmless. Not a public header.
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpTypes.h"

#include <curl/curl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::detail {

struct CurlEasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct CurlSlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};

enum class HttpKind { Text, Bytes, Image };

struct HttpTransfer {
    std::uint64_t id = 0;
    HttpKind kind = HttpKind::Text;
    std::string url;
    std::unique_ptr<CURL, CurlEasyDeleter> easy;
    std::unique_ptr<curl_slist, CurlSlistDeleter> requestHeaders;
    bool attached = false; // added to the multi handle

    std::size_t maxBodyBytes = 0;
    std::int64_t maxImagePixels = 0;
    bool tooLarge = false;
    std::string text;                // body of a Text request
    std::vector<std::uint8_t> bytes; // body of a Bytes or Image request
    HttpHeaders responseHeaders;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResult result; // set once finished
    std::function<void(HttpResponse)> onText;
    std::function<void(HttpBytes)> onBytes;
    std::function<void(HttpImage)> onImage;
};

class HttpCore : public std::enable_shared_from_this<HttpCore> {
public:
    explicit HttpCore(HttpConfig config);
    ~HttpCore();

    void SetConfig(HttpConfig config);
    const HttpConfig& Config() const { return config; }

    HttpRequest Start(std::unique_ptr<HttpTransfer> transfer, HttpHeaders headers);
    void Pump();
    void Cancel(std::uint64_t id);
    bool Pending(std::uint64_t id) const { return transfers.count(id) != 0; }
    int PendingCount() const { return static_cast<int>(transfers.size()); }
    // Drops everything; later calls do nothing.
    void Shutdown();

private:
    void Fail(HttpTransfer& transfer, HttpError error, std::string text);
    void Finish(HttpTransfer& transfer, CURLcode code);
    void Deliver(HttpTransfer& transfer);

    HttpConfig config;
    std::unique_ptr<CURLM, CurlMultiDeleter> multi;
    std::map<std::uint64_t, std::unique_ptr<HttpTransfer>> transfers;
    std::unordered_map<CURL*, std::uint64_t> byEasy;
    std::vector<std::uint64_t> finished; // in completion order, awaiting delivery
    std::uint64_t nextId = 1;
    bool pumping = false;
    bool shutDown = false;
};

} // namespace engine::detail

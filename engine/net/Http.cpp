/*
 * Runs HTTP GET transfers on one curl multi handle and hands their results to callbacks. Http
 * fills a transfer with kind, address and callback, and HttpCore::Start validates it, files it
 * under an id and attaches it to curl. Pump lets curl work, during which WriteBody and WriteHeader
 * fill the transfer, then Finish records the outcome and Deliver calls back. Refused requests skip
 * curl but join the same queue of finished ids, so both kinds of outcome reach the caller from
 * Pump. The id links the tables, so a cancelled request is simply not found later.
 */
#include "engine/net/Http.h"

#include "engine/core/Log.h"
#include "engine/net/internal/HttpCore.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <exception>
#include <mutex>

namespace engine {
namespace detail {
namespace {

// curl_global_init has to come before other curl use and is wanted once per process, however many
// clients are made, hence the once_flag. A failure is logged and not retried.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK) Log::Error(std::string("curl_global_init failed: ") + curl_easy_strerror(code));
    });
}

// Seconds to curl's milliseconds; never 0, which curl reads as "no timeout".
long Milliseconds(double seconds) {
    // 2.5 gives 2500, while 0.0002 would be 0.2 and is raised to 1. The upper bound keeps huge
    // values within what a long can hold after rounding.
    double ms = std::clamp(seconds * 1000.0, 1.0, static_cast<double>(LONG_MAX / 2));
    return static_cast<long>(std::llround(ms));
}

// The characters HTTP permits in a header name; a space, a colon or a control character fails. The
// cast matters because isalnum is undefined for negative char values.
bool IsTokenChar(char c) {
    if (std::isalnum(static_cast<unsigned char>(c))) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool ValidHeader(const HttpHeader& header) {
    if (header.name.empty() || !std::all_of(header.name.begin(), header.name.end(), IsTokenChar))
        return false;
    // A line break in the value would begin another header line, and a NUL would cut the text
    // short once it is passed as a C string. The explicit length 3 makes the NUL part of the
    // search set.
    return header.value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// Schemes are case-insensitive, so "HTTPS" is lowered to "https" before the comparison.
bool IsHttpScheme(std::string_view scheme) {
    std::string lower(scheme);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "http" || lower == "https";
}

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// Refuses before anything is sent, so the caller hears why instead of a generic transfer error.
HttpError CheckUrl(const std::string& url, std::string& text) {
    // curl takes a C string and would stop at the NUL, so the address checked and fetched would be
    // shorter than the one the caller gave.
    if (url.find('\0') != std::string::npos) {
        text = "address contains a NUL character";
        return HttpError::InvalidRequest;
    }
    std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
    if (!parsed) {
        text = "out of memory";
        return HttpError::InvalidRequest;
    }
    CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK) {
        text = std::string("malformed address: ") + curl_url_strerror(rc);
        return HttpError::InvalidRequest;
    }
    char* scheme = nullptr;
    rc = curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0);
    std::string schemeText = (rc == CURLUE_OK && scheme) ? scheme : "";
    // The string belongs to curl, so it is copied above and then released with curl's own
    // function; a null pointer is fine here.
    curl_free(scheme);
    if (!IsHttpScheme(schemeText)) {
        text = "scheme not allowed: '" + schemeText + "' (only http and https)";
        return HttpError::UnsupportedScheme;
    }
    return HttpError::None;
}

// One part of a parsed address, lower-cased; empty when it has none.
std::string LowerPart(CURLU* url, CURLUPart which) {
    char* part = nullptr;
    std::string out;
    if (curl_url_get(url, which, &part, 0) == CURLUE_OK && part) out = part;
    curl_free(part);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// curl's body callback, called once per received chunk. Returning a number other than the one
// passed in aborts the transfer.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    std::size_t n = size * count;
    std::size_t have = t.kind == HttpKind::Text ? t.text.size() : t.bytes.size();
    // Subtracting avoids the overflow that adding n to the current size could cause, and cannot
    // wrap since the stored size stays within the cap. With a cap of 100 and 90 held, 10 more
    // bytes fit and 11 are refused.
    if (n > t.maxBodyBytes - have) {
        t.tooLarge = true;
        return 0; // makes curl stop with CURLE_WRITE_ERROR
    }
    if (t.kind == HttpKind::Text)
        t.text.append(data, n);
    else
        t.bytes.insert(t.bytes.end(), reinterpret_cast<const std::uint8_t*>(data),
                       reinterpret_cast<const std::uint8_t*>(data) + n);
    return n;
}

// Header lines arrive with their CRLF, so the back is stripped of line ends as well as blanks: "
// text/html\r\n" becomes "text/html". The result is a view into the caller's buffer.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// curl passes one complete header line per call. Repeated names stay separate entries, in the
// order received.
std::size_t WriteHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    std::size_t n = size * count;
    std::string_view line(data, n);
    // Every response (redirects, 100 Continue) starts with a status line; keep the last one's only.
    if (line.starts_with("HTTP/")) {
        t.responseHeaders.clear();
        return n;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    t.responseHeaders.push_back(
        {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    return n;
}

// Groups curl's codes into the causes a caller can tell apart; those not listed, such as a dropped
// connection, become Transfer. Finish deals with success and oversize bodies before asking here.
HttpError MapCurlError(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpError::UnsupportedScheme;
    case CURLE_URL_MALFORMAT:
        return HttpError::InvalidRequest;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError::Resolve;
    case CURLE_COULDNT_CONNECT:
        return HttpError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpError::TooManyRedirects;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return HttpError::Tls;
    default:
        return HttpError::Transfer;
    }
}

// Replaces bad fields one by one and keeps the rest, so a single wrong value does not discard the
// whole configuration.
HttpConfig Sanitised(HttpConfig config) {
    const HttpConfig defaults;
    auto seconds = [](double& value, double fallback, const char* name) {
        // The isfinite test is needed for NaN, which would pass a plain "value <= 0" check.
        if (!std::isfinite(value) || value <= 0) {
            Log::Warning(std::string("HttpConfig.") + name + " must be a positive number of seconds; using " +
                         std::to_string(fallback));
            value = fallback;
        }
    };
    seconds(config.connectTimeoutSeconds, defaults.connectTimeoutSeconds, "connectTimeoutSeconds");
    seconds(config.totalTimeoutSeconds, defaults.totalTimeoutSeconds, "totalTimeoutSeconds");
    if (config.maxBodyBytes == 0) {
        Log::Warning("HttpConfig.maxBodyBytes must be above 0; using the default");
        config.maxBodyBytes = defaults.maxBodyBytes;
    }
    // Zero is valid and turns redirects off; see CURLOPT_FOLLOWLOCATION in Start.
    if (config.maxRedirects < 0) {
        Log::Warning("HttpConfig.maxRedirects must not be negative; using the default");
        config.maxRedirects = defaults.maxRedirects;
    }
    if (config.maxImagePixels <= 0) {
        Log::Warning("HttpConfig.maxImagePixels must be above 0; using the default");
        config.maxImagePixels = defaults.maxImagePixels;
    }
    if (config.userAgent.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        Log::Warning("HttpConfig.userAgent contains a line break; using the default");
        config.userAgent = defaults.userAgent;
    }
    return config;
}

// Contains exceptions from game code, so one throwing callback does not keep Pump from delivering
// the remaining results. An empty callback is allowed and skipped.
template <typename Callback, typename Value>
void Invoke(Callback& callback, Value&& value, const std::string& url) {
    if (!callback) return;
    try {
        callback(std::forward<Value>(value));
    } catch (const std::exception& e) {
        Log::Exception("HTTP callback for " + url + " threw: " + e.what());
    } catch (...) {
        Log::Exception("HTTP callback for " + url + " threw an unknown exception");
    }
}

} // namespace

// Global setup must precede curl_multi_init. If the multi handle cannot be made the object still
// works: Start fails each request with an error that Pump delivers.
HttpCore::HttpCore(HttpConfig config) : config(Sanitised(std::move(config))) {
    GlobalInit();
    multi.reset(curl_multi_init());
    if (!multi) Log::Error("curl_multi_init failed; every HTTP request will fail");
}

HttpCore::~HttpCore() {
    Shutdown();
}

// Affects later requests. Start copies the limits into the transfer and sets curl's options there,
// so those already running keep their old values.
void HttpCore::SetConfig(HttpConfig value) {
    config = Sanitised(std::move(value));
}

// Records the error and queues the id without calling back, which is how a request refused inside
// Start still gets its answer from a later Pump.
void HttpCore::Fail(HttpTransfer& transfer, HttpError error, std::string text) {
    transfer.result.error = error;
    transfer.result.errorText = std::move(text);
    finished.push_back(transfer.id);
}

// Must run on an object owned by a shared_ptr, or the handle's weak pointer would be empty.
// Failures still return a handle, because the transfer is already in the table.
HttpRequest HttpCore::Start(std::unique_ptr<HttpTransfer> owned, HttpHeaders headers) {
    owned->id = nextId++;
    owned->maxBodyBytes = config.maxBodyBytes;
    owned->maxImagePixels = config.maxImagePixels;
    // The transfer lives on the heap, so this reference and the pointers given to curl below stay
    // valid when the unique_ptr moves into the map.
    HttpTransfer& t = *owned;
    transfers.emplace(t.id, std::move(owned));
    HttpRequest handle(weak_from_this(), t.id);

    std::string why;
    if (HttpError e = CheckUrl(t.url, why); e != HttpError::None) {
        Fail(t, e, std::move(why));
        return handle;
    }
    curl_slist* list = nullptr;
    for (const auto& h : headers) {
        if (!ValidHeader(h)) {
            // Hands over the part built so far, so it is freed together with the transfer.
            t.requestHeaders.reset(list);
            Fail(t, HttpError::InvalidRequest, "invalid request header '" + h.name + "'");
            return handle;
        }
        // "Name;" is curl's spelling of a header with an empty value ("Name:" would remove it).
        std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        // On failure curl returns null and leaves the old list as it was, so the result goes into
        // a separate variable and the old list can still be freed.
        curl_slist* grown = curl_slist_append(list, line.c_str());
        if (!grown) {
            t.requestHeaders.reset(list);
            Fail(t, HttpError::InvalidRequest, "out of memory");
            return handle;
        }
        list = grown;
    }
    t.requestHeaders.reset(list);

    t.easy.reset(curl_easy_init());
    if (!multi || !t.easy) {
        Fail(t, HttpError::Transfer, "could not create a transfer");
        return handle;
    }
    CURL* e = t.easy.get();
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Restricts redirect targets; the first address may still be http when httpsRedirectsOnly is
    // set.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, config.httpsRedirectsOnly ? "https" : "http,https");
    // With redirects off, a 302 is the final response and Finish reports it as a Status error.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, config.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(config.maxRedirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 requires the certificate to match the host name; the option above checks the chain of
    // trust.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(config.connectTimeoutSeconds));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(config.totalTimeoutSeconds));
    // Keeps curl from using signals for its timeouts, since signals would affect the whole
    // process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Refuses early when Content-Length says too much; WriteBody catches the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(config.maxBodyBytes));
    // Empty means every encoding curl can decode; the cap then applies to the decoded size.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, config.userAgent.c_str());
    // curl keeps the pointer without copying the list, so requestHeaders has to live as long as
    // the easy handle uses it.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.requestHeaders.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, WriteHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);

    if (CURLMcode mc = curl_multi_add_handle(multi.get(), e); mc != CURLM_OK) {
        Fail(t, HttpError::Transfer, std::string("could not start the transfer: ") + curl_multi_strerror(mc));
        return handle;
    }
    // Set after the add has succeeded, as Cancel and Shutdown use it to decide whether the handle
    // must be removed from the multi. byEasy leads from curl's completion message back to the id.
    t.attached = true;
    byEasy.emplace(e, t.id);
    return handle;
}

// Turns curl's outcome into a result and releases the curl side. The status is read first because
// it belongs to the easy handle, which must leave the multi before it is destroyed; the header
// list goes last.
void HttpCore::Finish(HttpTransfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), t.easy.get());
    byEasy.erase(t.easy.get());
    t.attached = false;
    t.easy.reset();
    t.requestHeaders.reset();

    t.result.status = static_cast<int>(status);
    // Tested before the general case, since a stop by WriteBody arrives as CURLE_WRITE_ERROR and
    // would otherwise be reported as Transfer.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        t.result.error = HttpError::TooLarge;
        t.result.errorText = "response body larger than " + std::to_string(t.maxBodyBytes) + " bytes";
    } else if (code != CURLE_OK) {
        t.result.error = MapCurlError(code);
        // The buffer usually holds more detail than the generic text, but curl may leave it empty.
        t.result.errorText = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    } else if (status < 200 || status > 299) {
        t.result.error = HttpError::Status;
        t.result.errorText = "HTTP status " + std::to_string(status);
    }
    if (t.result.error == HttpError::TooLarge) {
        // Never hand out a truncated body.
        t.text.clear();
        t.bytes.clear();
    }
    finished.push_back(t.id);
}

// Runs after the transfer has left the table, so the callback can start or cancel requests freely.
// Images are decoded here, on the thread that called Pump.
void HttpCore::Deliver(HttpTransfer& t) {
    if (t.kind == HttpKind::Image && t.result.Ok()) {
        std::string why;
        if (auto pixels = DecodeImage(t.bytes, why, t.maxImagePixels)) {
            HttpImage out;
            static_cast<HttpResult&>(out) = t.result;
            out.image = std::move(*pixels);
            Invoke(t.onImage, std::move(out), t.url);
            return;
        }
        // A 200 response with an undecodable body becomes a Decode failure and continues below,
        // where it is logged and delivered without pixels.
        t.result.error = HttpError::Decode;
        t.result.errorText = "not a readable image: " + why;
    }
    if (!t.result.Ok())
        Log::Warning("HTTP GET " + t.url + " failed (" + HttpErrorName(t.result.error) +
                     "): " + t.result.errorText);
    switch (t.kind) {
    case HttpKind::Text: {
        HttpResponse out;
        static_cast<HttpResult&>(out) = t.result;
        // The body is passed on for a failed status too, so the text of a 404 page can be read;
        // Bytes requests get their data on success alone.
        out.body = std::move(t.text);
        out.headers = std::move(t.responseHeaders);
        Invoke(t.onText, std::move(out), t.url);
        break;
    }
    case HttpKind::Bytes: {
        HttpBytes out;
        static_cast<HttpResult&>(out) = t.result;
        if (t.result.Ok()) out.bytes = std::move(t.bytes);
        Invoke(t.onBytes, std::move(out), t.url);
        break;
    }
    case HttpKind::Image: {
        HttpImage out;
        static_cast<HttpResult&>(out) = t.result;
        Invoke(t.onImage, std::move(out), t.url);
        break;
    }
    }
}

void HttpCore::Pump() {
    // The flag stops a callback from re-entering the loop below through a nested call.
    if (pumping || shutDown) return;
    // Declared before the guard: a callback may destroy the owning Http, and the guard still
    // writes to this object when it goes.
    auto self = shared_from_this();
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{pumping};
    pumping = true;

    if (multi) {
        int running = 0;
        if (CURLMcode mc = curl_multi_perform(multi.get(), &running); mc != CURLM_OK)
            Log::Error(std::string("curl_multi_perform failed: ") + curl_multi_strerror(mc));
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Both values are copied out now because Finish removes the handle from the multi,
            // after which the message may no longer be read.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto found = byEasy.find(easy);
            if (found == byEasy.end()) continue;
            auto t = transfers.find(found->second);
            if (t == transfers.end()) continue;
            Finish(*t->second, code);
        }
    }

    std::vector<std::uint64_t> ready;
    // Taking the queue first means a request started by a callback and refused at once lands in
    // the new queue and waits for the next Pump.
    ready.swap(finished);
    for (std::uint64_t id : ready) {
        // An earlier callback may have destroyed the client; the remaining results are then
        // dropped.
        if (shutDown) break;
        auto it = transfers.find(id);
        if (it == transfers.end()) continue; // cancelled meanwhile
        // Moved out of the table before the callback runs, otherwise a Shutdown from inside it
        // would destroy the transfer in use.
        std::unique_ptr<HttpTransfer> t = std::move(it->second);
        transfers.erase(it);
        Deliver(*t);
    }
}

// May leave the id in the finished queue, where Pump finds no transfer for it and skips it.
void HttpCore::Cancel(std::uint64_t id) {
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    HttpTransfer& t = *it->second;
    if (t.attached) {
        curl_multi_remove_handle(multi.get(), t.easy.get());
        byEasy.erase(t.easy.get());
    }
    transfers.erase(it);
}

void HttpCore::Shutdown() {
    if (shutDown) return;
    // Set before the teardown, so a repeated call returns at once and a Pump in progress stops
    // delivering.
    shutDown = true;
    // Easy handles have to leave the multi before either is cleaned up, so they are detached
    // first, then destroyed with their transfers, and the multi goes last.
    for (auto& [id, t] : transfers)
        if (t->attached) curl_multi_remove_handle(multi.get(), t->easy.get());
    transfers.clear();
    byEasy.clear();
    finished.clear();
    multi.reset();
}

} // namespace detail

bool IsHttpsOrLoopbackUrl(std::string_view url) {
    const std::string text(url);
    if (text.empty() || text.find('\0') != std::string::npos) return false;
    // The parser curl fetches with, so "http://127.0.0.1@host/" is judged by the host it reaches.
    std::unique_ptr<CURLU, detail::CurlUrlDeleter> parsed(curl_url());
    if (!parsed ||
        curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    const std::string scheme = detail::LowerPart(parsed.get(), CURLUPART_SCHEME);
    if (scheme == "https") return true;
    if (scheme != "http") return false;
    const std::string host = detail::LowerPart(parsed.get(), CURLUPART_HOST);
    return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

Http::Http(HttpConfig config) : core(std::make_shared<detail::HttpCore>(std::move(config))) {}

Http::~Http() {
    // Explicit because a Pump in progress holds its own reference to the core, which can therefore
    // outlive this object.
    core->Shutdown();
}

void Http::SetConfig(HttpConfig config) {
    core->SetConfig(std::move(config));
}
const HttpConfig& Http::Config() const {
    return core->Config();
}

// The kind has to agree with the callback that is set: WriteBody picks the buffer by it and
// Deliver picks the callback.
HttpRequest Http::GetText(std::string url, HttpHeaders headers, TextCallback callback) {
    auto t = std::make_unique<detail::HttpTransfer>();
    t->kind = detail::HttpKind::Text;
    t->url = std::move(url);
    t->onText = std::move(callback);
    return core->Start(std::move(t), std::move(headers));
}

HttpRequest Http::Download(std::string url, BytesCallback callback) {
    return Download(std::move(url), {}, std::move(callback));
}

HttpRequest Http::Download(std::string url, HttpHeaders headers, BytesCallback callback) {
    auto t = std::make_unique<detail::HttpTransfer>();
    t->kind = detail::HttpKind::Bytes;
    t->url = std::move(url);
    t->onBytes = std::move(callback);
    return core->Start(std::move(t), std::move(headers));
}

HttpRequest Http::GetImage(std::string url, ImageCallback callback) {
    return GetImage(std::move(url), {}, std::move(callback));
}

HttpRequest Http::GetImage(std::string url, HttpHeaders headers, ImageCallback callback) {
    auto t = std::make_unique<detail::HttpTransfer>();
    // The encoded picture gathers in the byte buffer, as for Bytes, until Deliver decodes it.
    t->kind = detail::HttpKind::Image;
    t->url = std::move(url);
    t->onImage = std::move(callback);
    return core->Start(std::move(t), std::move(headers));
}

void Http::Pump() {
    auto keep = core; // the callbacks may destroy this Http
    keep->Pump();
}

int Http::PendingCount() const {
    return core->PendingCount();
}

} // namespace engine

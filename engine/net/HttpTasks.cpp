/*
 * Turns callback-style requests into tasks. The public functions end in Await, which starts the
 * request, lets its callback complete a completion source and links the token to cancelling both.
 * Overloads without a client fetch the World's shared one and forward to those that take a client.
 */
#include "engine/net/HttpTasks.h"

#include "engine/net/HttpPump.h"

#include <memory>

namespace engine {
namespace {

// `start(callback)` issues the request. No cycles: the request's callback holds the source, the
// token's callback holds the request handle.
template <class R, class Start> Task<R> Await(CancellationToken token, Start start) {
    CompletionSource<R> source;
    // A token cancelled beforehand gives a cancelled task and start is not called, so no request
    // goes out.
    if (token.IsCancellationRequested()) {
        source.TrySetCanceled();
        return source.GetTask();
    }
    // Shared because the response callback is built before the registration exists; both must see
    // the same object, which is filled in below.
    auto registration = std::make_shared<CancellationRegistration>();
    HttpRequest request = start([source, registration](R response) mutable {
        // Detaches from the token first, so a later cancel does not reach a finished request.
        registration->Unregister();
        source.TrySetResult(std::move(response));
    });
    if (token.CanBeCanceled()) {
        *registration = token.Register([source, request]() mutable {
            // The request is cancelled before the source, so its callback no longer competes to
            // set the result.
            request.Cancel();
            source.TrySetCanceled();
        });
    }
    return source.GetTask();
}

} // namespace

Task<HttpResponse> HttpTasks::GetTextAsync(Http& client, std::string url, HttpHeaders headers,
                                           CancellationToken token) {
    // Capturing by reference works because Await calls start before it returns. The arguments are
    // moved out, so start may run once.
    return Await<HttpResponse>(std::move(token), [&](Http::TextCallback cb) {
        return client.GetText(std::move(url), std::move(headers), std::move(cb));
    });
}

Task<HttpBytes> HttpTasks::DownloadAsync(Http& client, std::string url, HttpHeaders headers,
                                         CancellationToken token) {
    return Await<HttpBytes>(std::move(token), [&](Http::BytesCallback cb) {
        return client.Download(std::move(url), std::move(headers), std::move(cb));
    });
}

Task<HttpImage> HttpTasks::GetImageAsync(Http& client, std::string url, HttpHeaders headers,
                                         CancellationToken token) {
    return Await<HttpImage>(std::move(token), [&](Http::ImageCallback cb) {
        return client.GetImage(std::move(url), std::move(headers), std::move(cb));
    });
}

Task<HttpResponse> HttpTasks::GetTextAsync(std::string url, HttpHeaders headers, CancellationToken token) {
    return GetTextAsync(HttpPump::Shared(), std::move(url), std::move(headers), std::move(token));
}

Task<HttpBytes> HttpTasks::DownloadAsync(std::string url, HttpHeaders headers, CancellationToken token) {
    return DownloadAsync(HttpPump::Shared(), std::move(url), std::move(headers), std::move(token));
}

Task<HttpImage> HttpTasks::GetImageAsync(std::string url, HttpHeaders headers, CancellationToken token) {
    return GetImageAsync(HttpPump::Shared(), std::move(url), std::move(headers), std::move(token));
}

} // namespace engine

#pragma once
// Awaitable HTTP requests: the callbacks of engine::Http as Tasks. Without a client argument they
// go through the World's shared client (HttpPump, installed on first use and pumped every frame);
// with one, the caller pumps that client.
//
//   HttpResponse r = co_await HttpTasks::GetTextAsync(url, {}, cancel.Token());
//   if (!r.Ok()) ...
//
// A network failure is a response with an error, never a faulted task. Cancelling the token
// cancels the request (its callback never runs) and ends the task as Canceled, so co_await throws
// OperationCanceledException.
#include "engine/net/Http.h"
#include "engine/tasks/Task.h"

#include <string>

namespace engine {

class HttpTasks {
public:
    static Task<HttpResponse> GetTextAsync(std::string url, HttpHeaders headers = {},
                                           CancellationToken token = {});
    static Task<HttpBytes> DownloadAsync(std::string url, HttpHeaders headers = {},
                                         CancellationToken token = {});
    static Task<HttpImage> GetImageAsync(std::string url, HttpHeaders headers = {},
                                         CancellationToken token = {});

    static Task<HttpResponse> GetTextAsync(Http& client, std::string url, HttpHeaders headers = {},
                                           CancellationToken token = {});
    static Task<HttpBytes> DownloadAsync(Http& client, std::string url, HttpHeaders headers = {},
                                         CancellationToken token = {});
    static Task<HttpImage> GetImageAsync(Http& client, std::string url, HttpHeaders headers = {},
                                         CancellationToken token = {});
};

} // namespace engine

#pragma once
// A handle to one request of engine::Http. Copyable and cheap; dropping it does not cancel anything,
// and it stays safe to use after the request has finished or the client is gone.
#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
class HttpCore;
}

class HttpRequest {
public:
    HttpRequest() = default;

    // After Cancel() the request's callback is never called, also when it has already finished but
    // not yet been delivered. Does nothing for a finished, delivered or empty request.
    void Cancel();
    // True from the start until the callback has run or the request was cancelled.
    bool Pending() const;
    std::uint64_t Id() const { return id; }

private:
    friend class detail::HttpCore;
    HttpRequest(std::weak_ptr<detail::HttpCore> core, std::uint64_t id) : core(std::move(core)), id(id) {}

    std::weak_ptr<detail::HttpCore> core;
    std::uint64_t id = 0;
};

} // namespace engine

#pragma once
// The World's shared HTTP client, pumped once per frame in the continuation slot. The awaitable
// wrappers in HttpTasks.h use it (and install it on first use); code that keeps its own Http
// client pumps that one itself. Destroying the World drops the client's requests unanswered.
#include "engine/core/World.h"
#include "engine/net/Http.h"

namespace engine {

class HttpPump : public WorldModule {
public:
    HttpPump() { order = -60; }
    void OnContinuations() override { client.Pump(); }
    Http& Client() { return client; }

    // The client of the current World (asserts a World).
    static Http& Shared() { return World::Get().GetOrAddModule<HttpPump>().client; }

private:
    Http client;
};

} // namespace engine

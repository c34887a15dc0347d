/*
 * Each call locks a weak pointer first, so a handle may outlive its client.
 */
#include "engine/net/HttpRequest.h"

#include "engine/net/internal/HttpCore.h"

namespace engine {

void HttpRequest::Cancel() {
    if (auto c = core.lock()) c->Cancel(id);
}

bool HttpRequest::Pending() const {
    auto c = core.lock();
    return c && c->Pending(id);
}

} // namespace engine

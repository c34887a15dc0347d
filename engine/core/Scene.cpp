/*
 * Completes an AsyncOperation once: Finish sets the final state before it runs the waiting
 * callbacks, and OnCompleted runs later ones at once.
 */
#include "engine/core/Scene.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (done) {
        callback();
        return;
    }
    callbacks.push_back(std::move(callback));
}

void AsyncOperation::Finish(bool ok) {
    if (done) return;
    failure = !ok;
    if (ok) progressValue = 1.0f;
    done = true;
    auto list = std::move(callbacks);
    callbacks.clear();
    for (auto& c : list)
        c();
}

} // namespace engine

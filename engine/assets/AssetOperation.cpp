/*
 * Settles an asset operation exactly once and runs its callbacks as the behaviour that registered
 * them, skipping those whose behaviour is gone.
 */
#include "engine/assets/AssetOperation.h"

namespace engine::detail {

CallerBinding::CallerBinding() {
    if (Behaviour* b = World::CurrentCaller()) {
        owner = b->Slot();
        bound = true;
    }
}

bool CallerBinding::Run(const std::function<void()>& fn) const {
    Behaviour* b = nullptr;
    if (bound) {
        b = dynamic_cast<Behaviour*>(owner->target);
        if (!b) return false; // its behaviour is gone: so is whatever the callback would touch
    }
    World::RunAs(b, fn);
    return true;
}

void AssetOpCore::Finish(AssetStatus outcome, std::string why) {
    if (status != AssetStatus::None) return;
    // Set before the callbacks run, so one that adds another Completed finds the operation done
    // and runs it at once instead of joining the list being emptied.
    status = outcome;
    error = std::move(why);
    progress = 1;
    liveProgress = nullptr;
    auto list = std::move(completed);
    completed.clear();
    for (auto& [binding, fn] : list)
        binding.Run(fn);
    done.TrySetResult();
}

float AssetOpCore::PercentComplete() const {
    if (status != AssetStatus::None) return 1.0f;
    return liveProgress ? liveProgress() : progress;
}

} // namespace engine::detail

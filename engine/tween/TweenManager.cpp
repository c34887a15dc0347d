/*
 * Keeps a list of shared tween cores and steps it once a frame. Creation appends to the list, so
 * its order is creation order, and OnTweens hands each live top-level core its delta time. The
 * kill calls and the queries scan the same list, passing over killed and nested cores. Killing
 * never shortens the list: entries are erased only at the end of OnTweens.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {

TweenManager& TweenManager::Get() {
    return World::Get().GetOrAddModule<TweenManager>();
}

void TweenManager::Add(const std::shared_ptr<detail::TweenCore>& tween) {
    tween->serial = nextSerial++;
    tweens.push_back(tween);
}

void TweenManager::OnTweens() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Tweens made during this pass start next frame; the list may grow meanwhile.
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because callbacks run by Update may add tweens and reallocate the vector, which
        // would leave a reference dangling.
        std::shared_ptr<detail::TweenCore> t = tweens[i];
        if (t->killed || t->nested) continue;
        t->Update(t->updateMode == TweenUpdate::Scaled ? scaled : unscaled);
    }
    // Erasing waits until the loop is over so that indices hold during it; remove_if keeps the
    // survivors in creation order.
    tweens.erase(
        std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return t->killed || t->nested; }),
        tweens.end());
}

int TweenManager::KillTarget(const Object& target, bool complete) {
    const uint64_t id = target.GetInstanceID();
    int n = 0;
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens[i];
        if (t->killed || t->nested || !t->target || t->targetId != id) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

int TweenManager::KillId(std::string_view id, bool complete) {
    int n = 0;
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens[i];
        if (t->killed || t->nested || t->id != id) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    const size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // Tweens added by callbacks during the kill lie beyond `count` and survive.
        std::shared_ptr<detail::TweenCore> t = tweens[i];
        if (t->killed || t->nested) continue;
        t->Kill(complete);
        ++n;
    }
    return n;
}

int TweenManager::ActiveCount() const {
    return static_cast<int>(
        std::count_if(tweens.begin(), tweens.end(), [](const auto& t) { return !t->killed && !t->nested; }));
}

std::vector<Tween> TweenManager::TweensOf(const Object& target) const {
    std::vector<Tween> out;
    for (auto& t : tweens)
        if (!t->killed && !t->nested && t->target && t->targetId == target.GetInstanceID())
            out.emplace_back(t);
    return out;
}

} // namespace engine

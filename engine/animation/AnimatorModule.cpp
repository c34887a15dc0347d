/*
 * Removal only empties a slot in the list; the next frame step erases empty slots, then advances
 * the rest from a copy, so animator callbacks can add or remove without disturbing the loop.
 */
#include "engine/animation/AnimatorModule.h"

#include "engine/animation/Animator.h"

#include <algorithm>

namespace engine {

void AnimatorModule::Add(Animator& animator) {
    for (auto& a : animators)
        if (a.Get() == &animator) return;
    animators.emplace_back(&animator);
}

void AnimatorModule::Remove(Animator& animator) {
    for (auto& a : animators)
        if (a.Get() == &animator) a.Reset();
}

size_t AnimatorModule::Count() const {
    return static_cast<size_t>(
        std::count_if(animators.begin(), animators.end(), [](auto& a) { return bool(a); }));
}

void AnimatorModule::OnAnimation() {
    animators.erase(std::remove_if(animators.begin(), animators.end(), [](auto& a) { return !a; }),
                    animators.end());
    const float dt = World::Get().time().deltaTime;
    // Events may enable, disable or create animators; those join from the next frame.
    const auto batch = animators;
    for (const auto& ref : batch) {
        Animator* a = ref.Get();
        // Checked just before each step: an event from an earlier animator may have disabled this
        // one, and the copy still refers to it.
        if (!a || !a->isActiveAndEnabled()) continue;
        World::RunAs(a, [a, dt] { a->Advance(dt); });
    }
}

} // namespace engine

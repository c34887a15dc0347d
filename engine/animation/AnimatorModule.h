#pragma once
// Advances every enabled Animator of the world once per frame in the animation slot, in the order
// they were enabled, with the frame's scaled delta time.
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <vector>

namespace engine {

class Animator;

class AnimatorModule : public WorldModule {
public:
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void OnAnimation() override;
    size_t Count() const;

private:
    std::vector<Ref<Animator>> animators;
};

} // namespace engine

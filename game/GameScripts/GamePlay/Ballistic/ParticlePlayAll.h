#pragma once
// Plays a set of particle systems together with one sound: a blast made of several layers.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class AudioSource;
class ParticleSystem;
} // namespace engine

class ParticlePlayAll : public engine::Behaviour {
public:
    // The sound first, then each system in order. A missing sound or system is skipped.
    void PlayAll();
    void StopAll();

private:
    friend struct ParticlePlayAllTypeRegistration;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystem;
    engine::Ref<engine::AudioSource> audioSource;
};

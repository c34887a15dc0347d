#pragma once
// An aircraft's engine effect: the exhaust flame's particle lifetime and the drone's pitch follow
// `Speed` every frame (lifetime = Speed s, pitch = Speed x 0.5). Both come from its own object at
// the first frame; either may be missing.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class ParticleSystem;
} // namespace engine

class AircraftEngine : public engine::Behaviour {
private:
    engine::Ref<engine::ParticleSystem> fireEngine;

public:
    float Speed = 0;

private:
    engine::Ref<engine::AudioSource> asEngine;

public:
    void Start() override;
    void Update() override;
};

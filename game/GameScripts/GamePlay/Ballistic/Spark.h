#pragma once
// The spark where a projectile's ray met something: its crack plays at a random pitch (1 to 2.5) so
// that a burst of hits does not sound like one sample repeated.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

class Spark : public engine::Behaviour {
public:
    static constexpr float PITCH_MIN = 1;
    static constexpr float PITCH_MAX = 2.5f;

    engine::Ref<engine::AudioSource> asSpark; // may be empty: a silent spark

    void Start() override;
};

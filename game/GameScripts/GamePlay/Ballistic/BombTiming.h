#pragma once
// A timed ground bomb of the transport mode: its marked zone fades from baseColor to colorFade over
// 3 to 6 s, then the blast plays and the bomb is gone 2 s later. `mask` (the "Player" layer, where
// the truck drives) is set at the first frame.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"

class ParticlePlayAll;
namespace engine {
class SpriteRenderer;
}

class BombTiming : public engine::Behaviour {
public:
    static constexpr float FUSE_MIN = 3;
    static constexpr float FUSE_MAX = 6;
    static constexpr int REMOVE_AFTER_BLAST_MS = 2000;

    void Start() override;
    // The fuse and the blast; nobody awaits it.
    engine::Task<void> TimeDown();

    int Mask() const { return mask; }

private:
    friend struct BombTimingTypeRegistration;
    engine::Ref<ParticlePlayAll> effect;
    engine::Color baseColor;
    engine::Ref<engine::SpriteRenderer> zoneExplore;
    engine::Color colorFade;
    int mask = 0;
};

#pragma once
// A timed ground bomb of the transport mode: its marked zone fades from baseColor to colorFade over
// 3 to 6 s, then the blast plays: a truck within BLAST_RADIUS of the zone's centre (a collider on the
// "Player" layer whose object carries Transportation) is destroyed and the drive lost. The bomb is
// gone 2 s later. `mask` (the "Player" layer's bit) is set at the first frame.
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
    static constexpr float BLAST_RADIUS = 3;

    void Start() override;
    // The fuse and the blast; nobody awaits it.
    engine::Task<void> TimeDown();

    int Mask() const { return mask; }

private:
    friend struct BombTimingTypeRegistration;
    void HitTruck();
    engine::Ref<ParticlePlayAll> effect;
    engine::Color baseColor;
    engine::Ref<engine::SpriteRenderer> zoneExplore;
    engine::Color colorFade;
    int mask = 0;
};

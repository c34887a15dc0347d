#pragma once
// The SAM-2 missile, a pooled projectile. The launcher mounts it on its rail and calls Fire: the
// engine lights, and one second later the missile leaves the rail and flies along its own x axis
// for `stats.orbit` seconds. With a guide point it turns towards a spot 20 units right of that
// point until it has climbed to within 3 units of the point's height, then flies straight. Each
// frame it tests the stretch just flown, as a shell does.
#include "GameScripts/General/StatsBallistic.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

class ReturnToPool;

class SamRocket : public engine::Behaviour {
public:
    // Turn rate of the guided flight: the slerp factor is this times the previous frame's time.
    static constexpr float TURN_RATE = 3;
    // Seconds between Fire and leaving the rail.
    static constexpr float RAIL_WAIT = 1;

protected:
    Stats::StatsBallistic stats;

public:
    engine::TemplateRef sparkCollider;
    engine::Vector2 direction; // not read
    engine::Ref<engine::AudioSource> asThis;
    engine::AudioClipRef acStartFire;
    engine::AudioClipRef acFlying;
    engine::Ref<engine::GameObject> rocketEngine; // the flame, with its exhaust trail
    // The guide point to follow, or none; the launcher sets it for a radar-guided launch.
    engine::Ref<engine::Transform> rocketGuildPoint;
    engine::Ref<ReturnToPool> _returnToPool;

    // Ignition: sound and flame now, off the rail RAIL_WAIT seconds later.
    void Fire();
    void InitRockeGuildPoint(engine::Transform* point);

    bool IsFlying() const { return isFire; }
    const Stats::StatsBallistic& Stats() const { return stats; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    friend void RegisterSamRocket(engine::TypeBuilder<SamRocket>& t);
    // Reached by the delayed call "DelayFire".
    void DelayFire();
    void Steer();
    void RayCastHit();
    void DropGuidePoint();

    bool isFire = false;
    engine::Ref<engine::Animator> animatorThis;
    float timeCount = 0; // slerp factor for the next steering frame
};

#pragma once
// An aircraft's gun, the player's MiG-21 or an enemy's: while `isShooting` it fires one pooled
// bullet every `attackSpeed` seconds from its own position along its own x axis, the carrier's
// speed added to the bullet's, the bullet marked with the carrier side's tag. It spends one
// "Bullet23mm" a shot unless it fires for free; it never fires without a stock ledger in the
// scene, from a crashed carrier or once the aircraft mission is decided.
//
// The firing loop is a routine of the gun, started at its first frame and ended with it; every
// pass waits at least one frame. Frame-loop thread only.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/tasks/Task.h"

#include <string>

class Aircraft;
class Pooling;

class MachineGun : public engine::Behaviour {
protected:
    engine::Ref<Pooling> pool;

public:
    bool isShooting = false;
    engine::TemplateRef ballistic; // unused
    engine::Ref<engine::AudioSource> asMachineGun;
    engine::AudioClipRef acFire;
    // The carrier side's tag: its bullets fly through objects with it.
    std::string allyTag;

private:
    float attackSpeed = 0; // seconds between shots

public:
    bool isInfinityBallistic = false;
    engine::Ref<Aircraft> m_Aircraft;

    static constexpr const char* STOCK_KEY = "Bullet23mm";

protected:
    void Start() override;

private:
    friend struct MachineGunTypeRegistration;
    void OnFire();
    engine::Task<void> Attacking();
};

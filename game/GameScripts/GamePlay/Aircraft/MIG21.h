#pragma once
// The MiG-21 the player flies: it moves by its body's velocity along the heading its controls give
// it, drives its engine effect from its speed, and spends one MiG-21 from the stock when it crashes;
// removed 3 s after the crash.
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"

class AircraftEngine;

class MIG21 : public Aircraft {
public:
    static constexpr float REMOVE_AFTER_CRASH = 3;
    static constexpr float ENGINE_SPEED_DIVISOR = 5;

    engine::Ref<AircraftEngine> engine;
    // While on, the homing fighters steer towards this aircraft.
    bool RadarOn = false;

    void OnDroping() override;
    void TurnOffCollider();

protected:
    void Awake() override;
    void Start() override {}
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

#pragma once
// The raider of the bridge defence. It flies along its own -x axis by translation each frame (never
// by its body), turns at `speedRotate` while alive, and leaves once past x = EXIT_X. One in three
// first flies a scripted route of two dives and a speed-up; every one then drops three bursts of
// bombs on timed passes. Shot down or gone, it steps the bridge mode's turn; shot down, it raises the
// play screen's F-111 counter. The route and passes are routines of the aircraft and end with it.
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"

class F111 : public Aircraft {
public:
    static constexpr float EXIT_X = -210;
    static constexpr float REMOVE_AFTER_CRASH = 7;
    static constexpr int BURSTS = 3;

private:
    bool isLive = false;
    // Degrees per second; the frame's turn is -speedRotate x dt about z.
    float speedRotate = 0;

public:
    float orbitHeightMin = 0; // unused

    void OnHitByBullet(int damage) override;
    void OnDroping() override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override {}
    void Update() override;
    void Moving() override {}

private:
    friend struct F111TypeRegistration;
    engine::Task<void> Step1();
    engine::Task<void> Step2(float t);
    engine::Task<void> StepDropBomb(float t);
    void Rotate();
    void Fly();
    void DropBomb(int t);
};

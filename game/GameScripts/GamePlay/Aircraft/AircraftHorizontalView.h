#pragma once
// A side-view aircraft of the campaign: a bomber (isBomber) or one of its F-4 escorts. It is moved
// to the left by translation each physics step (not by its body), and leaves the battle once past
// x = EXIT_X. A bomber brings its escorts at its first frame and drops a burst 2 s later, then every
// 3 to 7 s until it crashes. A crash triples its speed and removes it 15 s later.
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"

#include <vector>

class AircraftHorizontalView : public Aircraft {
public:
    static constexpr float EXIT_X = -250;
    static constexpr float REMOVE_AFTER_CRASH = 15;
    static constexpr float FIRST_BURST_DELAY = 2;
    static constexpr float BURST_INTERVAL_MIN = 3;
    static constexpr float BURST_INTERVAL_MAX = 7;

    bool isBomber = false;

private:
    bool isLive = false;

public:
    engine::TemplateRef f4Phantom2;
    std::vector<engine::Ref<engine::Transform>> tfRadarShield; // one escort at each

    void OnDroping() override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void Moving() override;

private:
    friend struct AircraftHorizontalViewTypeRegistration;
    engine::Task<void> StepDropBomb(float t);
    void SpawnRadarShield();
    void DropBomb(int t);
};

#pragma once
// The supply run (mode 3): picks the row of the chosen difficulty, places the end point, arms the
// bomber, runs the clock and the distance label, and pays a random stock reward on arrival. The
// first of arrival, time-out and a bomb on the truck decides the drive; later ones change nothing.
//
// The first controller created publishes itself in `instance` and is never replaced while it lives.
// The failure panel's wait is a routine of the controller and ends with it. Frame-loop thread only.
#include "GameScripts/GamePlay/Transportation/BombingFollow.h"
#include "GameScripts/GamePlay/Transportation/TransportationModeDataMap.h"
#include "GameScripts/Menu/Collection/WeaponItemConfig.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

class Transportation;

class TransportationModeController : public engine::Behaviour {
public:
    static constexpr int GAME_OVER_DELAY_MS = 2000;

    static engine::Ref<TransportationModeController> instance;

    engine::Ref<engine::ui::Text> txtTime;
    engine::Ref<engine::ui::Text> txtDistanceEndpoint;
    engine::Ref<engine::ui::Text> txtReward;
    engine::Ref<engine::Transform> endPoint;
    engine::Ref<engine::Transform> transportation;
    engine::Ref<Transportation> transportationComp;
    engine::Ref<BombingFollow> bombingFollow;
    std::vector<TransportationModeDataMap> transportationModeDataMaps;
    engine::DataRef<WeaponItemConfig> weaponItemConfig;
    TransportationModeDataMap currentDataLevel;
    float currentTime = 0;
    bool isPlay = false;
    // Set by the first of victory and game over.
    bool isGameOver = false;

    void Awake() override;
    // The level's row (the last matching one), the end point, the bomber, the banner.
    void Start() override;
    void Update() override;

    // Starts the clock and the bomber; nothing once the drive runs or is decided.
    void OnPlay();
    // Stops clock and bomber, draws the reward, lists it.
    void Victory();
    // Stops clock and bomber, then the failure panel GAME_OVER_DELAY_MS later; nobody awaits it.
    engine::Task<void> GameOverAsync();
    void OnPlayAgain();

    // True between OnPlay and the decision.
    bool IsDriving() const { return isPlay && !isGameOver; }

    // "mm:ss" of t seconds; the minutes get a leading 0 below 600 s, the seconds below 10.
    static std::string IntToTime(int t);
};

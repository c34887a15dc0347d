#pragma once
// The twelve-day campaign (mode 1): each turn sends a formation of side-view B-52s, 4 s apart, and
// the mission is won with the level's count of B-52s brought down. Also owns the SAM-2 radar switch
// of the campaign scene.
#include "GameScripts/GamePlay/Mode Play/TurnRaidMode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"

class OstraMode : public TurnRaidMode {
public:
    // The scene's campaign controller: the first one created, never replaced.
    static engine::Ref<OstraMode> instance;

    engine::TemplateRef b52Aircraft;
    engine::Ref<engine::GameObject> RadarSam2Panel;
    engine::Ref<engine::GameObject> RadarSam2Scanner;
    // B-52 kills needed per level, index level - 1.
    std::vector<std::int32_t> B52ShotDownMission;
    bool radarSam2Active = false;

    static constexpr float SORTIE_INTERVAL = 4.0f;
    static constexpr int B52_POINTS = 20;
    static constexpr int F4_POINTS = 5;

    void Awake() override;
    void ActiveRadarSam2();

protected:
    const Rules& ModeRules() const override;
    const std::vector<std::int32_t>& Goals() const override { return B52ShotDownMission; }
    bool HasAircraftTemplate() const override { return b52Aircraft != nullptr; }
    std::int32_t Kills() const override;
    std::int32_t Reward() const override;
    engine::Task<void> TurnSortie() override;
};

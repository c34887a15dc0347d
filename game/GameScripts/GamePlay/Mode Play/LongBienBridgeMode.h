#pragma once
// The defence of the Long Bien bridge (mode 0): each turn sends a flight of F-111s, 1.5 s apart and
// stacked 10 units apart in height, and the mission is won with the level's count of F-111s brought
// down. The reward falls with the bridge damage taken in this mission; a bridge at 0 is a defeat
// (LongBienBridge), and while it stays at 0 the mission cannot be played again.
#include "GameScripts/GamePlay/Mode Play/TurnRaidMode.h"

#include "engine/core/Template.h"

class LongBienBridgeMode : public TurnRaidMode {
public:
    // The scene's bridge controller: the first one created, never replaced.
    static engine::Ref<LongBienBridgeMode> instance;

    // The stored bridge condition when the mission began.
    std::int32_t bridgePoint = 0;
    engine::TemplateRef f111;
    // F-111 kills needed per level, index level - 1.
    std::vector<std::int32_t> f111ShotDownMission;

    static constexpr float SORTIE_INTERVAL = 1.5f;
    // Height offsets of the flight's aircraft from the spawn point, in order of departure.
    static constexpr float FLIGHT_OFFSETS[5] = {0.0f, -10.0f, -20.0f, 10.0f, 20.0f};
    static constexpr int F111_POINTS = 10;
    static constexpr int INTACT_BRIDGE_POINTS = 10;

    void Awake() override;
    // Both refuse while the stored bridge condition is 0 or less.
    void OnNextLevel() override;
    void OnPlayAgain() override;

    // 10 / loss in integer division, a loss of 0 (or less) counted as 1.
    static std::int32_t BridgeBonus(std::int64_t loss);

protected:
    const Rules& ModeRules() const override;
    const std::vector<std::int32_t>& Goals() const override { return f111ShotDownMission; }
    bool HasAircraftTemplate() const override { return f111 != nullptr; }
    std::int32_t Kills() const override;
    std::int32_t Reward() const override;
    engine::Task<void> TurnSortie() override;

private:
    bool BridgeBroken() const;
};

#pragma once
// What the campaign and the bridge missions share: the level's lists, the turns of a mission, the
// end check 4 s after the last turn, victory and defeat decided once, the reward paid straight into
// the stored balance and the next level unlocked. Each mode adds its aircraft, its sortie, its kill
// counter and its reward rule.
//
// A turn awaits three departures: the counted aircraft step `aircraftDestroyed` down and call
// `SpawnAircraft` when it is below 2. Sorties and end checks are routines and delayed calls of the
// controller and end with it. Frame-loop thread only.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

class TurnRaidMode : public engine::Behaviour {
public:
    // Where each turn's aircraft appear.
    engine::Ref<engine::Transform> spawnEnemyPosition;
    // Turn progress, "2/5".
    engine::Ref<engine::ui::Text> txtTurnDropBomb;
    std::int32_t limitTurn = 0;
    // 1 to LEVEL_COUNT.
    std::int32_t level = 0;
    // Turns of each level, index level - 1.
    std::vector<std::int32_t> turnDropMission;
    engine::Ref<engine::ui::Text> txtDayMission;
    engine::Ref<engine::ui::Text> txtTurnMission;
    engine::Ref<engine::ui::Text> txtMissionDetail;
    engine::Ref<engine::ui::Text> txtDayMission1;
    engine::Ref<engine::ui::Text> txtResultMissionSucess;
    engine::Ref<engine::ui::Text> txtReward;
    engine::Ref<engine::ui::Text> txtDayMission2;
    engine::Ref<engine::ui::Text> txtResultMissionFail;
    engine::Ref<engine::ui::Text> txtMissionOnPnlGameOver;
    engine::Ref<engine::ui::Button> btnNextLevel;
    engine::Ref<engine::ui::Button> btnPlayAgain;
    // Turn banner, triggered with "NewTurn".
    engine::Ref<engine::Animator> animTurnWarning;
    // The turn step's counter; every SpawnAircraft sets it back to DEPARTURES_PER_TURN.
    std::int32_t aircraftDestroyed = 0;
    std::int32_t turn = 0;
    bool isGameOver = false;

    static constexpr int LEVEL_COUNT = 12;
    static constexpr std::int32_t DEPARTURES_PER_TURN = 3;
    static constexpr float END_CHECK_DELAY = 4.0f;

    void Start() override;

    // Starts the next turn, or schedules the end check once the last turn has started.
    void SpawnAircraft();
    void OnOverTurn();
    void OnVictory();
    // Defeat with the result text `dt`; `bl`: the play-again button stays usable.
    void OnDefeat(const std::string& dt, bool bl);
    virtual void OnNextLevel();
    virtual void OnPlayAgain();

    // Aircraft of one turn: 3, 4 from level 7, 5 from level 10.
    static int SortieSize(int level);
    // Whether the mission started (its level and lists were sound).
    bool MissionStarted() const { return missionStarted; }

    // The shared fields and methods, for each mode's registration.
    template <class M> static void RegisterShared(engine::TypeBuilder<M>& t);

protected:
    // The differences between the twin modes.
    struct Rules {
        int modeNumber;
        const char* goalKey;
        const char* passKey;
        const char* failKey;
        int lastLevelBonus;
    };
    virtual const Rules& ModeRules() const = 0;
    virtual const std::vector<std::int32_t>& Goals() const = 0;
    virtual bool HasAircraftTemplate() const = 0;
    // Kills of the mode's counter on the play screen (0 without one).
    virtual std::int32_t Kills() const = 0;
    // The reward before the last-level bonus.
    virtual std::int32_t Reward() const = 0;
    virtual engine::Task<void> TurnSortie() = 0;

    int SortieSizeNow() const;

public:
    // A text of the "Ingame" table, and the same with `value` in place of {0}.
    static std::string Localized(const char* key);
    static std::string Localized(const char* key, std::int64_t value);

protected:
    static void Show(const engine::Ref<engine::ui::Text>& label, const std::string& text);

private:
    // Level in range, lists long enough, spawn point and aircraft template present.
    bool CheckSceneData();

    bool missionStarted = false;
};

template <class M> void TurnRaidMode::RegisterShared(engine::TypeBuilder<M>& t) {
    t.template Base<engine::Behaviour>();
    t.Field("spawnEnemyPosition", &TurnRaidMode::spawnEnemyPosition);
    t.Field("txtTurnDropBomb", &TurnRaidMode::txtTurnDropBomb);
    t.Field("limitTurn", &TurnRaidMode::limitTurn);
    t.Field("level", &TurnRaidMode::level);
    t.Field("turnDropMission", &TurnRaidMode::turnDropMission);
    t.Field("txtDayMission", &TurnRaidMode::txtDayMission);
    t.Field("txtTurnMission", &TurnRaidMode::txtTurnMission);
    t.Field("txtMissionDetail", &TurnRaidMode::txtMissionDetail);
    t.Field("txtDayMission1", &TurnRaidMode::txtDayMission1);
    t.Field("txtResultMissionSucess", &TurnRaidMode::txtResultMissionSucess);
    t.Field("txtReward", &TurnRaidMode::txtReward);
    t.Field("txtDayMission2", &TurnRaidMode::txtDayMission2);
    t.Field("txtResultMissionFail", &TurnRaidMode::txtResultMissionFail);
    t.Field("txtMissionOnPnlGameOver", &TurnRaidMode::txtMissionOnPnlGameOver);
    t.Field("btnNextLevel", &TurnRaidMode::btnNextLevel);
    t.Field("btnPlayAgain", &TurnRaidMode::btnPlayAgain);
    t.Field("animTurnWarning", &TurnRaidMode::animTurnWarning);
    t.Method("SpawnAircraft", &TurnRaidMode::SpawnAircraft);
    t.Method("OnOverTurn", &TurnRaidMode::OnOverTurn);
    t.Method("OnVictory", &TurnRaidMode::OnVictory);
    t.Method("OnNextLevel", &TurnRaidMode::OnNextLevel);
    t.Method("OnPlayAgain", &TurnRaidMode::OnPlayAgain);
}

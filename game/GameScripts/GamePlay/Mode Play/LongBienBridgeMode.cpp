/*
 * Adds the bridge mission's aircraft, score and replay rule to the turn cycle of TurnRaidMode. The
 * base calls TurnSortie for a new turn and Kills and Reward at the end. Reward compares the
 * condition noted in Awake with the stored one, which LongBienBridge lowers during the raid.
 */
#include "GameScripts/GamePlay/Mode Play/LongBienBridgeMode.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

engine::Ref<LongBienBridgeMode> LongBienBridgeMode::instance;

void LongBienBridgeMode::Awake() {
    if (!instance) instance = this;
    bridgePoint = engine::PlayerPrefs::GetInt(PPKey::LevelData::LongBienBridge_Percent);
}

const TurnRaidMode::Rules& LongBienBridgeMode::ModeRules() const {
    static const Rules rules{0, "str_title_mission_longbien", "str_title_mission_pass_longbien",
                             "str_title_mission_fail_longbien", 500};
    return rules;
}

std::int32_t LongBienBridgeMode::Kills() const {
    const GamePlayController* screen = GamePlayController::instance.Get();
    return screen ? screen->f111Dropped : 0;
}

// The bonus shrinks quickly: a loss of 0 or 1 gives 10, 3 gives 3, 6 gives 1, and 11 or more gives
// 0.
std::int32_t LongBienBridgeMode::BridgeBonus(std::int64_t loss) {
    // A repair during the mission could make the loss negative: it counts as no loss.
    return static_cast<std::int32_t>(INTACT_BRIDGE_POINTS / (loss <= 0 ? 1 : loss));
}

// From 80 down to 75 the loss is 5 and the bonus 2; with 6 kills at 10 points the reward is 62.
std::int32_t LongBienBridgeMode::Reward() const {
    const std::int32_t now = engine::PlayerPrefs::GetInt(PPKey::LevelData::LongBienBridge_Percent);
    return GMController::AddClamped(BridgeBonus(std::int64_t{bridgePoint} - now),
                                    std::int64_t{F111_POINTS} * Kills());
}

engine::Task<void> LongBienBridgeMode::TurnSortie() {
    const int count = SortieSizeNow();
    engine::Transform* spawn = spawnEnemyPosition.Get();
    if (!spawn) co_return;
    // Taken once: the flight keeps its formation even if the spawn point moves.
    const engine::Vector3 origin = spawn->position();
    // The bound of 5 keeps i inside FLIGHT_OFFSETS. Three aircraft use the offsets 0, -10 and -20;
    // a fourth adds +10 and a fifth +20.
    for (int i = 0; i < count && i < 5; ++i) {
        // The wait comes first, so the first aircraft appears 1.5 s after the turn starts and the
        // third after 4.5 s.
        co_await engine::Delay(SORTIE_INTERVAL);
        // Looked up again after the wait, since the spawn point may have turned or gone; without
        // it the heading is 0.
        engine::Transform* point = spawnEnemyPosition.Get();
        const float heading = point ? point->rotation() : 0.0f;
        if (f111) engine::Instantiate(*f111, {origin.x, origin.y + FLIGHT_OFFSETS[i], 0.0f}, heading);
    }
}

bool LongBienBridgeMode::BridgeBroken() const {
    if (engine::PlayerPrefs::GetInt(PPKey::LevelData::LongBienBridge_Percent) > 0) return false;
    engine::Log::Info("LongBienBridgeMode: the bridge is broken; repair it before the next mission");
    return true;
}

void LongBienBridgeMode::OnNextLevel() {
    if (!BridgeBroken()) TurnRaidMode::OnNextLevel();
}

void LongBienBridgeMode::OnPlayAgain() {
    if (!BridgeBroken()) TurnRaidMode::OnPlayAgain();
}

namespace {
const bool registered = engine::RegisterType<LongBienBridgeMode>(
    "LongBienBridgeMode", [](engine::TypeBuilder<LongBienBridgeMode>& t) {
        TurnRaidMode::RegisterShared(t);
        t.Field("f111", &LongBienBridgeMode::f111);
        t.Field("f111ShotDownMission", &LongBienBridgeMode::f111ShotDownMission);
    });
} // namespace

/*
 * Supplies the campaign's answers to the questions TurnRaidMode asks during a mission: texts,
 * kills, reward and the aircraft of a turn. Kills and reward are read from the counters of
 * GamePlayController, so both are 0 without a play screen. The radar switch works apart from the
 * turns and passes its state on to the WeaponManager.
 */
#include "GameScripts/GamePlay/Mode Play/OstraMode.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Controller/WeaponManager.h"

#include "engine/core/World.h"

engine::Ref<OstraMode> OstraMode::instance;

void OstraMode::Awake() {
    if (!instance) instance = this;
}

const TurnRaidMode::Rules& OstraMode::ModeRules() const {
    static const Rules rules{1, "str_title_mission_ostra", "str_title_mission_pass_ostra",
                             "str_title_mission_fail_ostra", 1000};
    return rules;
}

std::int32_t OstraMode::Kills() const {
    const GamePlayController* screen = GamePlayController::instance.Get();
    return screen ? screen->b52Dropped : 0;
}

std::int32_t OstraMode::Reward() const {
    const GamePlayController* screen = GamePlayController::instance.Get();
    if (!screen) return 0;
    // Products are formed in 64 bits and added through the clamped sum: 9 B-52s and 4 F-4s give
    // 180 + 20 = 200.
    return static_cast<std::int32_t>(
        GMController::AddClamped(GMController::AddClamped(0, std::int64_t{B52_POINTS} * screen->b52Dropped),
                                 std::int64_t{F4_POINTS} * screen->f4Dropped));
}

engine::Task<void> OstraMode::TurnSortie() {
    const int count = SortieSizeNow();
    for (int i = 0; i < count; ++i) {
        // Fetched anew for each aircraft, as the spawn point may vanish during the wait; without
        // it the aircraft is skipped but the interval still passes.
        engine::Transform* spawn = spawnEnemyPosition.Get();
        if (b52Aircraft && spawn) engine::Instantiate(*b52Aircraft, spawn->position(), 0.0f);
        co_await engine::Delay(SORTIE_INTERVAL);
    }
}

void OstraMode::ActiveRadarSam2() {
    // Flipped first, so that panel, scanner and console all receive the same new state.
    radarSam2Active = !radarSam2Active;
    if (engine::GameObject* panel = RadarSam2Panel.Get()) panel->SetActive(radarSam2Active);
    if (engine::GameObject* scanner = RadarSam2Scanner.Get()) scanner->SetActive(radarSam2Active);
    if (WeaponManager* console = WeaponManager::instance.Get())
        console->ActiveRadarSam2ConsoleAnimator(radarSam2Active);
}

namespace {
const bool registered = engine::RegisterType<OstraMode>("OstraMode", [](engine::TypeBuilder<OstraMode>& t) {
    TurnRaidMode::RegisterShared(t);
    t.Field("b52Aircraft", &OstraMode::b52Aircraft);
    t.Field("RadarSam2Panel", &OstraMode::RadarSam2Panel);
    t.Field("RadarSam2Scanner", &OstraMode::RadarSam2Scanner);
    t.Field("B52ShotDownMission", &OstraMode::B52ShotDownMission);
    t.Method("ActiveRadarSam2", &OstraMode::ActiveRadarSam2);
});
} // namespace

#pragma once
// The timed MiG-21 sortie: the level's texts, the homing F-4s of one side with their warning
// banner, a clock that steps once a second, and the result once: at time-up the B-52 kills decide,
// and losing the MiG-21 is a defeat 3 s after its crash. While `isGameOver` is set every aircraft's
// collider stays off, the homing F-4s stop steering and the aircraft guns stop firing.
//
// The level is a 0-based index into the three per-level lists. The clock steps and the delayed
// defeat are routines and delayed calls of the controller and end with it. Frame-loop thread only.
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

class MIG21;

class VNAircraftMode : public engine::Behaviour {
public:
    // The first controller created; never replaced while it lives.
    static engine::Ref<VNAircraftMode> instance;

    engine::Ref<engine::ui::Text> txtDayMission;
    engine::Ref<engine::ui::Text> txtTurnMission;
    engine::Ref<engine::ui::Text> txtMissionDetail;
    engine::Ref<engine::ui::Text> txtDayMission1;
    engine::Ref<engine::ui::Text> txtResultMissionSucess;
    engine::Ref<engine::ui::Text> txtReward;
    engine::Ref<engine::ui::Text> txtDayMission2;
    engine::Ref<engine::ui::Text> txtResultMissionFail;
    engine::Ref<engine::ui::Text> txtMissionOnPnlGameOver;
    engine::Ref<engine::ui::Text> txtTimeMission;
    engine::Ref<engine::ui::Button> btnNextLevel;
    engine::Ref<engine::ui::Button> btnPlayAgain;
    // Per level (0-based index): B-52s needed, homing F-4s at the start, seconds of mission time.
    std::vector<std::int32_t> b52ShotDownMission;
    std::vector<std::int32_t> f4PhantomAuto;
    std::vector<std::int32_t> timeMission;
    std::int32_t timeMissionCount = 0;
    std::int32_t level = 0;
    bool isGameOver = false;
    engine::Ref<MIG21> Mig21;
    engine::TemplateRef F4_Phantom_Auto;
    // East points first; the west points start at WEST_SPAWN_OFFSET.
    std::vector<engine::Ref<engine::Transform>> tfSpawnAutoAircraft;
    engine::Ref<engine::GameObject> panelWarning;
    engine::Ref<engine::ui::Text> txtWarningAutoAircraft;
    engine::Ref<engine::Animator> animatorTimeCountDown;
    engine::Ref<engine::AudioSource> asEffect;
    engine::AudioClipRef acWarning;

    static constexpr int LEVEL_COUNT = 12;
    static constexpr int MODE_NUMBER = 2;
    static constexpr int WEST_SPAWN_OFFSET = 2;
    static constexpr int WARNING_SECONDS = 10;
    static constexpr float BANNER_SECONDS = 5;
    static constexpr float CRASH_DEFEAT_DELAY = 3;
    static constexpr std::int32_t B52_POINTS = 20;
    static constexpr std::int32_t F4_POINTS = 5;
    static constexpr std::int32_t LAST_LEVEL_BONUS = 500;

    void Awake() override;
    void Start() override;

    void SpawnF4Auto(const std::string& content, int i);
    // Seconds as "mm:ss"; minutes as a plain number from 600 s on.
    static std::string IntToTime(int t);
    void CheckResult();
    void Victory(int b52Dropped);
    void Defeated(const std::string& str);
    // The MiG-21's crash: the defeat follows CRASH_DEFEAT_DELAY s later.
    void AircraftCrashed();
    void AircraftIsCrashed();
    void OnNextLevel();
    void OnPlayAgain();

    // The level's entry of a per-level list, or `fallback` (logged) when the list has none.
    std::int32_t LevelEntry(const std::vector<std::int32_t>& list, const char* name,
                            std::int32_t fallback) const;

private:
    engine::Task<void> TimeCountDown(int t);
    static std::string Localized(const char* key);
    static std::string Localized(const char* key, std::int64_t value);
    static void Show(const engine::Ref<engine::ui::Text>& label, const std::string& text);
};

/*
 * Runs one timed sortie from its start to a single result. Start turns the 1-based level of
 * GMController into a list index, fills the labels, spawns the homing F-4s and starts a clock that
 * relaunches itself every second until it reaches CheckResult. CheckResult or the delayed call set
 * up by AircraftCrashed then ends in Victory or Defeated. Both share `isGameOver`, which lets only
 * the first one through, so reward and unlock happen once. Kill counts and result panels belong to
 * GamePlayController.
 */
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/GameStateKeys.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"
#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PlayerPrefs.h"

engine::Ref<VNAircraftMode> VNAircraftMode::instance;

std::string VNAircraftMode::Localized(const char* key) {
    return LocaleHelper::GetLocale(LocaleHelper::TableIngame, key);
}

std::string VNAircraftMode::Localized(const char* key, std::int64_t value) {
    return engine::Localization::Format(Localized(key), {value});
}

// A label that is not set in the scene is passed over, so callers need no check of their own.
void VNAircraftMode::Show(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(text);
}

void VNAircraftMode::Awake() {
    if (!instance) instance = this;
}

std::int32_t VNAircraftMode::LevelEntry(const std::vector<std::int32_t>& list, const char* name,
                                        std::int32_t fallback) const {
    // The sign is tested before the cast, since a negative level would turn into a huge index.
    // With 12 entries the indices 0 to 11 are accepted and 12 gets the fallback.
    if (level >= 0 && static_cast<size_t>(level) < list.size()) return list[static_cast<size_t>(level)];
    engine::Log::Error("VNAircraftMode on " + gameObject().Path() + ": " + name + " holds " +
                       std::to_string(list.size()) + " entries, none for level index " +
                       std::to_string(level) + "; using " + std::to_string(fallback));
    return fallback;
}

void VNAircraftMode::Start() {
    // Without a GMController the level and the mission time keep the values they already hold and
    // the labels stay untouched, but the F-4s and the clock below still start.
    if (GMController* gm = GMController::instance.Get()) {
        level = gm->level - 1;
        timeMissionCount = LevelEntry(timeMission, "timeMission", 0);
        Show(txtTimeMission, "");
        Show(txtTurnMission, Localized("str_title_time_quest_aircraftmode", timeMissionCount));
        // The index goes back to the 1-based number for display: index 3 is shown as day 4.
        const std::string day = Localized("str_title_day", level + 1);
        Show(txtDayMission2, day);
        Show(txtDayMission1, day);
        Show(txtDayMission, day);
        const std::string goal =
            Localized("str_title_mission_ostra", LevelEntry(b52ShotDownMission, "b52ShotDownMission", 0));
        Show(txtMissionOnPnlGameOver, goal);
        Show(txtMissionDetail, goal);
    }
    // The upper bound is exclusive, so this gives 0 for east or 1 for west. One draw serves the
    // whole group, which keeps the banner text and the spawn points on the same side: two F-4s
    // from the west use points 2 and 3.
    const int side = engine::Random::Range(0, 2);
    const int n = LevelEntry(f4PhantomAuto, "f4PhantomAuto", 0);
    const std::string content =
        Localized(side == 1 ? "str_title_aircraft_close_west" : "str_title_aircraft_close_east", n);
    for (int i = 0; i < n; ++i)
        SpawnF4Auto(content, side == 1 ? i + WEST_SPAWN_OFFSET : i);
    TimeCountDown(timeMissionCount).Forget();
}

void VNAircraftMode::SpawnF4Auto(const std::string& content, int i) {
    engine::Transform* at = i >= 0 && static_cast<size_t>(i) < tfSpawnAutoAircraft.size()
                                ? tfSpawnAutoAircraft[static_cast<size_t>(i)].Get()
                                : nullptr;
    if (!at || !F4_Phantom_Auto) {
        engine::Log::Error("VNAircraftMode on " + gameObject().Path() + ": no spawn point " +
                           std::to_string(i) + " or no F4_Phantom_Auto template; that F-4 is not spawned");
    } else {
        engine::Instantiate(*F4_Phantom_Auto, at->position(), 0.0f);
    }
    // The banner serves once: it is destroyed BANNER_SECONDS after it is shown, and from then on
    // the checked handle gives null and this block is skipped.
    if (engine::GameObject* banner = panelWarning.Get()) {
        banner->SetActive(true);
        Show(txtWarningAutoAircraft, content);
        engine::Destroy(banner, BANNER_SECONDS);
    }
}

std::string VNAircraftMode::IntToTime(int t) {
    const int m = t / 60;
    const int r = t % 60;
    // 600 s is where the minutes reach two digits and need no leading zero: 75 gives "01:15", 600
    // gives "10:00".
    const std::string minutes = t >= 600 ? std::to_string(m) : "0" + std::to_string(m);
    const std::string seconds = r > 9 ? std::to_string(r) : "0" + std::to_string(r);
    return minutes + ":" + seconds;
}

engine::Task<void> VNAircraftMode::TimeCountDown(int t) {
    // Tested for equality so that the animation is triggered once, while the sound and the larger
    // text below repeat on every step from 10 down to 0. A mission shorter than 10 s never passes
    // this value.
    if (t == WARNING_SECONDS)
        if (engine::Animator* clock = animatorTimeCountDown.Get()) clock->SetTrigger("Warning");
    if (t <= WARNING_SECONDS) {
        if (engine::AudioSource* source = asEffect.Get(); source && acWarning) source->PlayOneShot(acWarning);
        Show(txtTimeMission, "<size=81>" + IntToTime(t) + "</size>");
    } else {
        Show(txtTimeMission, IntToTime(t));
    }
    // The wait comes after the display, so "00:00" stays visible for a second before the result is
    // decided.
    co_await engine::Delay(1.0f);
    // Each step is a routine of its own that starts the next one and ends. Once the result is
    // known no further step is started, which stops the clock.
    if (t <= 0)
        CheckResult();
    else if (!isGameOver)
        TimeCountDown(t - 1).Forget();
}

void VNAircraftMode::CheckResult() {
    MIG21* mig = Mig21.Get();
    // A crash decides by its own delayed defeat; a MiG-21 removed without one is lost all the same.
    if (!mig) {
        Defeated(Localized("str_title_mission_fail_aircraftmode"));
        return;
    }
    // The defeat is already on its way through AircraftCrashed; deciding here as well could turn a
    // crash in the last seconds into a victory.
    if (mig->isCrashed) return;
    // Defeated does not touch the collider, so it is switched off here for both outcomes. Victory
    // repeats the call because it can also be reached by name.
    mig->TurnOffCollider();
    GamePlayController* screen = GamePlayController::instance.Get();
    const std::int32_t kills = screen ? screen->b52Dropped : 0;
    if (kills >= LevelEntry(b52ShotDownMission, "b52ShotDownMission", 0))
        Victory(kills);
    else
        Defeated(Localized("str_title_mission_fail_ostra", kills));
}

void VNAircraftMode::Victory(int b52Dropped) {
    if (isGameOver) return;
    // Set before anything is shown or paid: a crash defeat still pending finds the flag and does
    // nothing.
    isGameOver = true;
    if (MIG21* mig = Mig21.Get()) mig->TurnOffCollider();
    GamePlayController* screen = GamePlayController::instance.Get();
    if (screen) screen->OnActiveMissionPanelSucess(true);
    Show(txtResultMissionSucess, Localized("str_title_mission_pass_ostra", b52Dropped));
    std::int64_t reward =
        std::int64_t{B52_POINTS} * b52Dropped + std::int64_t{F4_POINTS} * (screen ? screen->f4Dropped : 0);
    // `level` is an index, so the next level's 1-based number is `level + 2`: winning at index 3,
    // which is level 4, unlocks level 5. Index 11 is the last level, with nothing to unlock and a
    // bonus instead.
    if (level < LEVEL_COUNT - 1) {
        if (GMController* gm = GMController::instance.Get())
            gm->SetModeLevelKey(MODE_NUMBER, level + 2);
        else
            engine::PlayerPrefs::SetInt(GameStateKeys::LevelUnlockKey(MODE_NUMBER, level + 2), 1);
        // The next sortie needs a MiG-21 in stock; the level is unlocked all the same, only the
        // button is blocked.
        if (engine::PlayerPrefs::GetInt(PPKey::PlayerData::Mig21_Count) <= 0)
            if (engine::ui::Button* next = btnNextLevel.Get()) next->SetInteractable(false);
    } else {
        if (engine::ui::Button* next = btnNextLevel.Get()) next->SetInteractable(false);
        // Added before the label is written, so the amount shown is the amount paid: 10 B-52s and
        // 4 F-4s on the last level give 200 + 20 + 500 = 720.
        reward += LAST_LEVEL_BONUS;
    }
    Show(txtReward, Localized("str_you_reward", reward));
    // Straight into the store: the backup file is left as it is.
    const std::string& key = PPKey::PlayerData::Tesmar_Point;
    engine::PlayerPrefs::SetInt(key, GMController::AddClamped(engine::PlayerPrefs::GetInt(key), reward));
}

// Pays nothing and unlocks nothing; after a result has been decided the call has no effect.
void VNAircraftMode::Defeated(const std::string& str) {
    if (isGameOver) return;
    isGameOver = true;
    if (GamePlayController* screen = GamePlayController::instance.Get())
        screen->OnActiveMissionPanelFail(true);
    Show(txtResultMissionFail, str);
}

void VNAircraftMode::AircraftCrashed() {
    // The target is given by name, so the string must stay equal to the one registered at the end.
    Invoke("AircraftIsCrashed", CRASH_DEFEAT_DELAY);
}

void VNAircraftMode::AircraftIsCrashed() {
    // Decided with or without a ledger: the MiG-21 is lost either way.
    Defeated(Localized("str_title_mission_fail_aircraftmode"));
}

void VNAircraftMode::OnNextLevel() {
    if (GMController* gm = GMController::instance.Get()) gm->OnNextLevel();
}

void VNAircraftMode::OnPlayAgain() {
    using TesmarGames::Core::UINavigator::AlertContainer;
    using TesmarGames::Core::UINavigator::AlertText;
    // Replaying takes a MiG-21 too, so an empty stock brings up a dialog and the mission is not
    // restarted.
    if (engine::PlayerPrefs::GetInt(PPKey::PlayerData::Mig21_Count) <= 0) {
        AlertContainer::Alert("prefab_dialog", "", Localized("str_title_not_enough_mig21"), AlertText("OK"));
        return;
    }
    if (GMController* gm = GMController::instance.Get()) gm->OnPlayAgain();
}

namespace {
// Scene data and delayed calls find members by these strings, so renaming one here breaks its
// bindings even though the code still compiles.
const bool registered =
    engine::RegisterType<VNAircraftMode>("VNAircraftMode", [](engine::TypeBuilder<VNAircraftMode>& t) {
        t.Base<engine::Behaviour>();
        t.Field("txtDayMission", &VNAircraftMode::txtDayMission);
        t.Field("txtTurnMission", &VNAircraftMode::txtTurnMission);
        t.Field("txtMissionDetail", &VNAircraftMode::txtMissionDetail);
        t.Field("txtDayMission1", &VNAircraftMode::txtDayMission1);
        t.Field("txtResultMissionSucess", &VNAircraftMode::txtResultMissionSucess);
        t.Field("txtReward", &VNAircraftMode::txtReward);
        t.Field("txtDayMission2", &VNAircraftMode::txtDayMission2);
        t.Field("txtResultMissionFail", &VNAircraftMode::txtResultMissionFail);
        t.Field("txtMissionOnPnlGameOver", &VNAircraftMode::txtMissionOnPnlGameOver);
        t.Field("txtTimeMission", &VNAircraftMode::txtTimeMission);
        t.Field("btnNextLevel", &VNAircraftMode::btnNextLevel);
        t.Field("btnPlayAgain", &VNAircraftMode::btnPlayAgain);
        t.Field("b52ShotDownMission", &VNAircraftMode::b52ShotDownMission);
        t.Field("f4PhantomAuto", &VNAircraftMode::f4PhantomAuto);
        t.Field("timeMission", &VNAircraftMode::timeMission);
        t.Field("timeMissionCount", &VNAircraftMode::timeMissionCount);
        t.Field("level", &VNAircraftMode::level);
        t.Field("isGameOver", &VNAircraftMode::isGameOver);
        t.Field("Mig21", &VNAircraftMode::Mig21);
        t.Field("F4_Phantom_Auto", &VNAircraftMode::F4_Phantom_Auto);
        t.Field("tfSpawnAutoAircraft", &VNAircraftMode::tfSpawnAutoAircraft);
        t.Field("panelWarning", &VNAircraftMode::panelWarning);
        t.Field("txtWarningAutoAircraft", &VNAircraftMode::txtWarningAutoAircraft);
        t.Field("animatorTimeCountDown", &VNAircraftMode::animatorTimeCountDown);
        t.Field("asEffect", &VNAircraftMode::asEffect);
        t.Field("acWarning", &VNAircraftMode::acWarning);
        t.Method("CheckResult", &VNAircraftMode::CheckResult);
        t.Method("Victory", &VNAircraftMode::Victory);
        t.Method("Defeated", &VNAircraftMode::Defeated);
        t.Method("AircraftCrashed", &VNAircraftMode::AircraftCrashed);
        t.Method("AircraftIsCrashed", &VNAircraftMode::AircraftIsCrashed);
        t.Method("OnNextLevel", &VNAircraftMode::OnNextLevel);
        t.Method("OnPlayAgain", &VNAircraftMode::OnPlayAgain);
    });
} // namespace

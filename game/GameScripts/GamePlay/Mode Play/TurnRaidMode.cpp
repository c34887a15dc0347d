/*
 * Runs a mission from its data check to its result. Start takes the level, checks the scene's
 * lists and starts the first turn; later calls to SpawnAircraft start the next turn or, when none
 * is left, schedule OnOverTurn. That method compares the kills with the goal and chooses victory
 * or defeat. isGameOver lets only the first result count, and the derived modes supply the rules,
 * sortie, kills and reward.
 */
#include "GameScripts/GamePlay/Mode Play/TurnRaidMode.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/GameStateKeys.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PlayerPrefs.h"

std::string TurnRaidMode::Localized(const char* key) {
    return LocaleHelper::GetLocale(LocaleHelper::TableIngame, key);
}

std::string TurnRaidMode::Localized(const char* key, std::int64_t value) {
    return engine::Localization::Format(Localized(key), {value});
}

// A label that is not set is skipped, so a scene may leave out any of the texts.
void TurnRaidMode::Show(const engine::Ref<engine::ui::Text>& label, const std::string& text) {
    if (engine::ui::Text* t = label.Get()) t->SetText(text);
}

int TurnRaidMode::SortieSize(int level) {
    return 3 + (level >= 7 ? 1 : 0) + (level >= 10 ? 1 : 0);
}

// The central state's level wins over this component's own, which serves only when there is no
// GMController.
int TurnRaidMode::SortieSizeNow() const {
    GMController* gm = GMController::instance.Get();
    return SortieSize(gm ? gm->level : level);
}

// Logs what is wrong and returns false so that Start can stop. After the level check it carries on
// past a failure, so one run can report several missing pieces.
bool TurnRaidMode::CheckSceneData() {
    const std::string where = "scene " +
                              (gameObject().scene() ? gameObject().scene()->name : std::string("?")) + ", " +
                              gameObject().Path() + ": ";
    bool ok = true;
    // Must come first and return at once: level 0 would turn level - 1 into a huge unsigned index
    // below.
    if (level < 1 || level > LEVEL_COUNT) {
        engine::Log::Error(where + "level " + std::to_string(level) + " is outside 1.." +
                           std::to_string(LEVEL_COUNT) + "; the mission does not start");
        return false;
    }
    const auto index = static_cast<size_t>(level - 1);
    if (turnDropMission.size() <= index || Goals().size() <= index) {
        engine::Log::Error(where + "the per-level lists hold no entry for level " + std::to_string(level) +
                           " (turns " + std::to_string(turnDropMission.size()) + ", goals " +
                           std::to_string(Goals().size()) + "); the mission does not start");
        // Reached only when both lists hold the index, so the reads are in range. A goal of 0 is
        // accepted and is met without a kill, but at least one turn is required.
        ok = false;
    } else if (turnDropMission[index] < 1 || Goals()[index] < 0) {
        engine::Log::Error(where + "level " + std::to_string(level) + " has " +
                           std::to_string(turnDropMission[index]) + " turns and a goal of " +
                           std::to_string(Goals()[index]) + "; the mission does not start");
        ok = false;
    }
    if (!spawnEnemyPosition) {
        engine::Log::Error(where + "spawnEnemyPosition is not set; the mission does not start");
        ok = false;
    }
    if (!HasAircraftTemplate()) {
        engine::Log::Error(where + "the aircraft template is not set; the mission does not start");
        ok = false;
    }
    return ok;
}

void TurnRaidMode::Start() {
    isGameOver = false;
    if (GMController* gm = GMController::instance.Get()) {
        // Replaces the scene's level before the check, so that the lists are tested for the level
        // really played.
        level = gm->level;
        if (!CheckSceneData()) return;
        const auto index = static_cast<size_t>(level - 1);
        limitTurn = turnDropMission[index];
        const std::string day = Localized("str_title_day", level);
        Show(txtDayMission2, day);
        Show(txtDayMission1, day);
        Show(txtDayMission, day);
        Show(txtTurnMission, Localized("str_title_turnbomber", limitTurn));
        const std::string goal = Localized(ModeRules().goalKey, Goals()[index]);
        Show(txtMissionOnPnlGameOver, goal);
        Show(txtMissionDetail, goal);
    } else {
        // On this path limitTurn also keeps its scene value, as it is not read from
        // turnDropMission.
        engine::Log::Warning("TurnRaidMode on " + gameObject().Path() +
                             ": no central game state; level and texts stay as the scene sets them");
        if (!CheckSceneData()) return;
    }
    missionStarted = true;
    SpawnAircraft();
}

void TurnRaidMode::SpawnAircraft() {
    aircraftDestroyed = DEPARTURES_PER_TURN;
    // With limitTurn 5, the first five calls start turns 1 to 5 and the sixth only schedules the
    // end check.
    if (turn >= limitTurn) {
        Invoke("OnOverTurn", END_CHECK_DELAY);
        return;
    }
    ++turn;
    Show(txtTurnDropBomb, std::to_string(turn) + "/" + std::to_string(limitTurn));
    if (engine::Animator* banner = animTurnWarning.Get()) banner->SetTrigger("NewTurn");
    // Usually called by a departing aircraft: the sortie must belong to the mode, not end with it.
    engine::World::RunAs(this, [this] { TurnSortie().Forget(); });
}

void TurnRaidMode::OnOverTurn() {
    const std::int32_t kills = Kills();
    const auto index = static_cast<size_t>(level - 1);
    // The level test stands before the index test because level 0 would wrap the index. Reaching
    // the goal exactly is enough: with a goal of 4, 4 kills win and 3 lose.
    if (level >= 1 && index < Goals().size() && kills >= Goals()[index])
        OnVictory();
    else
        OnDefeat(Localized(ModeRules().failKey, kills), true);
}

void TurnRaidMode::OnVictory() {
    // Without this latch a second call would pay the reward again. A defeat reported earlier, such
    // as a broken bridge, also blocks a later victory.
    if (isGameOver) return;
    isGameOver = true;
    const Rules& rules = ModeRules();
    if (GamePlayController* screen = GamePlayController::instance.Get())
        screen->OnActiveMissionPanelSucess(true);
    Show(txtResultMissionSucess, Localized(rules.passKey, Kills()));
    std::int64_t reward = Reward();
    // Winning level 4 unlocks level 5. Level 12 has no successor, so it disables the next button
    // and adds the bonus instead.
    if (level < LEVEL_COUNT) {
        if (GMController* gm = GMController::instance.Get())
            gm->SetModeLevelKey(rules.modeNumber, level + 1);
        else
            engine::PlayerPrefs::SetInt(GameStateKeys::LevelUnlockKey(rules.modeNumber, level + 1), 1);
    } else {
        if (engine::ui::Button* next = btnNextLevel.Get()) next->SetInteractable(false);
        // Added before the text and the payment, so that the amount shown is the amount handed to
        // the balance.
        reward += rules.lastLevelBonus;
    }
    Show(txtReward, Localized("str_you_reward", reward));
    // Straight into the store: the backup file is left as it is.
    const std::string& key = PPKey::PlayerData::Tesmar_Point;
    engine::PlayerPrefs::SetInt(key, GMController::AddClamped(engine::PlayerPrefs::GetInt(key), reward));
}

// The end check passes true for `bl`, so the player may retry; the broken bridge passes false.
void TurnRaidMode::OnDefeat(const std::string& dt, bool bl) {
    if (isGameOver) return;
    isGameOver = true;
    if (GamePlayController* screen = GamePlayController::instance.Get())
        screen->OnActiveMissionPanelFail(true);
    Show(txtResultMissionFail, dt);
    if (engine::ui::Button* again = btnPlayAgain.Get()) again->SetInteractable(bl);
}

// Without a GMController nothing happens. LongBienBridgeMode overrides this and OnPlayAgain to
// test the bridge first.
void TurnRaidMode::OnNextLevel() {
    if (GMController* gm = GMController::instance.Get()) gm->OnNextLevel();
}

void TurnRaidMode::OnPlayAgain() {
    if (GMController* gm = GMController::instance.Get()) gm->OnPlayAgain();
}

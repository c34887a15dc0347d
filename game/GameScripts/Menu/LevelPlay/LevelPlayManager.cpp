/*
 * Runs the level choice as three parallel grids that share one builder and one chooser. Start
 * reads the stored bridge percentage and fills the grids through SpawnGrid. A choice reported by a
 * button goes through ChooseLevel, which moves the mark within its grid and copies mode and level
 * into GMController. OnPressBtnGoToPlay checks that shared mode before it loads the next scene.
 * The bridge percentage lives in the preference store, where AcceptFixBridge writes the full value
 * once the points are paid.
 */
#include "GameScripts/Menu/LevelPlay/LevelPlayManager.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/Menu/Controller/MenuController.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

#include <string>

namespace {

const bool registered =
    engine::RegisterType<LevelPlayManager>("LevelPlayManager", [](engine::TypeBuilder<LevelPlayManager>& t) {
        t.Base<engine::Behaviour>();
        t.Field("btnFixBridge", &LevelPlayManager::btnFixBridge);
        t.Field("btnChoiceLevel", &LevelPlayManager::btnChoiceLevel);
        t.Field("pnlContentLevel", &LevelPlayManager::pnlContentLevel);
        t.Field("btnGoGoGo", &LevelPlayManager::btnGoGoGo);
        t.Field("imgBridge", &LevelPlayManager::imgBridge);
        t.Field("txtBridgePercent", &LevelPlayManager::txtBridgePercent);
        t.Method("SetLevel", &LevelPlayManager::SetLevel);
        t.Method("OnPressBtnGoToPlay", &LevelPlayManager::OnPressBtnGoToPlay);
        t.Method("OnPressBtnFixBridge", &LevelPlayManager::OnPressBtnFixBridge);
    });

int StoredBridge() {
    // An absent value counts as 0, so the bridge is down until a percentage has been stored.
    return engine::PlayerPrefs::GetInt(PPKey::LevelData::LongBienBridge_Percent, 0);
}

} // namespace

void LevelPlayManager::Awake() {
    if (!instance) instance = this;
}

void LevelPlayManager::Start() {
    InitBridgePercent();
    OnSpawnBtnChoiceLevelLB(0);
    OnSpawnBtnChoiceLevelOs(1);
    OnSpawnBtnChoiceLevelAF(2);
    // Comes last: a level chosen while the grids are built writes that grid's mode into
    // GMController, and the menu has to open on mode 0.
    if (MenuController* menu = MenuController::instance.Get()) menu->OnChoiceModePlay(0);
}

void LevelPlayManager::SetLevel() {
    if (!GMController::instance) return;
    GMController& gm = *GMController::instance;
    // Each grid remembers its own choice: with level 4 chosen in the bridge grid and 7 in the
    // aircraft grid, mode 0 gives 4 and mode 2 gives 7.
    gm.level = gm.mode == 0 ? currentLevelLB : gm.mode == 2 ? currentLevelAF : currentLevelOs;
}

void LevelPlayManager::InitBridgePercent() {
    const int p = StoredBridge();
    // Above 0 both buttons stay as the scene has them. A stored 45 shows "45%" and fills 45 / 100
    // = 0.45 of the image; without the cast below, the integer division would give 0.
    if (p <= 0) {
        if (btnGoGoGo) btnGoGoGo->SetInteractable(false);
        if (btnFixBridge) btnFixBridge->SetActive(true);
    }
    if (txtBridgePercent) txtBridgePercent->SetText(std::to_string(p) + "%");
    if (imgBridge) imgBridge->fillAmount = static_cast<float>(p) / FULL_BRIDGE;
}

void LevelPlayManager::SpawnGrid(int mode, LevelSlots& slots) {
    engine::Transform* parent = mode >= 0 && mode < static_cast<int>(pnlContentLevel.size())
                                    ? pnlContentLevel[static_cast<size_t>(mode)].Get()
                                    : nullptr;
    if (!btnChoiceLevel || !parent) {
        engine::Log::Error("LevelPlayManager: no level button template or no grid for mode " +
                           std::to_string(mode));
        return;
    }
    for (int level = 1; level <= LEVEL_COUNT; ++level) {
        engine::GameObject* copy = engine::Instantiate(*btnChoiceLevel, parent);
        BtnChoiceLevelPlay* button = copy ? copy->GetComponent<BtnChoiceLevelPlay>() : nullptr;
        if (!button) {
            engine::Log::Error("LevelPlayManager: the level button template has no BtnChoiceLevelPlay");
            return;
        }
        // The slot is filled before OnInit, so a button that chooses itself during OnInit can
        // already be found under its level.
        slots[static_cast<size_t>(level)] = button;
        button->OnInit(level, mode);
    }
}

void LevelPlayManager::OnSpawnBtnChoiceLevelLB(int mode) {
    SpawnGrid(mode, btnLB);
}
void LevelPlayManager::OnSpawnBtnChoiceLevelOs(int mode) {
    SpawnGrid(mode, btnOs);
}
void LevelPlayManager::OnSpawnBtnChoiceLevelAF(int mode) {
    SpawnGrid(mode, btnAF);
}

void LevelPlayManager::ChooseLevel(LevelSlots& slots, std::int32_t& currentMode, std::int32_t& currentLevel,
                                   int mode, int level) {
    // Going from level 3 to level 5 blurs the button in slot 3 before 5 is recorded. Choosing the
    // same level again skips this, or the chosen button would lose its colour. 0 means that
    // nothing is chosen yet, and the range check keeps the index inside the slots.
    if (currentLevel != 0 && currentLevel != level && currentLevel > 0 && currentLevel <= LEVEL_COUNT) {
        if (BtnChoiceLevelPlay* previous = slots[static_cast<size_t>(currentLevel)].Get())
            previous->OnBlurThis();
    }
    currentMode = mode;
    currentLevel = level;
    if (GMController::instance) {
        GMController::instance->mode = mode;
        GMController::instance->level = level;
    }
}

void LevelPlayManager::OnPressBtnChoiceLevelLB(int mode, int level) {
    ChooseLevel(btnLB, currentModeLB, currentLevelLB, mode, level);
}
void LevelPlayManager::OnPressBtnChoiceLevelOs(int mode, int level) {
    ChooseLevel(btnOs, currentModeOs, currentLevelOs, mode, level);
}
void LevelPlayManager::OnPressBtnChoiceLevelAF(int mode, int level) {
    ChooseLevel(btnAF, currentModeAF, currentLevelAF, mode, level);
}

void LevelPlayManager::OnPressBtnGoToPlay() {
    // Without the game state no mission can start: the mode and level would be lost.
    GMController* gm = GMController::Required("starting a mission");
    if (!gm) return;
    const int mode = gm->mode;
    // Read from the store at each press, so a repair made since the menu opened counts at once.
    if (mode == 0 && StoredBridge() <= 0) return;
    if (mode == 2 && engine::PlayerPrefs::GetInt(PPKey::PlayerData::Mig21_Count, 0) <= 0) {
        MenuController::ShowDialog("Ingame", "str_title_not_enough_mig21",
                                   MenuController::DialogButton::Neutral, "OK");
        return;
    }
    engine::SceneManager::LoadSceneAsync(GMController::LOADING_SCENE, engine::LoadSceneMode::Single);
}

void LevelPlayManager::OnPressBtnFixBridge() {
    AcceptFixBridge();
}

void LevelPlayManager::AcceptFixBridge() {
    GMController* gm = GMController::Required("repairing the bridge");
    if (!gm) return;
    const int r = gm->ChangeTesmarPoint(-REPAIR_PRICE);
    // -1 means the payment was refused; otherwise the result is the new point total, shown below.
    // The bridge is written only after this check, so a refusal leaves it as it was.
    if (r == -1) {
        MenuController::ShowDialog("Menu", keyConfirmBuyFail, MenuController::DialogButton::Negative,
                                   "Cancel");
        return;
    }
    engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, FULL_BRIDGE);
    if (MenuController* menu = MenuController::instance.Get(); menu && menu->txtTesmarPoint)
        menu->txtTesmarPoint->SetText(std::to_string(r));
    if (imgBridge) imgBridge->fillAmount = 1;
    if (txtBridgePercent) txtBridgePercent->SetText(std::to_string(FULL_BRIDGE) + "%");
    if (btnFixBridge) btnFixBridge->SetActive(false);
    if (btnGoGoGo) btnGoGoGo->SetInteractable(true);
}

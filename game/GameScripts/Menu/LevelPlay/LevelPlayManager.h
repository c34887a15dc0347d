#pragma once
// The menu's level choice: the twelve level buttons of each of the bridge (mode 0), campaign (1) and
// Vietnamese-aircraft (2) grids, the level chosen in each grid, the bridge's health gauge with its
// 500-point repair, and the play button's checks before "Loading". The grids are built anew at
// every menu start, with level 1 of each chosen. Frame-loop thread only.
#include "GameScripts/Menu/LevelPlay/BtnChoiceLevelPlay.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <vector>

class LevelPlayManager : public engine::Behaviour {
public:
    // The first live one; a later one takes over once it is gone.
    inline static engine::Ref<LevelPlayManager> instance;

    static constexpr int LEVEL_COUNT = 12;
    static constexpr int REPAIR_PRICE = 500;
    static constexpr int FULL_BRIDGE = 100;
    using LevelSlots = std::array<engine::Ref<BtnChoiceLevelPlay>, LEVEL_COUNT + 1>;

    // Shown only while the bridge is down.
    engine::Ref<engine::GameObject> btnFixBridge;
    // The level button copied for every level.
    engine::TemplateRef btnChoiceLevel;
    // Parents of the grids of modes 0, 1 and 2.
    std::vector<engine::Ref<engine::Transform>> pnlContentLevel;
    // Slot n holds the button of level n; slot 0 stays empty.
    LevelSlots btnLB, btnOs, btnAF;
    std::int32_t currentModeLB = 0, currentLevelLB = 0;
    std::int32_t currentModeOs = 0, currentLevelOs = 0;
    std::int32_t currentModeAF = 0, currentLevelAF = 0;
    // Play for modes 0 to 2; not interactable while the bridge is down.
    engine::Ref<engine::ui::Button> btnGoGoGo;
    engine::Ref<engine::ui::Image> imgBridge;
    engine::Ref<engine::ui::Text> txtBridgePercent;
    static constexpr const char* keyConfirmBuyFail = "str_content_notenough_money";

    void Awake() override;
    void Start() override;

    // GMController.level = the level chosen in the current mode's grid (the campaign's for modes
    // other than 0 and 2).
    void SetLevel();
    void InitBridgePercent();
    void OnSpawnBtnChoiceLevelLB(int mode);
    void OnSpawnBtnChoiceLevelOs(int mode);
    void OnSpawnBtnChoiceLevelAF(int mode);
    void OnPressBtnChoiceLevelLB(int mode, int level);
    void OnPressBtnChoiceLevelOs(int mode, int level);
    void OnPressBtnChoiceLevelAF(int mode, int level);
    // Refuses mode 0 with the bridge down and mode 2 with no MiG-21 in stock; otherwise "Loading".
    void OnPressBtnGoToPlay();
    void OnPressBtnFixBridge();
    // Pays 500 points for a whole bridge, or opens the not-enough-points dialog.
    void AcceptFixBridge();

private:
    void SpawnGrid(int mode, LevelSlots& slots);
    void ChooseLevel(LevelSlots& slots, std::int32_t& currentMode, std::int32_t& currentLevel, int mode,
                     int level);
};

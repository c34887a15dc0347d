/*
 * Starts a supply run at the difficulty that is switched on. Awake links the play button to
 * OnPlay, which walks the toggle list, writes mode and level into GMController and asks for the
 * loading scene.
 */
#include "GameScripts/Menu/LevelPlay/VanChuyenWeaponPlay.h"

#include "GameScripts/GameManager/GMController.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace {

const bool registered = [] {
    engine::RegisterStruct<VanChuyenDataToggle>("VanChuyenDataToggle",
                                                [](engine::StructBuilder<VanChuyenDataToggle>& s) {
                                                    s.Field("toggle", &VanChuyenDataToggle::toggle);
                                                    s.Field("level", &VanChuyenDataToggle::level);
                                                });
    engine::RegisterType<VanChuyenWeaponPlay>("VanChuyenWeaponPlay",
                                              [](engine::TypeBuilder<VanChuyenWeaponPlay>& t) {
                                                  t.Base<engine::Behaviour>();
                                                  t.Field("btnPlay", &VanChuyenWeaponPlay::btnPlay);
                                                  t.Field("levelToggle", &VanChuyenWeaponPlay::levelToggle);
                                                  t.Method("OnPlay", &VanChuyenWeaponPlay::OnPlay);
                                              });
    return true;
}();

} // namespace

void VanChuyenWeaponPlay::Awake() {
    if (btnPlay) btnPlay->onClick.AddListener([this] { OnPlay(); });
}

void VanChuyenWeaponPlay::OnPlay() {
    for (const VanChuyenDataToggle& entry : levelToggle) {
        // Entries without a toggle are skipped. With the toggles off, on, on, the second entry's
        // level is used, since the return below ends the walk at the first match.
        if (!entry.toggle || !entry.toggle->isOn()) continue;
        GMController* gm = GMController::Required("starting the supply run");
        if (!gm) return;
        // Both are set before the load is asked for, so the next scene does not start with the
        // mode and level of an earlier choice.
        gm->mode = TRANSPORT_MODE;
        gm->level = static_cast<int>(entry.level);
        engine::SceneManager::LoadSceneAsync(GMController::LOADING_SCENE, engine::LoadSceneMode::Single);
        return;
    }
}

/*
 * Starts a countdown back to the menu and lets a button take the same exit; whichever request
 * comes first sets `leaving`, and later ones do nothing.
 */
#include "GameScripts/General/ModeUnavailable.h"

#include "GameScripts/GameManager/GMController.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace {

const bool registered =
    engine::RegisterType<ModeUnavailable>("ModeUnavailable", [](engine::TypeBuilder<ModeUnavailable>& t) {
        t.Base<engine::Behaviour>();
        t.Field("returnAfterSeconds", &ModeUnavailable::returnAfterSeconds);
        t.Method("BackToMenu", &ModeUnavailable::BackToMenu);
    });

} // namespace

void ModeUnavailable::Start() {
    if (returnAfterSeconds > 0) Invoke("BackToMenu", returnAfterSeconds);
}

void ModeUnavailable::BackToMenu() {
    if (leaving) return; // the button and the timer may both come in one frame
    leaving = true;
    // Written before the load is requested, so the mode is already in place when the next scene
    // runs.
    if (GMController::instance) GMController::instance->mode = -2;
    engine::SceneManager::LoadSceneAsync(GMController::LOADING_SCENE, engine::LoadSceneMode::Single);
}

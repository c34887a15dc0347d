/*
 * Ties one toggle to one frame rate: Start links it to OnChangeFPS and selects it when its rate is
 * the stored one, and OnChangeFPS applies and stores the rate.
 */
#include "GameScripts/Menu/Controller/ToggleFPS.h"

#include "GameScripts/GameManager/GMController.h"
#include "UINavigator/Application/Monitor/ApplicationGraphicManager.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

const bool registered = engine::RegisterType<ToggleFPS>("ToggleFPS", [](engine::TypeBuilder<ToggleFPS>& t) {
    t.Base<engine::Behaviour>();
    t.Field("fPSEnum", &ToggleFPS::fPSEnum);
    t.Field("toggle", &ToggleFPS::toggle);
    t.Method("OnChangeFPS", &ToggleFPS::OnChangeFPS);
});

} // namespace

void ToggleFPS::Start() {
    const int stored = engine::PlayerPrefs::GetInt(GMController::FPS_SETTING_KEY, GMController::DEFAULT_FPS);
    if (!toggle) return;
    // Linked before SetIsOn, so that switching on the stored choice also runs OnChangeFPS and the
    // rate takes effect at startup.
    toggle->onValueChanged.AddListener(*this, &ToggleFPS::OnChangeFPS);
    if (stored == static_cast<int>(fPSEnum)) toggle->SetIsOn(true);
}

void ToggleFPS::OnChangeFPS(bool isOn) {
    // When a group moves to another choice, the toggle going off must not store its own rate.
    if (!isOn) return;
    const int fps = static_cast<int>(fPSEnum);
    TesmarGames::Core::UINavigator::ApplicationGraphicManager::SetFPS(fps);
    engine::PlayerPrefs::SetInt(GMController::FPS_SETTING_KEY, fps);
}

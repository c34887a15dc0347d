/*
 * Start settles the adverts and the scene number, then launches AsyncLoad, which polls the load
 * once a frame and feeds bar and label from the same ShownProgress share. A failed load falls back
 * to the menu.
 */
#include "GameScripts/General/LoadScene.h"

#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/GameManager/GMController.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace {

const bool registered = engine::RegisterType<LoadScene>("LoadScene", [](engine::TypeBuilder<LoadScene>& t) {
    t.Base<engine::Behaviour>();
    t.Field("sceneID", &LoadScene::sceneID);
    t.Field("LoadingImg", &LoadScene::LoadingImg);
    t.Field("progressText", &LoadScene::progressText);
});

} // namespace

float LoadScene::ShownProgress(float loadProgress) {
    // A progress of 0.45 shows as 0.5; 0.95 would give 1.06 and is capped at 1.
    return std::min(loadProgress / LOADED_PROGRESS, 1.0f);
}

std::string LoadScene::ProgressLabel(float loadProgress) {
    // std::lround rounds halves away from zero, as "{0:0}" does.
    return std::to_string(std::lround(static_cast<double>(ShownProgress(loadProgress)) * 100.0)) + "%";
}

void LoadScene::Start() {
    if (Admob* ads = Admob::instance.Get()) {
        ads->HideBannerAd();
        ads->ShowInterstitial();
    }
    // Mode 1 gives scene 4. Without a controller the sceneID set on the component stays.
    if (GMController::instance) sceneID = SceneForMode(GMController::instance->mode);
    AsyncLoad().Forget();
}

void LoadScene::ShowProgress(float loadProgress) {
    if (LoadingImg) LoadingImg->fillAmount = ShownProgress(loadProgress);
    if (progressText) progressText->SetText(ProgressLabel(loadProgress));
}

engine::Task<void> LoadScene::AsyncLoad() {
    auto op = engine::SceneManager::LoadSceneAsync(sceneID, engine::LoadSceneMode::Single);
    while (!op->isDone()) {
        ShowProgress(op->progress());
        co_await engine::NextFrame();
    }
    if (op->failed() && sceneID != MENU_SCENE) {
        // A scene number with no scene would leave the player here for good: back to the menu.
        engine::Log::Error("LoadScene: scene " + std::to_string(sceneID) + " did not load; opening the menu");
        // Keeps the mode in step with the scene: -2 + 3 is MENU_SCENE.
        if (GMController::instance) GMController::instance->mode = -2;
        sceneID = MENU_SCENE;
        // Recurses at most once, since sceneID is now MENU_SCENE and a failed menu load doesn't
        // enter this branch.
        co_await AsyncLoad();
    }
}

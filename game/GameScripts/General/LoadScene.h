#pragma once
// The scene "Loading", through which every change between the menu and a mission passes: it hides
// the banner advert, offers an interstitial, then replaces itself with scene mode + 3 of the build
// list (the menu for mode -2), showing the load's progress as a bar and a rounded percentage.
// Frame-loop thread only; nothing of it outlives its scene.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

class LoadScene : public engine::Behaviour {
public:
    // Build number to load; replaced by mode + 3 at the first frame when the game state exists.
    std::int32_t sceneID = MENU_SCENE;
    engine::Ref<engine::ui::Image> LoadingImg;
    engine::Ref<engine::ui::Text> progressText;

    static constexpr std::int32_t MENU_SCENE = 1;
    // Scene numbers sit 3 above the modes: -2 menu, 0 bridge, 1 campaign, 2 aircraft, 3 transport.
    static constexpr std::int32_t MODE_SCENE_OFFSET = 3;
    // A scene load reports 0.9 once read; the rest is activation.
    static constexpr float LOADED_PROGRESS = 0.9f;

    static std::int32_t SceneForMode(std::int32_t mode) { return mode + MODE_SCENE_OFFSET; }
    // The bar's share for a load's progress: progress / 0.9, never above 1.
    static float ShownProgress(float loadProgress);
    // "{0:0}%": the share in percent, rounded half away from zero.
    static std::string ProgressLabel(float loadProgress);

    void Start() override;
    engine::Task<void> AsyncLoad();

private:
    void ShowProgress(float loadProgress);
};

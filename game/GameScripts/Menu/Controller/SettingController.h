#pragma once
// The settings panel of the menu and of every play scene: three stored volumes with their sliders,
// the pop-in panel over its backdrop, reloading a mission through "Loading", the confirmed way back
// to the menu, and quitting. The three lists are parallel by index: music, effects, voice.
// Every slider movement is stored at once. Frame-loop thread only; the panel's routines belong to
// the controller and end with it.
#include "GameScripts/GameManager/PPKey.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

#include <string>
#include <vector>

class SettingController : public engine::Behaviour {
public:
    // An empty entry (a scene without that kind of sound) still has its volume stored.
    std::vector<engine::Ref<engine::AudioSource>> asSystem;
    std::vector<engine::Ref<engine::ui::Slider>> sldAs;
    std::vector<std::string> keyAsSys{PPKey::SystemSetting::BackGR_Sound, PPKey::SystemSetting::Effect_Sound,
                                      PPKey::SystemSetting::Voice_Sound};
    engine::Ref<engine::ui::CanvasGroup> pnlSetting;
    engine::Ref<engine::GameObject> pnlBackdrop;

    static constexpr float OPEN_FADE_SECONDS = 0.1f;
    static constexpr float OPEN_SCALE_SECONDS = 0.15f;
    static constexpr float CLOSED_SCALE = 0.5f;
    // What a desktop quit reports: leaving from the menu is a normal end, not a failure.
    static constexpr int EXIT_CODE = 0;

    // Each slider shows its stored volume, which goes to its source.
    void Start() override;

    void OnChangeVolume(int i);
    // Opens with a fade and a pop from half size; closes at once. Returns at once.
    void OnShowPanel(bool x);
    engine::Task<void> ShowPanel(bool x);
    // Kept for the panel's bindings; the game runs on while the panel is open.
    void TimeStop(bool x);
    // Time scale 1, mode id - 2, then "Loading" (which opens build number id + 1).
    void OnLoadScene(int id);
    // Asks first; only OK goes back to the menu.
    void OnPressGoToMenu();
    // Mode -2, then "Loading"; the time scale is left as it is.
    void GoToMenu();
    // Commits the preference store, then asks the loop to end the run with EXIT_CODE.
    void OnExitGame();

private:
    static void LoadThroughLoading(int mode);
};

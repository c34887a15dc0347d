/*
 * Handles the settings panel: volume sliders, the panel's opening and closing, and the ways out to
 * another scene, the menu or the system. The lists asSystem, sldAs and keyAsSys run in parallel,
 * so one index names a source, its slider and its stored key. Start loads each volume into its
 * slider and then uses OnChangeVolume, the same path a player's change takes. Scene changes all
 * pass through LoadThroughLoading, which leaves the wanted mode in GMController before the load
 * begins.
 */
#include "GameScripts/Menu/Controller/SettingController.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/ResoucesKey.h"
#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"

namespace {

const bool registered = engine::RegisterType<SettingController>(
    "SettingController", [](engine::TypeBuilder<SettingController>& t) {
        t.Base<engine::Behaviour>();
        t.Field("asSystem", &SettingController::asSystem);
        t.Field("sldAs", &SettingController::sldAs);
        t.Field("keyAsSys", &SettingController::keyAsSys);
        t.Field("pnlSetting", &SettingController::pnlSetting);
        t.Field("pnlBackdrop", &SettingController::pnlBackdrop);
        t.Method("OnChangeVolume", &SettingController::OnChangeVolume);
        t.Method("OnShowPanel", &SettingController::OnShowPanel);
        t.Method("TimeStop", &SettingController::TimeStop);
        t.Method("OnLoadScene", &SettingController::OnLoadScene);
        t.Method("OnPressGoToMenu", &SettingController::OnPressGoToMenu);
        t.Method("GoToMenu", &SettingController::GoToMenu);
        t.Method("OnExitGame", &SettingController::OnExitGame);
    });

// An index outside the list gives null, so a list shorter than its partners is caught by the
// callers' null tests.
template <class T> T* At(const std::vector<engine::Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].Get() : nullptr;
}

} // namespace

void SettingController::Start() {
    for (int i = 0; i < static_cast<int>(asSystem.size()); ++i) {
        engine::ui::Slider* slider = At(sldAs, i);
        // The slider list is checked through At and the key list by its size. A gap skips this one
        // volume and the loop goes on with the next.
        if (!slider || i >= static_cast<int>(keyAsSys.size())) {
            engine::Log::Error("SettingController: volume " + std::to_string(i) +
                               " has no slider or no key; it is left as the scene set it");
            continue;
        }
        // Reads through GMController when there is one and straight from the preferences
        // otherwise; OnChangeVolume makes the same choice when it writes.
        slider->SetValue(GMController::instance
                             ? GMController::instance->GetPPFloat(keyAsSys[static_cast<size_t>(i)])
                             : engine::PlayerPrefs::GetFloat(keyAsSys[static_cast<size_t>(i)]));
        // Called directly so that the loaded volume reaches the audio source whether or not
        // SetValue raises a change event. It also writes the value back under its key.
        OnChangeVolume(i);
    }
}

void SettingController::OnChangeVolume(int i) {
    engine::ui::Slider* slider = At(sldAs, i);
    // The index comes from outside the class, so a bad one is ignored here. A missing audio source
    // does not stop the method: the volume is still stored.
    if (!slider || i < 0 || i >= static_cast<int>(keyAsSys.size())) return;
    const float volume = slider->value();
    if (engine::AudioSource* source = At(asSystem, i)) source->SetVolume(volume);
    const std::string& key = keyAsSys[static_cast<size_t>(i)];
    if (GMController::instance)
        GMController::instance->SetPPFloat(key, volume);
    else
        engine::PlayerPrefs::SetFloat(key, volume);
}

void SettingController::OnShowPanel(bool x) {
    ShowPanel(x).Forget();
}

engine::Task<void> SettingController::ShowPanel(bool x) {
    if (!pnlSetting) co_return;
    // A copy of the reference for the coroutine's own use, so the panel worked on stays the same
    // if pnlSetting is changed later.
    engine::Ref<engine::ui::CanvasGroup> panel = pnlSetting;
    engine::Transform& t = panel->transform();
    if (x) {
        // The backdrop goes on before the opening tweens and comes off after the closing one, so
        // it is there for as long as the panel is visible.
        if (pnlBackdrop) pnlBackdrop->SetActive(true);
        panel->alpha = 0;
        t.SetLocalScale({CLOSED_SCALE, CLOSED_SCALE, CLOSED_SCALE});
        engine::DOFade(*panel, 1, OPEN_FADE_SECONDS);
        // Only the scale is awaited; the fade runs beside it with a duration of its own.
        co_await engine::DOScale(t, 1.0f, OPEN_SCALE_SECONDS);
    } else {
        panel->alpha = 1;
        t.SetLocalScale({1, 1, 1});
        // Both closing tweens have a duration of 0, so the panel snaps shut instead of animating
        // as it does on opening.
        engine::DOFade(*panel, 0, 0);
        co_await engine::DOScale(t, CLOSED_SCALE, 0);
        if (pnlBackdrop) pnlBackdrop->SetActive(false);
    }
}

void SettingController::TimeStop(bool) {}

// The mode has to be stored before the load starts, since the game state is what carries it to the
// loading scene. Without a game state the error is logged and the load still goes ahead.
void SettingController::LoadThroughLoading(int mode) {
    if (GMController* gm = GMController::instance.Get())
        gm->mode = mode;
    else
        engine::Log::Error("SettingController: no game state to carry the mode; \"Loading\" opens the menu");
    engine::SceneManager::LoadSceneAsync(GMController::LOADING_SCENE, engine::LoadSceneMode::Single);
}

// Scene ids are two higher than modes: id 2 gives mode 0, id 5 gives mode 3, and id 0 gives -2,
// the value GoToMenu uses. The time scale returns to 1 first, so a stopped clock is not carried
// into the load.
void SettingController::OnLoadScene(int id) {
    engine::Time::SetTimeScale(1);
    LoadThroughLoading(id - 2);
}

void SettingController::OnPressGoToMenu() {
    using TesmarGames::Core::UINavigator::AlertContainer;
    using TesmarGames::Core::UINavigator::AlertText;
    // The dialog may still be open when this object is gone, so the callback keeps a reference and
    // tests it before going to the menu.
    engine::Ref<SettingController> self(this);
    AlertContainer::Alert(
        ResoucesKey::Common::CommonDialogPrefab, AlertText(""),
        AlertText(LocaleHelper::GetLocale("Menu", "str_content_outgame")),
        [self] {
            if (self) self->GoToMenu();
        },
        AlertText("OK"), AlertText("Cancel"));
}

void SettingController::GoToMenu() {
    LoadThroughLoading(-2);
}

void SettingController::OnExitGame() {
    // A phone may kill the process the moment it is left: what the player set must be on disk first.
    if (!engine::PlayerPrefs::Save())
        engine::Log::Error("SettingController: the preferences could not be committed before quitting");
    engine::Device::Main().Quit(EXIT_CODE);
}

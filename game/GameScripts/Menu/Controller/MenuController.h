#pragma once
// The menu scene's shell: the points balance with its rewarded-advert button, the four mode
// buttons (one shown active at a time), and the pop-in level panel of the current mode. Mode and
// level go to the game state; the level choice (LevelPlayManager) builds the grids.
// Frame-loop thread only. The advert's reward may arrive after the menu is gone: it is credited to
// the store all the same and only a live menu's label is refreshed.
#include "GameScripts/Events/EventAdLoadedAction.h"
#include "engine/animation/Animator.h"
#include "engine/assets/DataAsset.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

class MenuController : public engine::Behaviour {
public:
    // The first live one; a later one takes over once it is gone.
    inline static engine::Ref<MenuController> instance;

    // The mode buttons' animators, indexed by mode 0 to 3.
    std::vector<engine::Ref<engine::Animator>> listBtnAnimatorMode;
    engine::AudioClipRef acBtnMode;
    engine::AudioClipRef acBtnPlay;
    engine::Ref<engine::AudioSource> asEffect;
    engine::Ref<engine::ui::CanvasGroup> panelLongBien, panelOstraDay, panelAirForce, panelVanchuyen;
    engine::Ref<engine::ui::Text> txtTesmarPoint;
    engine::Ref<engine::ui::Button> btnTesmarPoint;
    // The mode whose button is shown active; -1 for none.
    std::int32_t prevMode = -1;
    // The shared rewarded-advert availability event.
    engine::DataRef<EventAdLoadedAction> eventAdLoadedAction;

    static constexpr int REWARD_POINTS = 4000;
    static constexpr float PANEL_SECONDS = 0.15f;
    static constexpr float PANEL_CLOSED_SCALE = 0.5f;
    static constexpr const char* DIALOG_TEMPLATE = "prefab_dialog";

    enum class DialogButton { Neutral, Negative };
    // A one-button dialog with an empty title and a localised content text.
    static void ShowDialog(const std::string& table, const std::string& key, DialogButton button,
                           const std::string& label);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void OnChoiceModePlay(int i);
    void ChangeAnimationBtnMode(int i);
    void OnPressButtonPlay();
    void ClosePanel();
    // Opens (true) or closes the current mode's level panel over 0.15 s; returns at once.
    engine::Task<void> OpenPanel(bool x);
    void OnPressButtonSetting();
    void OnPressRewardTesmarPoint();
    // The rewarded advert's reward: 4000 points, then the balance label of a live menu.
    static void AcceptAdbmobReward();
    void AdRewardActive(bool x);

    // The level panel of a mode: 0 bridge, 2 aircraft, 3 transport, any other the campaign's.
    engine::ui::CanvasGroup* PanelForMode(int mode) const;
    // The stored balance as the label shows it.
    static std::string BalanceText();

private:
    void PlayClip(const engine::AudioClipRef& clip);
};

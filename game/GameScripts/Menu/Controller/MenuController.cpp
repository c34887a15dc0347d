/*
 * Drives the menu from its button handlers: choosing a mode, opening and closing that mode's level
 * panel, and earning points from an advert. OnChoiceModePlay stores the mode in GMController, and
 * OpenPanel later reads it back from there to pick the panel, so the choice has to come before the
 * play button. The reward takes a separate path through static functions, which reach a menu only
 * through instance. ShowDialog and BalanceText are static as well, so other classes can use the
 * dialog without holding a menu.
 */
#include "GameScripts/Menu/Controller/MenuController.h"

#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/Menu/LevelPlay/LevelPlayManager.h"
#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"
#include "GameScripts/Ultils/NumberUtils.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"

namespace {

const bool registered =
    engine::RegisterType<MenuController>("MenuController", [](engine::TypeBuilder<MenuController>& t) {
        t.Base<engine::Behaviour>();
        t.Field("listBtnAnimatorMode", &MenuController::listBtnAnimatorMode);
        t.Field("acBtnMode", &MenuController::acBtnMode);
        t.Field("acBtnPlay", &MenuController::acBtnPlay);
        t.Field("asEffect", &MenuController::asEffect);
        t.Field("panelLongBien", &MenuController::panelLongBien);
        t.Field("panelOstraDay", &MenuController::panelOstraDay);
        t.Field("panelAirForce", &MenuController::panelAirForce);
        t.Field("panelVanchuyen", &MenuController::panelVanchuyen);
        t.Field("txtTesmarPoint", &MenuController::txtTesmarPoint);
        t.Field("btnTesmarPoint", &MenuController::btnTesmarPoint);
        t.Field("eventAdLoadedAction", &MenuController::eventAdLoadedAction);
        t.Method("OnChoiceModePlay", &MenuController::OnChoiceModePlay);
        t.Method("OnPressButtonPlay", &MenuController::OnPressButtonPlay);
        t.Method("ClosePanel", &MenuController::ClosePanel);
        t.Method("OnPressButtonSetting", &MenuController::OnPressButtonSetting);
        t.Method("OnPressRewardTesmarPoint", &MenuController::OnPressRewardTesmarPoint);
        t.Method("AdRewardActive", &MenuController::AdRewardActive);
    });

} // namespace

void MenuController::ShowDialog(const std::string& table, const std::string& key, DialogButton button,
                                const std::string& label) {
    using TesmarGames::Core::UINavigator::AlertContainer;
    using TesmarGames::Core::UINavigator::AlertText;
    const std::string content = LocaleHelper::GetLocale(table, key);
    // A neutral button uses the short form of Alert. A negative one needs the long form, with no
    // callback and the label in the second button slot, where ItemWeaponManager puts "Cancel"; the
    // other two slots stay empty.
    if (button == DialogButton::Neutral)
        AlertContainer::Alert(DIALOG_TEMPLATE, "", content, AlertText(label));
    else
        AlertContainer::Alert(DIALOG_TEMPLATE, "", content, nullptr, AlertText(), AlertText(label),
                              AlertText());
}

std::string MenuController::BalanceText() {
    return NumberUtils::NumberWithCommas(engine::PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point, 0));
}

void MenuController::Awake() {
    if (!instance) instance = this;
}

// Subscribing here and unsubscribing in OnDisable ties the shared event to the time this menu is
// enabled. The two calls must name the same object and method, or the event would keep a handler
// for a menu that has been switched off.
void MenuController::OnEnable() {
    if (eventAdLoadedAction) eventAdLoadedAction->Sub(*this, &MenuController::AdRewardActive);
}

void MenuController::OnDisable() {
    if (eventAdLoadedAction) eventAdLoadedAction->UnSub(*this, &MenuController::AdRewardActive);
}

// Asks the advert wrapper directly as well as listening to the event, because an advert that
// finished loading before OnEnable subscribed would otherwise leave the button as the scene set
// it.
void MenuController::Start() {
    if (txtTesmarPoint) txtTesmarPoint->SetText(BalanceText());
    // With -1 the first choice always differs from prevMode, so even mode 0 gets its "Active"
    // trigger and sound.
    prevMode = -1;
    // Without the wrapper or a loaded advert the button keeps its scene state.
    if (Admob* ads = Admob::instance.Get(); ads && ads->CheckRewardIsLoaded() && btnTesmarPoint)
        btnTesmarPoint->SetInteractable(true);
}

void MenuController::PlayClip(const engine::AudioClipRef& clip) {
    if (asEffect && clip) asEffect->PlayOneShot(clip);
}

void MenuController::OnChoiceModePlay(int i) {
    GMController* gm = GMController::Required("choosing mode " + std::to_string(i));
    // Without a game state the buttons are left alone too, so no mode is shown active that was not
    // stored.
    if (!gm) return;
    gm->mode = i;
    ChangeAnimationBtnMode(i);
}

// Pressing the active mode again returns before any trigger or sound. Going from mode 1 to 3 sends
// "Inactive" to animator 1 and "Active" to animator 3, then records 3.
void MenuController::ChangeAnimationBtnMode(int i) {
    if (i == prevMode) return;
    auto animatorAt = [this](int index) -> engine::Animator* {
        return index >= 0 && index < static_cast<int>(listBtnAnimatorMode.size())
                   ? listBtnAnimatorMode[static_cast<size_t>(index)].Get()
                   : nullptr;
    };
    // The test skips the "Inactive" trigger when no button has been active yet.
    if (prevMode != -1) {
        if (engine::Animator* previous = animatorAt(prevMode)) previous->SetTrigger("Inactive");
    }
    if (engine::Animator* next = animatorAt(i)) next->SetTrigger("Active");
    PlayClip(acBtnMode);
    prevMode = i;
}

void MenuController::OnPressButtonPlay() {
    PlayClip(acBtnPlay);
    OpenPanel(true).Forget();
}

void MenuController::ClosePanel() {
    PlayClip(acBtnMode);
    OpenPanel(false).Forget();
}

void MenuController::OnPressButtonSetting() {
    PlayClip(acBtnMode);
}

// Mode 1 falls to the default, and so does a value outside 0 to 3, such as the -2 that
// SettingController::GoToMenu stores.
engine::ui::CanvasGroup* MenuController::PanelForMode(int mode) const {
    switch (mode) {
    case 0:
        return panelLongBien.Get();
    case 2:
        return panelAirForce.Get();
    case 3:
        return panelVanchuyen.Get();
    default:
        return panelOstraDay.Get();
    }
}

engine::Task<void> MenuController::OpenPanel(bool x) {
    if (LevelPlayManager* choice = LevelPlayManager::instance.Get()) choice->SetLevel();
    // No game state counts as mode 0 and picks panelLongBien, unlike an unlisted mode, which picks
    // panelOstraDay.
    engine::ui::CanvasGroup* panel = PanelForMode(GMController::instance ? GMController::instance->mode : 0);
    if (!panel) co_return;
    // The panel may be destroyed during the wait below; this reference is tested afterwards in
    // place of the raw pointer.
    engine::Ref<engine::ui::CanvasGroup> held(panel);
    engine::Transform& t = panel->transform();
    if (x) {
        panel->gameObject().SetActive(true);
        // Scale and alpha get their start values before the coroutine first waits, so the panel
        // does not appear at full size and then jump back to half.
        t.SetLocalScale({PANEL_CLOSED_SCALE, PANEL_CLOSED_SCALE, PANEL_CLOSED_SCALE});
        panel->alpha = 0;
        engine::DOFade(*panel, 1, PANEL_SECONDS);
        co_await engine::DOScale(t, 1.0f, PANEL_SECONDS);
    } else {
        // Closing starts from full size and full alpha whatever state the panel is in, and shrinks
        // to 0.5.
        t.SetLocalScale({1, 1, 1});
        panel->alpha = 1;
        // The fade is not awaited: it runs beside the scale tween, which lasts equally long and
        // decides when the panel is switched off.
        engine::DOFade(*panel, 0, PANEL_SECONDS);
        co_await engine::DOScale(t, PANEL_CLOSED_SCALE, PANEL_SECONDS);
        if (held) held->gameObject().SetActive(false);
    }
}

void MenuController::OnPressRewardTesmarPoint() {
    Admob* ads = Admob::instance.Get();
    if (!ads) {
        engine::Log::Warning("MenuController: no advert service; the points advert is not shown");
        return;
    }
    // Asked for as the long-lived wrapper, not as this menu: the points are paid even when the menu
    // is gone by the time the advert ends.
    engine::World::RunAs(ads, [ads] { ads->ShowReward(&MenuController::AcceptAdbmobReward); });
}

// Static, so it can be handed to ShowReward as a plain function that needs no live menu. The
// points are added before instance is looked at, and a result of -1 returns without touching the
// label.
void MenuController::AcceptAdbmobReward() {
    // The handler is called from the advert service, so an exception is logged here and not passed
    // back into it.
    try {
        GMController* gm = GMController::Required("crediting the advert's points");
        if (!gm || gm->ChangeTesmarPoint(REWARD_POINTS) == -1) return;
        if (MenuController* menu = instance.Get(); menu && menu->txtTesmarPoint)
            menu->txtTesmarPoint->SetText(BalanceText());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("MenuController: the advert reward could not be credited: ") +
                           e.what());
    }
}

// Called with the event's availability flag: the button can be pressed while x is true and is
// blocked when it turns false.
void MenuController::AdRewardActive(bool x) {
    if (btnTesmarPoint) btnTesmarPoint->SetInteractable(x);
}

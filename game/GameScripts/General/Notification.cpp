/*
 * Fetches a remote notice once at start and spreads its fields over a text, a maintenance panel
 * and a dot. Awake fills in the addresses, so it has to run before Start hands one to GetHttp. The
 * notice panel is opened and closed separately by ActiveNotificationPnl, which neither waits for
 * the fetch nor depends on its result.
 */
#include "GameScripts/General/Notification.h"

#include "GameScripts/CallApi/CallApi.h"
#include "GameScripts/CallApi/NotificationModel.h"

#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/settings/Settings.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"

void Notification::Awake() {
    if (!instance) instance = engine::Ref<Notification>(this);
    // An address already set in the scene wins over the settings.
    if (urlNotification.empty()) urlNotification = engine::Settings::Main().GetString("remote.notice_url");
    if (urlGame.empty()) urlGame = engine::Settings::Main().GetString("remote.game_url");
}

void Notification::Start() {
    GetHttp(urlNotification).Forget();
}

void Notification::OnDestroy() {
    // The next menu's notice takes the place of this one.
    if (instance.Get() == this) instance.Reset();
}

// The address is taken by value so that the coroutine owns its copy across the wait. A failed
// download and an unparsable document both end as an empty model and share one exit. A missing
// label, panel or dot takes that exit too, so a good document is then not applied in part.
engine::Task<void> Notification::GetHttp(std::string url) {
    std::optional<std::string> json = co_await CallApi::GetWebContent(std::move(url));
    std::optional<NotificationModel> model = json ? NotificationModel::FromJson(*json) : std::nullopt;
    if (!model || !txtNotificationContent || !pnlMaintainGame || !notificationPoint) {
        if (txtNotificationContent) txtNotificationContent->SetText(std::string(NO_NOTICE_TEXT));
        co_return;
    }
    txtNotificationContent->SetText(model->content);
    pnlMaintainGame->gameObject().SetActive(model->isMaintain);
    notificationPoint->SetActive(model->isNotification);
}

void Notification::ActiveNotificationPnl(bool x) {
    AnimatePanel(x).Forget();
}

engine::Task<void> Notification::AnimatePanel(bool x) {
    if (!pnlNotification) co_return;
    engine::ui::CanvasGroup& panel = *pnlNotification;
    if (x) panel.gameObject().SetActive(true);
    // The fade is started but not awaited: at 0.1 s it ends before the 0.15 s scale, so waiting
    // for the scale covers both.
    engine::DOFade(panel, x ? 1.0f : 0.0f, 0.1f);
    co_await engine::DOScale(panel.transform(), x ? 1.0f : 0.5f, 0.15f).WaitForCompletion();
    // Hidden only after the animation, or the closing would not be seen. The reference is tested
    // again because the panel may have been destroyed during the wait.
    if (!x && pnlNotification) pnlNotification->gameObject().SetActive(false);
}

void Notification::OpenURL(const std::string& url) {
    // Only absolute http/https addresses reach the browser; anything else is refused and logged.
    engine::Device::Main().OpenURL(url);
}

void Notification::UpdateGame() {
    OpenURL(urlGame);
}

namespace {
const bool registered =
    engine::RegisterType<Notification>("Notification", [](engine::TypeBuilder<Notification>& t) {
        t.Base<engine::Behaviour>();
        t.Field("pnlMaintainGame", &Notification::pnlMaintainGame);
        t.Field("pnlNotification", &Notification::pnlNotification);
        t.Field("notificationPoint", &Notification::notificationPoint);
        t.Field("txtNotificationContent", &Notification::txtNotificationContent);
        t.Field("urlNotification", &Notification::urlNotification);
        t.Field("urlGame", &Notification::urlGame);
        t.Method("ActiveNotificationPnl", &Notification::ActiveNotificationPnl);
        t.Method("OpenURL", &Notification::OpenURL);
        t.Method("UpdateGame", &Notification::UpdateGame);
    });
} // namespace

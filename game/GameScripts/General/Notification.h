#pragma once
// The menu's notice: a text, a notice dot and a maintenance panel driven by a small remote document
// fetched when the menu starts. When the document cannot be had the text says so and the dot and
// panel keep what the scene shows.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <string>

class Notification : public engine::Behaviour {
public:
    static inline engine::Ref<Notification> instance;
    static constexpr const char* NO_NOTICE_TEXT = "Không có thông báo nào ở đây !";

    engine::Ref<engine::ui::CanvasGroup> pnlMaintainGame;
    engine::Ref<engine::ui::CanvasGroup> pnlNotification;
    engine::Ref<engine::GameObject> notificationPoint;
    engine::Ref<engine::ui::Text> txtNotificationContent;
    // Empty in the scene: taken from the settings "remote.notice_url" and "remote.game_url".
    std::string urlNotification;
    std::string urlGame;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    engine::Task<void> GetHttp(std::string url);
    void ActiveNotificationPnl(bool x);
    void OpenURL(const std::string& url);
    void UpdateGame();

private:
    engine::Task<void> AnimatePanel(bool x);
};

#pragma once
// The scene "Intro": asks the app store whether a newer version exists, starts the store's
// immediate update when one does, then replaces every open scene with the menu while showing the
// load's progress. Whatever the store answers (no update, an error, an update finished or refused)
// the menu loads. Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/IUpdateService.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

class IntroLoading : public engine::Behaviour {
public:
    // Build number loaded after the update check (the menu).
    std::int32_t sceneID = 1;
    engine::Ref<engine::ui::Image> LoadingImg;
    engine::Ref<engine::ui::Text> progressText;
    // The app store's update service; the process's own unless set before the first frame.
    engine::IUpdateService* appUpdateManager = nullptr;

    static constexpr const char* TEXT_CHECKING = "Checking";
    static constexpr const char* TEXT_CHECKED = "Check For Update";
    static constexpr const char* TEXT_UPDATING = "Updating";
    static constexpr const char* TEXT_WAIT = "Wait For Loading Resources";
    static constexpr int WAIT_BEFORE_LOAD_MS = 100;

    // The progress in whole percent, truncated, then " ... Wait For Loading Resources".
    static std::string ProgressLabel(float loadProgress);

    void Start() override;
    engine::Task<void> CheckForUpdate();
    // Ends when the store's update request ends, however it ends.
    engine::Task<void> StartImmediateUpdate(const engine::UpdateInfo& appUpdateInfo);
    engine::Task<void> AsyncLoad();

private:
    void SetStatus(const std::string& text);
};

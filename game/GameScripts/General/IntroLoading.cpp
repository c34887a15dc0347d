/*
 * Runs the start-up as a chain of tasks: Start launches CheckForUpdate, which may wait for
 * StartImmediateUpdate and then launches AsyncLoad. The service's callbacks become awaitable
 * through completion sources, and each service step catches its own exceptions, so a failure there
 * still leads on to the load.
 */
#include "GameScripts/General/IntroLoading.h"

#include "GameScripts/General/LoadScene.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/runtime/Services.h"

#include <exception>
#include <memory>

namespace {

const bool registered =
    engine::RegisterType<IntroLoading>("IntroLoading", [](engine::TypeBuilder<IntroLoading>& t) {
        t.Base<engine::Behaviour>();
        t.Field("sceneID", &IntroLoading::sceneID);
        t.Field("LoadingImg", &IntroLoading::LoadingImg);
        t.Field("progressText", &IntroLoading::progressText);
    });

// Rethrowing is the way to get at the stored exception's type. The pointer must not be null; both
// callers pass std::current_exception() from inside a handler.
std::string Describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown failure";
    }
}

} // namespace

std::string IntroLoading::ProgressLabel(float loadProgress) {
    // The cast truncates: a progress of 0.6 is a share of 0.667 and reads 66%, where
    // LoadScene::ProgressLabel rounds to 67%.
    const int percent = static_cast<int>(static_cast<double>(LoadScene::ShownProgress(loadProgress)) * 100.0);
    return std::to_string(percent) + "% " + TEXT_WAIT;
}

void IntroLoading::SetStatus(const std::string& text) {
    if (progressText) progressText->SetText(text);
}

void IntroLoading::Start() {
    if (!appUpdateManager) appUpdateManager = &engine::Services::Updates();
    CheckForUpdate().Forget();
}

engine::Task<void> IntroLoading::CheckForUpdate() {
    SetStatus(TEXT_CHECKING);
    engine::UpdateInfo info;
    try {
        // The answer may come after this scene is gone: it goes to the shared source, never to us.
        engine::CompletionSource<engine::UpdateInfo> answer;
        appUpdateManager->RequestUpdateInfo(
            [answer](const engine::UpdateInfo& i) mutable { answer.TrySetResult(i); });
        info = co_await answer.GetTask();
    } catch (...) {
        const std::string why = Describe(std::current_exception());
        engine::Log::Error("IntroLoading: the update query failed (" + why + "); going on to the menu");
        // Back to a default answer, so nothing from the failed query reaches the test below.
        info = {};
    }
    SetStatus(TEXT_CHECKED);
    // Both conditions are needed: updateAvailable counts only when the query itself succeeded.
    if (info.status == engine::UpdateQueryStatus::Ok && info.updateAvailable)
        co_await StartImmediateUpdate(info);
    AsyncLoad().Forget();
}

engine::Task<void> IntroLoading::StartImmediateUpdate(const engine::UpdateInfo&) {
    SetStatus(TEXT_UPDATING);
    try {
        engine::CompletionSource<engine::UpdateResult> ended;
        appUpdateManager->StartImmediateUpdate(
            [ended](engine::UpdateResult r) mutable { ended.TrySetResult(r); });
        // Awaited for its timing alone. The result is dropped, so a refused update goes on just
        // like a finished one.
        co_await ended.GetTask();
    } catch (...) {
        const std::string why = Describe(std::current_exception());
        engine::Log::Error("IntroLoading: the immediate update failed (" + why + "); going on to the menu");
    }
}

engine::Task<void> IntroLoading::AsyncLoad() {
    SetStatus(TEXT_WAIT);
    co_await engine::DelayMs(WAIT_BEFORE_LOAD_MS);
    auto op = engine::SceneManager::LoadSceneAsync(sceneID, engine::LoadSceneMode::Single);
    while (!op->isDone()) {
        const float progress = op->progress();
        // Bar and label use the same share, so the bar is full from a progress of 0.9 on, while
        // the loop keeps running until the operation is done.
        if (LoadingImg) LoadingImg->fillAmount = LoadScene::ShownProgress(progress);
        SetStatus(ProgressLabel(progress));
        co_await engine::NextFrame();
    }
}

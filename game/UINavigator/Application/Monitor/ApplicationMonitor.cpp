/*
 * The newest monitor's Awake copies its scene-set references into statics, which lets the static
 * Processing reach the overlay without an instance. A request sets the caption, ends the running
 * fade and starts one towards alpha 1 or 0. The overlay's object is switched on before a show and
 * off after a hide has completed. Until some Awake has run, a request finds no overlay and is only
 * logged.
 */
#include "UINavigator/Application/Monitor/ApplicationMonitor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"

namespace TesmarGames::Core::UINavigator {

engine::Ref<engine::ui::CanvasGroup> ApplicationMonitor::_loadingOverlay;
engine::Ref<engine::ui::Text> ApplicationMonitor::_txtContentLoading;
engine::Ref<ApplicationMonitor> ApplicationMonitor::s_monitor;
engine::Tween ApplicationMonitor::s_fade;

namespace {
const bool registered = engine::RegisterType<ApplicationMonitor>(
    "ApplicationMonitor", [](engine::TypeBuilder<ApplicationMonitor>& t) {
        t.Base<engine::Behaviour>();
        t.Field("loadingOverlay", &ApplicationMonitor::loadingOverlay);
        t.Field("txtContentLoading", &ApplicationMonitor::txtContentLoading);
    });
} // namespace

void ApplicationMonitor::Awake() {
    // The fade handle is static, so one started under an earlier monitor may still be running when
    // this one takes over.
    if (s_fade.IsActive()) s_fade.Kill(false);
    _loadingOverlay = loadingOverlay;
    _txtContentLoading = txtContentLoading;
    s_monitor = this;
    if (engine::ui::CanvasGroup* overlay = loadingOverlay.Get()) {
        // Starts switched off at alpha 0, so the first show has a full fade from invisible.
        overlay->gameObject().SetActive(false);
        overlay->alpha = 0;
    } else {
        engine::Log::Error("ApplicationMonitor on " + gameObject().Path() + ": no loadingOverlay set");
    }
}

void ApplicationMonitor::Processing(bool process, const std::string& contentProcess) {
    engine::ui::CanvasGroup* overlay = _loadingOverlay.Get();
    if (!overlay || !s_monitor) {
        engine::Log::Warning("ApplicationMonitor: no busy overlay to " +
                             std::string(process ? "show" : "hide") + " (\"" + contentProcess + "\")");
        return;
    }
    if (engine::ui::Text* caption = _txtContentLoading.Get()) caption->SetText(contentProcess);
    // A hide still fading must not switch off the overlay that a later show wants on.
    if (s_fade.IsActive()) s_fade.Kill(false);
    // The fade belongs to the monitor, not to whoever asked: it must finish even if the caller dies.
    engine::World::RunAs(s_monitor.Get(), [&] {
        if (process) {
            // The object must be active for the fade to be seen. Alpha is not reset here: a show
            // that interrupts a hide at 0.4 carries on from 0.4.
            overlay->gameObject().SetActive(true);
            s_fade = engine::DOFade(*overlay, 1, duration);
        } else {
            // The overlay may be destroyed before the fade completes, so the callback holds a Ref
            // and tests it instead of keeping the raw pointer.
            engine::Ref<engine::ui::CanvasGroup> target(overlay);
            s_fade = engine::DOFade(*overlay, 0, duration).OnComplete([target] {
                if (engine::ui::CanvasGroup* o = target.Get()) o->gameObject().SetActive(false);
            });
        }
    });
}

} // namespace TesmarGames::Core::UINavigator

#pragma once
// The busy overlay: an alpha group with a caption that any code fades in and out through the
// static Processing. The monitor created last owns the overlay; the overlay outlives the scene of
// no monitor. Each request ends the fade of the one before it, so the last request decides whether
// the overlay ends up shown or hidden. Frame-loop thread only.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine::ui {
class CanvasGroup;
class Text;
} // namespace engine::ui

namespace TesmarGames::Core::UINavigator {

class ApplicationMonitor : public engine::Behaviour {
public:
    static constexpr float duration = 0.16f;

    engine::Ref<engine::ui::CanvasGroup> loadingOverlay;
    engine::Ref<engine::ui::Text> txtContentLoading;

    void Awake() override;

    // Fire-and-forget: shows (true) or hides (false) the overlay with the caption. Without a live
    // monitor it logs a warning and does nothing.
    static void Processing(bool process, const std::string& contentProcess);

    // The overlay in use (empty without a monitor), for the components that build on it.
    static engine::ui::CanvasGroup* Overlay() { return _loadingOverlay.Get(); }

private:
    static engine::Ref<engine::ui::CanvasGroup> _loadingOverlay;
    static engine::Ref<engine::ui::Text> _txtContentLoading;
    static engine::Ref<ApplicationMonitor> s_monitor;
    static engine::Tween s_fade;
};

} // namespace TesmarGames::Core::UINavigator

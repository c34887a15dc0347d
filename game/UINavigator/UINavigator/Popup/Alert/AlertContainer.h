#pragma once
// The dialog service. Alert opens a dialog from a template of the keyed asset store as the last
// child of the current container, over a shared overlay that fades in behind every open dialog,
// and returns at once. When the dialog is answered it is hidden and released, the overlay fades
// out (0.15 s) and goes off once no request is open, and only then does the callback learn the
// answer. The callback runs as the behaviour that opened the dialog and not at all once that
// behaviour is gone.
//
// The latest AlertContainer created is the one that receives dialogs (`Container`); it also
// replaces the shared overlay with its own copy. Handles to both are checked: a request that finds
// either gone logs why and ends with `None`, as do an unknown key, a template without an Alert and
// a dialog destroyed before it was answered (the copy is released and the overlay faded out first).
#include "UINavigator/UINavigator/Master/UIContainer.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertText.h"
#include "UINavigator/UINavigator/Popup/Alert/CallbackStatus.h"

#include "engine/core/Template.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"

#include <cstddef>
#include <functional>
#include <string>

namespace TesmarGames::Core::UINavigator {

class AlertContainer : public UIContainer {
public:
    // The overlay template: an object with a CanvasGroup, drawn behind the dialogs.
    engine::TemplateRef modalBlockOverlayOverride;
    // Kept with the container's settings; the fades use s_durationBlockOverlay.
    float durationBlockOverlay = 0.15f;

    inline static engine::Ref<engine::ui::CanvasGroup> modalBlockOverlay;
    inline static float s_durationBlockOverlay = 0.15f;
    inline static engine::Ref<UIContainer> Container;

    void Awake() override;

    // One label, on the neutral button; the answer is dropped. An empty label shows the positive
    // button with the template's label.
    static void Alert(const std::string& keyModal, AlertText title, AlertText content,
                      AlertText buttonNeutral);
    // Calls `callback` with whatever the answer is (None included).
    static void Alert(const std::string& keyModal, AlertText title, AlertText content,
                      std::function<void(CallbackStatus)> callback, AlertText buttonPositive = {},
                      AlertText buttonNegative = {}, AlertText buttonNeutral = {});
    // Calls `callback` only for a Positive answer.
    static void Alert(const std::string& keyModal, AlertText title, AlertText content,
                      std::function<void()> callback, AlertText buttonPositive = {},
                      AlertText buttonNegative = {}, AlertText buttonNeutral = {});
    // No callback: the same as either callback form given none.
    static void Alert(const std::string& keyModal, AlertText title, AlertText content, std::nullptr_t,
                      AlertText buttonPositive = {}, AlertText buttonNegative = {},
                      AlertText buttonNeutral = {});

    // Requests that have started and not yet ended (the overlay stays on while any is open).
    static int OpenRequests() { return s_openRequests; }

private:
    static engine::Task<CallbackStatus> SpawnAndInitModal(std::string keyModal, AlertText title,
                                                          AlertText content, AlertText buttonPositive,
                                                          AlertText buttonNegative, AlertText buttonNeutral);
    static void Request(std::string keyModal, AlertText title, AlertText content, AlertText buttonPositive,
                        AlertText buttonNegative, AlertText buttonNeutral,
                        std::function<void(CallbackStatus)> onAnswer);
    static engine::Task<void> CloseOverlay(engine::Ref<engine::ui::CanvasGroup> overlay, int generation);

    inline static int s_openRequests = 0;
    inline static int s_overlayGeneration = 0; // bumped whenever a container replaces the overlay
};

} // namespace TesmarGames::Core::UINavigator

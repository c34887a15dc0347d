#pragma once
// Opens modals from templates by key as the last children of the latest ModalContainer, over a
// shared overlay, and keeps them on a class-wide stack, newest on top; Pop closes the newest. The
// overlay goes off once no modal is open (also after a Pop with nothing open). Handles to the
// container, the overlay and the stacked modals are checked: entries of modals destroyed elsewhere
// are dropped, and a Show that cannot make its modal logs why, releases the copy, lets the overlay
// go and completes with an empty handle.
#include "UINavigator/UINavigator/Master/UIContainer.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertText.h"
#include "UINavigator/UINavigator/Popup/Modal/Modal.h"

#include "engine/core/Template.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"

#include <string>
#include <vector>

namespace TesmarGames::Core::UINavigator {

class ModalContainer : public UIContainer {
public:
    engine::TemplateRef modalBlockOverlay;
    float durationBlockOverlay = 0.15f;

    inline static std::vector<engine::Ref<Modal>> stackModal; // back = top
    inline static engine::Ref<engine::ui::CanvasGroup> s_modalBlockOverlay;
    inline static float s_durationBlockOverlay = 0.15f;
    static constexpr const char* keyModalBlockOverlay = "ModalBlockOverlay";
    inline static engine::Ref<UIContainer> Container;

    void Awake() override;

    // Completes with the modal once it is on the stack, before it is shown.
    static engine::Task<engine::Ref<Modal>> Show(std::string keyModal, AlertText title = {});
    // Closes the newest open modal, then lets the overlay go.
    static engine::Task<void> Pop();

    static int OpenModals() { return s_openModals; }

private:
    static engine::Task<engine::Ref<Modal>> SpawnAndInitModal(std::string keyModal, AlertText title);
    static engine::Task<void> PopRoutine();
    static engine::Task<void> ReleaseOverlay();
    static void DropDeadEntries();

    inline static int s_openModals = 0;
};

} // namespace TesmarGames::Core::UINavigator

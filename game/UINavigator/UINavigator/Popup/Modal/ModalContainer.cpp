/*
 * Makes modals, stacks them and closes them from the top, with one overlay shared by all. Show and
 * Pop start their routines bound to no behaviour and await them, so the work goes on if the caller
 * dies. The stack says which modal closes next, while a separate count, raised before loading
 * begins, says whether the overlay is still needed. Both SpawnAndInitModal, when it fails, and
 * PopRoutine lower the count first and then call ReleaseOverlay, which does nothing while the
 * count is above zero.
 */
#include "UINavigator/UINavigator/Popup/Modal/ModalContainer.h"

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/UITweens.h"

#include <algorithm>

namespace TesmarGames::Core::UINavigator {

using engine::Log;

void ModalContainer::Awake() {
    UIContainer::Awake();
    // The fades are run by static methods, so the latest container's setting is copied to the
    // class-wide value they read.
    s_durationBlockOverlay = durationBlockOverlay;
    Container = engine::Ref<UIContainer>(this);
    if (!modalBlockOverlay) return;
    engine::GameObject* copy = engine::Instantiate(*modalBlockOverlay, &transform());
    auto* group = copy ? copy->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    if (!group) {
        Log::Error("ModalContainer on " + gameObject().Path() + ": the overlay template has no CanvasGroup");
        if (copy) engine::Destroy(copy);
        return;
    }
    s_modalBlockOverlay = engine::Ref<engine::ui::CanvasGroup>(group);
    group->alpha = 0;
    copy->SetActive(false);
    s_openModals = 0; // the modals of a previous overlay are not this one's
}

void ModalContainer::DropDeadEntries() {
    std::erase_if(stackModal, [](const engine::Ref<Modal>& m) { return !m; });
}

engine::Task<engine::Ref<Modal>> ModalContainer::Show(std::string keyModal, AlertText title) {
    engine::Task<engine::Ref<Modal>> request;
    // The request must finish (and let the overlay go) even if its caller dies meanwhile.
    engine::World::RunAs(nullptr,
                         [&] { request = SpawnAndInitModal(std::move(keyModal), std::move(title)); });
    co_return co_await request;
}

engine::Task<engine::Ref<Modal>> ModalContainer::SpawnAndInitModal(std::string keyModal, AlertText title) {
    engine::Ref<UIContainer> container = Container;
    if (!container) {
        Log::Error("ModalContainer: no modal container in the open scenes; '" + keyModal + "' is not shown");
        co_return nullptr;
    }
    // Counted before the load, so a Pop that finishes meanwhile finds the count above zero and
    // leaves the overlay on for this modal.
    ++s_openModals;
    // A missing overlay is only logged, whereas a missing container ends the request: the modal
    // can be shown without the one but has no parent without the other.
    if (engine::Ref<engine::ui::CanvasGroup> overlay = s_modalBlockOverlay) {
        overlay->gameObject().SetActive(true);
        engine::DOFade(*overlay, 1, s_durationBlockOverlay);
    } else {
        Log::Error("ModalContainer: no modal overlay; '" + keyModal + "' is shown without one");
    }
    auto made = co_await engine::Addressables::InstantiateAsync(keyModal, container->TransformContainer());
    engine::Ref<engine::GameObject> copy =
        made.Status() == engine::AssetStatus::Succeeded ? made.Result() : nullptr;
    Modal* modal = copy ? copy->GetComponent<Modal>() : nullptr;
    if (!modal) {
        Log::Error("ModalContainer: " +
                   (copy ? "the template '" + keyModal + "' has no Modal"
                         : "no modal made for '" + keyModal + "' (" +
                               (made.Error().empty() ? std::string("the container is gone") : made.Error()) +
                               ")"));
        if (copy) engine::Addressables::ReleaseInstance(copy);
        // Must come before ReleaseOverlay, which would otherwise see this failed modal as open.
        // The check keeps the count from going below zero when Awake reset it during the load.
        if (s_openModals > 0) --s_openModals;
        co_await ReleaseOverlay();
        co_return nullptr;
    }
    engine::Ref<Modal> handle(modal);
    // Bound to the modal: it ends with it.
    engine::World::RunAs(modal, [&] { modal->Init(std::move(title)).Forget(); });
    DropDeadEntries();
    // Pushed when the load is done, so the order follows finished loads, not calls: if the second
    // of two Shows loads first, it lies below the other and closes after it.
    stackModal.push_back(handle);
    co_return handle;
}

engine::Task<void> ModalContainer::Pop() {
    engine::Task<void> work;
    engine::World::RunAs(nullptr, [&] { work = PopRoutine(); });
    co_await work;
}

engine::Task<void> ModalContainer::PopRoutine() {
    // Afterwards the back of the stack, if there is one, is a live modal.
    DropDeadEntries();
    if (!stackModal.empty()) {
        engine::Ref<Modal> top = stackModal.back();
        // Entry and count go before the hide is awaited, so a second Pop during the hide takes the
        // next modal, not this one again. With two open, the first Pop leaves a count of 1 and the
        // overlay stays; the second reaches 0 and fades it.
        stackModal.pop_back();
        if (s_openModals > 0) --s_openModals;
        try {
            co_await top->OnHide();
        } catch (const engine::OperationCanceledException&) {
            // destroyed while hiding: nothing left to release
        }
        // Checked again because the modal may have been destroyed while it was hiding.
        if (top) engine::Addressables::ReleaseInstance(engine::Ref<engine::GameObject>(&top->gameObject()));
    }
    co_await ReleaseOverlay();
}

engine::Task<void> ModalContainer::ReleaseOverlay() {
    // The handle is copied so that the fade and the switch-off act on the same overlay, even if a
    // new container replaces the shared one in between.
    engine::Ref<engine::ui::CanvasGroup> overlay = s_modalBlockOverlay;
    if (!overlay || s_openModals > 0) co_return;
    co_await engine::DOFade(*overlay, 0, s_durationBlockOverlay);
    // A modal opened during the fade keeps the overlay on.
    if (overlay && s_openModals == 0) overlay->gameObject().SetActive(false);
}

namespace {
const bool registered =
    engine::RegisterType<ModalContainer>("ModalContainer", [](engine::TypeBuilder<ModalContainer>& t) {
        t.Base<UIContainer>();
        t.Field("modalBlockOverlay", &ModalContainer::modalBlockOverlay);
        t.Field("durationBlockOverlay", &ModalContainer::durationBlockOverlay);
    });
} // namespace

} // namespace TesmarGames::Core::UINavigator

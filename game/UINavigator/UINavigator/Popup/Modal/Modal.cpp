/*
 * Shows a modal and forwards its close button to ModalContainer::Pop, which decides which modal
 * closes. In ModalCustomize, SetUpAsync starts a delay that sets a flag, and Initialize holds back
 * the base initialisation until that flag is set.
 */
#include "UINavigator/UINavigator/Popup/Modal/Modal.h"

#include "UINavigator/UINavigator/Popup/Modal/ModalContainer.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace TesmarGames::Core::UINavigator {

void Modal::Start() {
    EView::Start();
    // The close button is optional; a template without one has to be closed through
    // ModalContainer::Pop.
    if (closeBtn) closeBtn->onClick.AddListener([this] { OnClose(); });
}

void Modal::OnClose() {
    // Not bound to this modal: the pop releases it and must still let the overlay go.
    engine::World::RunAs(nullptr, [] { ModalContainer::Pop().Forget(); });
}

engine::Task<void> Modal::Init(AlertText title) {
    engine::Ref<UIView> self(this);
    isClose = false;
    if (titleTxt && !title.IsNullOrEmpty()) titleTxt->SetText(title.text);
    co_await engine::NextFrame();
    // The modal can be destroyed during the frame's wait, so the handle is checked before this
    // object is used again.
    ThrowIfGone(self);
    co_await OnShow();
}

void ModalCustomize::SetUpAsync(const std::string&) {
    // Bound to this modal because SetUpLater writes to a member after its delay.
    engine::World::RunAs(this, [this] { SetUpLater().Forget(); });
}

engine::Task<void> ModalCustomize::SetUpLater() {
    co_await engine::DelayMs(2000);
    isSetAsync = true;
}

engine::Task<void> ModalCustomize::Initialize() {
    engine::Ref<UIView> self(this);
    // The condition holds a handle instead of `this` and is also met when the modal is gone;
    // otherwise a modal destroyed before its set-up would leave the wait running with nothing to
    // end it.
    auto wait = engine::WaitUntil([self] {
        auto* v = static_cast<ModalCustomize*>(self.Get());
        return !v || v->isSetAsync;
    });
    co_await wait;
    ThrowIfGone(self);
    co_await UIView::Initialize();
}

void Modal::Reflect() {
    engine::RegisterType<Modal>("Modal", [](engine::TypeBuilder<Modal>& t) {
        t.Base<EView>();
        t.Field("closeBtn", &Modal::closeBtn);
        t.Field("titleTxt", &Modal::titleTxt);
        t.Method("OnClose", &Modal::OnClose);
    });
    engine::RegisterType<ModalCustomize>("ModalCustomize", [](engine::TypeBuilder<ModalCustomize>& t) {
        t.Base<Modal>();
        t.Method("SetUpAsync", &ModalCustomize::SetUpAsync);
    });
}

namespace {
const bool registered = (Modal::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator

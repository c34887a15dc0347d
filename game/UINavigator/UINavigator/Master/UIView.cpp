/*
 * Awake finds or adds the alpha group, makes the view invisible and launches Initialize without
 * awaiting it. The isInitialized flag is the only link between that set-up and the operations held
 * in WaitInitialized.
 */
#include "UINavigator/UINavigator/Master/UIView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace TesmarGames::Core::UINavigator {

void UIView::Awake() {
    auto* group = GetComponent<engine::ui::CanvasGroup>();
    if (!group) {
        engine::Log::Error("UIView on " + gameObject().Path() +
                           ": no CanvasGroup on the view's object; one is added");
        group = &gameObject().AddComponent<engine::ui::CanvasGroup>();
    }
    viewCG = engine::Ref<engine::ui::CanvasGroup>(group);
    viewCG->alpha = 0;
    // Cleared before Initialize starts: in the other order, a set-up that finishes at once would
    // have its mark wiped and later waits would not end.
    isInitialized = false;
    Initialize().Forget();
}

engine::Task<void> UIView::Initialize() {
    isInitialized = true;
    co_return;
}

void UIView::ThrowIfGone(const engine::Ref<UIView>& view) {
    if (!view) throw engine::OperationCanceledException();
}

engine::Task<void> UIView::WaitInitialized() {
    engine::Ref<UIView> self(this);
    // Named, not a temporary of the co_await expression: this compiler destroys such temporaries
    // twice when the frame is ended while suspended.
    auto wait = engine::WaitUntil([self] {
        const UIView* v = self.Get();
        // A dead view also ends the wait; the check after it then turns that into a cancellation.
        return !v || v->isInitialized;
    });
    co_await wait;
    ThrowIfGone(self);
}

namespace {
const bool registered = engine::RegisterType<UIView>(
    "UIView", [](engine::TypeBuilder<UIView>& t) { t.Base<engine::Behaviour>(); });
} // namespace

} // namespace TesmarGames::Core::UINavigator

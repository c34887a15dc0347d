/*
 * Plays a screen view's push and pop transitions on its canvas group and switches its game object
 * on or off around them. Each operation uses the transition assigned for its case in
 * animationTransition and goes on without one when none is set. Operations that await their
 * transition take a handle to the view beforehand and check it afterwards. The overloads without a
 * position hand the transition the current screen container's rect, which is null when there is no
 * container.
 */
#include "UINavigator/UINavigator/Screen/ScreenView.h"

#include "UINavigator/UINavigator/Screen/Screen.h"
#include "UINavigator/UINavigator/Screen/ScreenContainer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace TesmarGames::Core::UINavigator {

namespace {
// The rect every screen transition is measured against: the current screen container's own.
engine::ui::RectTransform* CurrentContainerRect() {
    UIContainer* c = ScreenContainer::Container.Get();
    return c ? c->RectContainer() : nullptr;
}
} // namespace

// Undoes what an earlier exit may have left behind, such as the zero scale of the positioned
// OnPopExit.
void ScreenView::SnapIn() {
    transform().SetLocalScale({1, 1, 1});
    viewCG->alpha = 1;
}

engine::Task<void> ScreenView::OnPushEnter() {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    if (auto t = animationTransition.PushEnterAnimation) {
        co_await t->Excute(*viewCG, CurrentContainerRect());
        ThrowIfGone(self);
    } else {
        SnapIn();
    }
}

engine::Task<void> ScreenView::OnPushEnter(engine::Vector2 position, bool isLocalPosition) {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    gameObject().SetActive(true);
    if (auto t = animationTransition.PushEnterAnimation) {
        co_await t->Excute(*viewCG, position, isLocalPosition);
        ThrowIfGone(self);
    } else {
        SnapIn();
    }
}

engine::Task<void> ScreenView::OnPushExit(engine::Ref<Screen> screen) {
    engine::Ref<UIView> self(this);
    // An empty handle skips the wait, so the view then leaves at once. The check follows because
    // this view can be destroyed while the other screen initialises.
    if (Screen* incoming = screen.Get()) co_await incoming->WaitInitialized();
    ThrowIfGone(self);
    if (auto t = animationTransition.PushExitAnimation) t->Excute(*viewCG, CurrentContainerRect()).Forget();
    gameObject().SetActive(false);
}

// Completes once the transition has started, so awaiting it does not wait for the end of the
// animation as the positioned overload does.
engine::Task<void> ScreenView::OnPopEnter() {
    co_await WaitInitialized();
    gameObject().SetActive(true);
    if (auto t = animationTransition.PopEnterAnimation)
        t->Excute(*viewCG, CurrentContainerRect()).Forget();
    else
        SnapIn();
}

engine::Task<void> ScreenView::OnPopEnter(engine::Vector2 position, bool isLocalPosition) {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    gameObject().SetActive(true);
    if (auto t = animationTransition.PopEnterAnimation) {
        co_await t->Excute(*viewCG, position, isLocalPosition);
        ThrowIfGone(self);
    } else {
        SnapIn();
    }
}

engine::Task<void> ScreenView::OnPopExit() {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    if (auto t = animationTransition.PopExitAnimation) {
        co_await t->Excute(*viewCG, CurrentContainerRect());
        ThrowIfGone(self);
    }
    // Comes after the awaited transition, which would otherwise play unseen. Scale and alpha stay
    // as the transition left them.
    gameObject().SetActive(false);
}

engine::Task<void> ScreenView::OnPopExit(engine::Vector2 position, bool isLocalPosition) {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    if (auto t = animationTransition.PopExitAnimation) {
        co_await t->Excute(*viewCG, position, isLocalPosition);
        ThrowIfGone(self);
    } else {
        transform().SetLocalScale({0, 0, 0});
        viewCG->alpha = 1;
    }
    gameObject().SetActive(false);
}

void ScreenView::Reflect() {
    engine::RegisterType<ScreenView>("ScreenView", [](engine::TypeBuilder<ScreenView>& t) {
        t.Base<UIView>();
        t.Field("animationTransition", &ScreenView::animationTransition);
    });
}

namespace {
const bool registered = (ScreenView::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator

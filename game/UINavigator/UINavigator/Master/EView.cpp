/*
 * Shows and hides a view by awaiting its initialisation and then either running the configured
 * transition or setting an end state directly. Each operation takes a Ref to the view before its
 * first wait and tests it after the transition, since the view can die at either point.
 */
#include "UINavigator/UINavigator/Master/EView.h"

#include "engine/core/Transform.h"

namespace TesmarGames::Core::UINavigator {

// Every operation keeps its own handle on the transition (the asset outlives any view) and on the
// view, and ends as cancelled when the view dies before its transition is over.

engine::Task<void> EView::OnShow() {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    if (auto show = animationTransition.ShowAnimation) {
        co_await show->Excute(*viewCG, nullptr);
        ThrowIfGone(self);
        // The transition alone decides the final scale and alpha, so the defaults below must not
        // run after it.
        co_return;
    }
    transform().SetLocalScale({1, 1, 1});
    viewCG->alpha = 1;
}

engine::Task<void> EView::OnShow(engine::Vector2 position, bool isLocalPosition) {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    if (auto show = animationTransition.ShowAnimation) {
        co_await show->Excute(*viewCG, position, isLocalPosition);
        ThrowIfGone(self);
        co_return;
    }
    // The requested position has no effect without a transition; only scale and alpha are set.
    transform().SetLocalScale({1, 1, 1});
    viewCG->alpha = 1;
}

engine::Task<void> EView::OnHide() {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    if (auto hide = animationTransition.HideAnimation) {
        co_await hide->Excute(*viewCG, nullptr);
        ThrowIfGone(self);
    }
}

engine::Task<void> EView::OnHide(engine::Vector2 position, bool isLocalPosition) {
    engine::Ref<UIView> self(this);
    co_await WaitInitialized();
    if (auto hide = animationTransition.HideAnimation) {
        co_await hide->Excute(*viewCG, position, isLocalPosition);
        ThrowIfGone(self);
        co_return;
    }
    // Scale 0 is what makes the view invisible here, as alpha stays 1. A later show without a
    // transition brings it back by setting scale 1.
    transform().SetLocalScale({0, 0, 0});
    viewCG->alpha = 1;
}

void EView::Reflect() {
    engine::RegisterType<EView>("EView", [](engine::TypeBuilder<EView>& t) {
        t.Base<UIView>();
        t.Field("animationTransition", &EView::animationTransition);
    });
}

namespace {
// The comma expression runs Reflect for its side effect during static initialisation and yields
// true for the constant.
const bool registered = (EView::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator

/*
 * Plays a view's entry or exit by writing the start values to the target and tweening it to the
 * end values. GetPosition turns an edge and an offset into a local position, used for both ends of
 * the move. The container overload of Excute moves, fades and scales, while the position overload
 * places the target once and only fades and scales. Both are const and keep their working values
 * in the coroutine, so runs on different targets do not disturb one another.
 */
#include "UINavigator/AnimationTransition/AnimationTransition.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"

namespace TesmarGames::Core::UINavigator {

using engine::Vector3;

// Half the target plus half the container puts a centred target edge to edge with the container.
// With a target 400 wide and a container 1920 wide, RIGHT gives 200 + 960 = 1160 and LEFT gives
// -1160; CENTER leaves just the offset.
Vector3 AnimationTransition::GetPosition(PositionTransitionEnum position,
                                         const engine::ui::RectTransform* target,
                                         const engine::ui::RectTransform* container, Vector3 offset) {
    // A missing rect counts as zero size, so it adds nothing to the distance.
    auto size = [](const engine::ui::RectTransform* r) { return r ? r->rect().size() : engine::Vector2{}; };
    Vector3 edge;
    switch (position) {
    case PositionTransitionEnum::TOP:
        edge = {0, size(target).y * 0.5f + size(container).y * 0.5f, 0};
        break;
    case PositionTransitionEnum::BOTTOM:
        edge = {0, size(target).y * -0.5f + size(container).y * -0.5f, 0};
        break;
    case PositionTransitionEnum::LEFT:
        edge = {size(target).x * -0.5f + size(container).x * -0.5f, 0, 0};
        break;
    case PositionTransitionEnum::RIGHT:
        edge = {size(target).x * 0.5f + size(container).x * 0.5f, 0, 0};
        break;
    default:
        break;
    }
    return edge + offset;
}

engine::Task<void> AnimationTransition::Excute(engine::ui::CanvasGroup& target,
                                               engine::ui::RectTransform* container) const {
    engine::Transform& tf = target.transform();
    auto* own = target.GetComponent<engine::ui::RectTransform>();
    target.alpha = alphaBefore;
    tf.SetLocalScale(scaleBefore);
    // With the target as its own container, an edge lies one full target size away: a height of
    // 100 gives 50 + 50 for TOP.
    if (!container) container = own;
    tf.SetLocalPosition(GetPosition(positionBefore, own, container, offsetBefore));
    engine::DOFade(target, alphaAfter, duration);
    engine::DOScale(tf, scaleAfter, duration);
    engine::Tween move =
        engine::DOLocalMove(tf, GetPosition(positionAfter, own, container, offsetAfter), duration);
    co_await move;
}

engine::Task<void> AnimationTransition::Excute(engine::ui::CanvasGroup& target, engine::Vector2 position,
                                               bool isLocalPosition) const {
    engine::Transform& tf = target.transform();
    target.alpha = alphaBefore;
    tf.SetLocalScale(scaleBefore);
    if (isLocalPosition)
        tf.SetLocalPosition({position.x, position.y, 0});
    else
        tf.SetPosition({position.x, position.y, 0});
    engine::DOFade(target, alphaAfter, duration);
    engine::Tween scale = engine::DOScale(tf, scaleAfter, duration);
    co_await scale;
}

// A static member, because the registered fields are protected and need access from inside the
// class.
void AnimationTransition::Reflect() {
    engine::RegisterStruct<AnimationTransition>("AnimationTransition", [](auto& s) {
        s.Field("duration", &AnimationTransition::duration);
        s.Field("alphaBefore", &AnimationTransition::alphaBefore);
        s.Field("scaleBefore", &AnimationTransition::scaleBefore);
        s.Field("positionBefore", &AnimationTransition::positionBefore);
        s.Field("offsetBefore", &AnimationTransition::offsetBefore);
        s.Field("alphaAfter", &AnimationTransition::alphaAfter);
        s.Field("scaleAfter", &AnimationTransition::scaleAfter);
        s.Field("positionAfter", &AnimationTransition::positionAfter);
        s.Field("offsetAfter", &AnimationTransition::offsetAfter);
    });
    engine::RegisterStruct<AnimationContainerEView>("AnimationContainerEView", [](auto& s) {
        s.Field("ShowAnimation", &AnimationContainerEView::ShowAnimation);
        s.Field("HideAnimation", &AnimationContainerEView::HideAnimation);
    });
    engine::RegisterStruct<AnimationContainerCView>("AnimationContainerCView", [](auto& s) {
        s.Field("PushEnterAnimation", &AnimationContainerCView::PushEnterAnimation);
        s.Field("PushExitAnimation", &AnimationContainerCView::PushExitAnimation);
        s.Field("PopEnterAnimation", &AnimationContainerCView::PopEnterAnimation);
        s.Field("PopExitAnimation", &AnimationContainerCView::PopExitAnimation);
    });
}

namespace {
// The comma expression runs Reflect for its effect and yields true to initialise the constant.
const bool registered = (AnimationTransition::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator

#pragma once
// A view transition as a shared data asset (catalogue section "data"): duration, and the alpha,
// scale and edge placement a view starts from and is tweened to. It has no state, so one asset
// serves any number of views at once. Views hold theirs in the two records below.
#include "engine/assets/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/tasks/Task.h"

namespace engine::ui {
class CanvasGroup;
class RectTransform;
} // namespace engine::ui

namespace TesmarGames::Core::UINavigator {

class AnimationTransition {
public:
    enum class PositionTransitionEnum : int32_t { CENTER = 0, TOP = 1, BOTTOM = 2, LEFT = 3, RIGHT = 4 };

    virtual ~AnimationTransition() = default;

    float Duration() const { return duration; }

    // Sets the start values, then fades, scales and moves the target over `duration`; completes
    // when the move ends (the fade and scale end with it). Positions are edge placements against
    // `container`, or against the target's own rect when there is none.
    virtual engine::Task<void> Excute(engine::ui::CanvasGroup& target,
                                      engine::ui::RectTransform* container) const;
    // Alpha and scale only, with the target placed at `position` (local or world) and left there;
    // completes when the scale ends.
    engine::Task<void> Excute(engine::ui::CanvasGroup& target, engine::Vector2 position,
                              bool isLocalPosition) const;

    // The local position of an edge placement: just beyond that edge of the container for a
    // target centred in it, plus the offset.
    static engine::Vector3 GetPosition(PositionTransitionEnum position,
                                       const engine::ui::RectTransform* target,
                                       const engine::ui::RectTransform* container, engine::Vector3 offset);

    // Registers the asset and the two records with the reflection table (once, at start-up).
    static void Reflect();

protected:
    float duration = 0.15f;
    float alphaBefore = 0;
    engine::Vector3 scaleBefore{0, 0, 0};
    PositionTransitionEnum positionBefore = PositionTransitionEnum::CENTER;
    engine::Vector3 offsetBefore{0, 0, 0};
    float alphaAfter = 1;
    engine::Vector3 scaleAfter{0, 0, 0};
    PositionTransitionEnum positionAfter = PositionTransitionEnum::CENTER;
    engine::Vector3 offsetAfter{0, 0, 0};
};

using PositionTransitionEnum = AnimationTransition::PositionTransitionEnum;

// The transitions of a popup-like view; either may be empty.
struct AnimationContainerEView {
    engine::DataRef<AnimationTransition> ShowAnimation;
    engine::DataRef<AnimationTransition> HideAnimation;
};

// The transitions of a full-screen view.
struct AnimationContainerCView {
    engine::DataRef<AnimationTransition> PushEnterAnimation;
    engine::DataRef<AnimationTransition> PushExitAnimation;
    engine::DataRef<AnimationTransition> PopEnterAnimation;
    engine::DataRef<AnimationTransition> PopExitAnimation;
};

} // namespace TesmarGames::Core::UINavigator

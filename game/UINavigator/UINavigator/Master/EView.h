#pragma once
// A popup-like view that shows and hides itself through a pair of configurable transitions. No
// operation here activates or deactivates the object, changes pointer blocking, or guards against
// overlapping shows and hides; each first waits for the view's initialisation.
#include "UINavigator/AnimationTransition/AnimationTransition.h"
#include "UINavigator/UINavigator/Master/UIView.h"

#include "engine/core/Math.h"

namespace TesmarGames::Core::UINavigator {

class EView : public UIView {
public:
    // With a show transition: runs it. Without: scale 1 and alpha 1 at once, position unchanged.
    virtual engine::Task<void> OnShow();
    virtual engine::Task<void> OnShow(engine::Vector2 position, bool isLocalPosition);
    // With a hide transition: runs it. Without: nothing changes.
    virtual engine::Task<void> OnHide();
    // Without a hide transition: scale 0 at once, alpha left at 1.
    virtual engine::Task<void> OnHide(engine::Vector2 position, bool isLocalPosition);

    static void Reflect();

protected:
    AnimationContainerEView animationTransition;
};

} // namespace TesmarGames::Core::UINavigator

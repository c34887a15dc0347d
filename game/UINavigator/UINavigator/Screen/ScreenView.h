#pragma once
// A full-screen view with four transitions of its own: entering and leaving on a push, entering
// and leaving on a pop, all measured against the current screen container's rect. Each operation
// first waits for the view's initialisation (OnPushExit: for the incoming screen's).
#include "UINavigator/AnimationTransition/AnimationTransition.h"
#include "UINavigator/UINavigator/Master/UIView.h"

#include "engine/core/Math.h"

namespace TesmarGames::Core::UINavigator {

class Screen;

class ScreenView : public UIView {
public:
    // Runs the push-enter transition, or snaps in (scale 1, alpha 1); does not activate.
    virtual engine::Task<void> OnPushEnter();
    // Activates, then the positioned push-enter transition or the snap (position unchanged).
    virtual engine::Task<void> OnPushEnter(engine::Vector2 position, bool isLocalPosition);
    // Once `screen` (the incoming one) is initialised: starts the push-exit transition and
    // deactivates at once; the transition runs on unseen.
    virtual engine::Task<void> OnPushExit(engine::Ref<Screen> screen);
    // Activates and starts the pop-enter transition (not awaited), or snaps in.
    virtual engine::Task<void> OnPopEnter();
    virtual engine::Task<void> OnPopEnter(engine::Vector2 position, bool isLocalPosition);
    // The pop-exit transition (or nothing), then deactivates.
    virtual engine::Task<void> OnPopExit();
    // The positioned pop-exit transition (or scale 0 with alpha 1), then deactivates.
    virtual engine::Task<void> OnPopExit(engine::Vector2 position, bool isLocalPosition);

    static void Reflect();

protected:
    AnimationContainerCView animationTransition;

private:
    void SnapIn();
};

} // namespace TesmarGames::Core::UINavigator

#pragma once
// The base of every navigable view: it takes the alpha group on its own object, hides it at
// creation and starts its initialisation, which every later show, hide, push or pop waits for.
// Whether a view is shown is recorded nowhere: it is the alpha, scale and position that the last
// transition left. The hooks are virtual; an override runs the base's steps first.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"

namespace TesmarGames::Core::UINavigator {

class UIView : public engine::Behaviour {
public:
    bool IsInitalized() const { return isInitialized; }

    void Awake() override;
    void OnEnable() override {}
    void Start() override {}
    void OnDestroy() override {}

protected:
    // The view's set-up; the base marks the view initialised at once. Overrides may await the base
    // and do more; the view stays uninitialised until they finish.
    virtual engine::Task<void> Initialize();

    // Waits until the view is initialised, testing once per frame, first in the next frame (so even
    // an initialised view goes on one frame after the request). Ends as cancelled
    // (OperationCanceledException) when the view is destroyed meanwhile.
    engine::Task<void> WaitInitialized();
    // Throws OperationCanceledException when `view` has died: a wait on a view ends with it.
    static void ThrowIfGone(const engine::Ref<UIView>& view);

    engine::Ref<engine::ui::CanvasGroup> viewCG;
    bool isInitialized = false;
};

} // namespace TesmarGames::Core::UINavigator

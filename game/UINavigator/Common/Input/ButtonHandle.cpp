/*
 * Shrinks a button while it is held and guards its release against repeated clicks. The press
 * count pairs downs with ups, so one group of overlapping presses gets one round of feedback and
 * protection. The first press records the resting scale and starts a tween; the last release
 * tweens back, then applies two cooldowns, one on the button's own image and one shared between
 * buttons through a static timestamp. Both are lifted by detached tasks that test their reference
 * again after waiting.
 */
#include "UINavigator/Common/Input/ButtonHandle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"

#include <limits>

namespace TesmarGames::Core::UINavigator {

namespace {
engine::Vector3 Times(engine::Vector3 a, engine::Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

// The parameters are copied into the coroutine, so the caller's locals may go while it waits. The
// image may be destroyed meanwhile, hence the test. 400 ms becomes a wait of 0.4 s.
engine::Task<void> RestoreHitsAfter(engine::Ref<engine::ui::Graphic> image, int ms) {
    co_await engine::DelayUnscaled(static_cast<float>(ms) / 1000.0f);
    if (image) image->raycastTarget = true;
}

engine::Task<void> InteractableNextFrame(engine::Ref<engine::ui::Selectable> control) {
    co_await engine::NextFrame();
    if (control) control->SetInteractable(true);
}
} // namespace

// Null when useCustomTransform is set without a transform; there is no fallback to the button's
// own, and callers then leave the scale alone.
engine::Transform* ButtonHandle::Scaled() const {
    if (useCustomTransform) return customTransform.Get();
    return &transform();
}

bool ButtonHandle::ControllerUsable() const {
    const engine::ui::Selectable* c = selectableController.Get();
    return c && c->interactable() && c->enabled();
}

void ButtonHandle::Awake() {
    // Missing parts end these steps quietly: the button then works without feedback.
    engine::Transform* scaled = Scaled();
    if (!scaled) return;
    defaultSize = scaled->localScale();
    if (!selectableController) return;
    // Release puts this sprite back, so it must be read before a press swaps it.
    if (jumpImg) normalColorEffect = jumpImg->sprite;
}

void ButtonHandle::OnPointerDown(engine::ui::PointerEventData&) {
    // Stops at 255: wrapping to 0 would make the next release look unpaired.
    if (pointerDownCurrentlyActiveCount < std::numeric_limits<uint8_t>::max())
        ++pointerDownCurrentlyActiveCount;
    if (pointerDownCurrentlyActiveCount > 1) return; // only the first of overlapping presses acts
    if (!ControllerUsable() || !isPlayScaleEffect) return;
    engine::Transform* scaled = Scaled();
    if (!scaled) return;
    // Finishing a running return tween puts the scale at rest before it is read. Read halfway, at
    // 0.95 instead of 1, it would become the new resting size, and quick presses would shrink the
    // button further and further.
    if (scaleTween.IsActive()) scaleTween.Complete();
    defaultSize = scaled->localScale();
    scaleTween = engine::DOScale(*scaled, Times(defaultSize, scaleEnd), duration)
                     .SetUpdate(engine::TweenUpdate::Unscaled);
    if (jumpImg) jumpImg->sprite = touchColorEffect;
}

void ButtonHandle::OnPointerUp(engine::ui::PointerEventData&) {
    // An up without its down (the handle came alive mid-press) pairs with nothing.
    if (pointerDownCurrentlyActiveCount == 0) return;
    // Dropping the count before the usability check keeps it in step when the control is disabled
    // mid-press. With two fingers down, the first up sees 2 and stops; the second sees 1 and acts.
    const uint8_t before = pointerDownCurrentlyActiveCount--;
    if (before != 1) return; // only the last release of overlapping presses acts
    if (!ControllerUsable()) return;
    if (isPlayScaleEffect) {
        if (scaleTween.IsActive()) scaleTween.Complete();
        if (engine::Transform* scaled = Scaled())
            scaleTween =
                engine::DOScale(*scaled, defaultSize, duration).SetUpdate(engine::TweenUpdate::Unscaled);
        if (jumpImg) jumpImg->sprite = normalColorEffect;
    }
    if (!isPreventSpamClick) return;
    StartPerButtonCooldown();
    const float now = engine::Time::unscaledTime();
    // A refused release leaves the timestamp alone: after one accepted at 10.0 s, one at 10.2 s is
    // refused and one at 10.4 s is accepted.
    if (now <= s_lastTimeStampTriggerAction + PREVENT_MULTIPLE_BUTTON_CLICK_COOLDOWN)
        RefuseForOneFrame();
    else
        s_lastTimeStampTriggerAction = now;
}

// The caller must have checked ControllerUsable, since the controller is dereferenced here.
// Without a target image this cooldown is skipped, but the shared one still applies.
void ButtonHandle::StartPerButtonCooldown() {
    engine::Ref<engine::ui::Graphic> image = selectableController->targetGraphic;
    if (!image) return;
    image->raycastTarget = false;
    // Not bound to this handle: the image must take hits again even if the handle goes first.
    engine::World::RunAs(nullptr, [&] { RestoreHitsAfter(image, spamCooldownInMs).Forget(); });
}

void ButtonHandle::RefuseForOneFrame() {
    engine::Ref<engine::ui::Selectable> control = selectableController;
    control->SetInteractable(false);
    engine::World::RunAs(nullptr, [&] { InteractableNextFrame(control).Forget(); });
}

void ButtonHandle::Reflect() {
    engine::RegisterType<ButtonHandle>("ButtonHandle", [](engine::TypeBuilder<ButtonHandle>& t) {
        t.Base<engine::Behaviour>();
        t.Field("selectableController", &ButtonHandle::selectableController);
        t.Field("isPlayScaleEffect", &ButtonHandle::isPlayScaleEffect);
        t.Field("scaleEnd", &ButtonHandle::scaleEnd);
        t.Field("duration", &ButtonHandle::duration);
        t.Field("isPreventSpamClick", &ButtonHandle::isPreventSpamClick);
        t.Field("spamCooldownInMs", &ButtonHandle::spamCooldownInMs);
        t.Field("touchColorEffect", &ButtonHandle::touchColorEffect);
        t.Field("jumpImg", &ButtonHandle::jumpImg);
        t.Field("useCustomTransform", &ButtonHandle::useCustomTransform);
        t.Field("customTransform", &ButtonHandle::customTransform);
    });
}

namespace {
const bool registered = (ButtonHandle::Reflect(), true);
} // namespace

} // namespace TesmarGames::Core::UINavigator

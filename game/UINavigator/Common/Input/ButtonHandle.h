#pragma once
// Press feedback for a button (it shrinks while held and may swap a sprite) and protection against
// repeated clicks. Per button: for spamCooldownInMs after a release its image takes no pointer
// hits, so presses go to whatever lies beneath. Across buttons: a release within 0.3 s of the last
// accepted one, on this or any other button, leaves its control non-interactable for one frame,
// which refuses the click the toolkit would send after the pointer-up in the same pass.
// Overlapping presses (two fingers) act once: the first down, the last up. Sits on the button's
// own object, next to the control it guards. Times are real time, as for the rest of the UI: on
// game time a paused game (time scale 0) would leave a button dead after its first click.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

#include <cstdint>

namespace TesmarGames::Core::UINavigator {

class ButtonHandle : public engine::Behaviour,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler {
public:
    static constexpr float PREVENT_MULTIPLE_BUTTON_CLICK_COOLDOWN = 0.3f;

    engine::Ref<engine::ui::Selectable> selectableController;
    bool isPlayScaleEffect = false;
    engine::Vector3 scaleEnd{0.9f, 0.9f, 0.9f};
    float duration = 0.2f;
    bool isPreventSpamClick = true;
    int spamCooldownInMs = 400;
    engine::SpriteHandle touchColorEffect;
    engine::Ref<engine::ui::Image> jumpImg;
    bool useCustomTransform = false;
    engine::Ref<engine::Transform> customTransform;

    // Real time of the last accepted protected release, shared by every button for the run.
    inline static float s_lastTimeStampTriggerAction = 0;

    void Awake() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;

    int PressesHeld() const { return pointerDownCurrentlyActiveCount; }

    static void Reflect();

private:
    engine::Transform* Scaled() const;
    bool ControllerUsable() const;
    void StartPerButtonCooldown();
    void RefuseForOneFrame();

    engine::Tween scaleTween;
    engine::Vector3 defaultSize{1, 1, 1};
    uint8_t pointerDownCurrentlyActiveCount = 0;
    engine::SpriteHandle normalColorEffect;
};

} // namespace TesmarGames::Core::UINavigator

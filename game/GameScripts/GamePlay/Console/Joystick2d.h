#pragma once
// A one-axis on-screen stick: dragging moves its knob along the stick's own x axis between two limit
// marks; `Direction` is the knob's offset from the centre. A vertical stick is a horizontal one turned
// on the screen, so both kinds of drag move the knob along x. With `isResetPosition` the released
// knob glides back to the centre each physics step. Each finger is its own pointer, so a stick and a
// button can be held at once.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

class Joystick2d : public engine::Behaviour,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler,
                   public engine::ui::IDragHandler {
public:
    engine::Ref<engine::ui::RectTransform> tfLimitL;
    engine::Ref<engine::ui::RectTransform> tfLimitR;
    engine::Ref<engine::ui::RectTransform> handle;
    bool isResetPosition = false;
    bool isVertical = false;
    bool isHorizontal = false;

    // How strongly the released knob is pulled back per second of physics time.
    static constexpr float RETURN_RATE = 9.0f;

    // The knob's anchored x; 0 without a knob.
    float Direction() const;
    bool IsDrag() const { return isDrag; }

    void OnHandleReturn();

    void Start() override;
    void FixedUpdate() override { OnHandleReturn(); }
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;

private:
    void MoveBy(float d);

    bool isDrag = false;
};

#pragma once
// The drag area of the radar panel: pressing it holds the radar pointer (which then stops
// drifting), dragging moves the pointer in world space inside a rectangle, at z = 0. The SAM-2
// launchers aim at the pointer and place their guide points where it is.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventHandlers.h"

class Sam2DragControl : public engine::Behaviour,
                        public engine::ui::IDragHandler,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IPointerUpHandler {
public:
    // The drag area of the running scene: the first one claims it, a later one only once it is gone.
    static engine::Ref<Sam2DragControl> instance;

    // The radar pointer; its object carries a RocketGuildPoint with isMainPoint set.
    engine::Ref<engine::Transform> pointer_Radar;
    float xleft_limit = 0;   // smallest world x of the pointer, and where drifting stops
    float xright_limit = 0;  // largest world x
    float ytop_limit = 0;    // largest world y
    float ybottom_limit = 0; // smallest world y
    float speed = 0;         // world units per screen pixel of pointer movement

    void Awake() override;

    void OnDrag(engine::ui::PointerEventData& eventData) override;
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;

private:
    void SetHeld(bool held);
};

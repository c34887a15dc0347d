#pragma once
// Drag over its UI object to move a free camera object against the drag, scaled by frame time.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

class Perspective : public engine::Behaviour, public engine::ui::IDragHandler {
public:
    float speed = 0;
    engine::Ref<engine::GameObject> cam; // the object moved

    void OnDrag(engine::ui::PointerEventData& eventData) override;
};

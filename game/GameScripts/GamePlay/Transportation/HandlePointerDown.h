#pragma once
// A hold button: announces the press and the release of the pointer on its control.
#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

class HandlePointerDown : public engine::Behaviour,
                          public engine::ui::IPointerDownHandler,
                          public engine::ui::IPointerUpHandler {
public:
    engine::ui::UIEvent<> onPointerDown;
    engine::ui::UIEvent<> onPointerUp;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
};

#pragma once
// Button: a selectable that announces a click (onClick) when pressed and released on it while
// interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
    // Clicks it from code (scripts, keys): nothing when not interactable.
    void Press();
};

} // namespace engine::ui

#pragma once
// Selectable: the common part of the controls. It is interactable when its own flag is set, it is
// active and enabled, and no canvas group above it says otherwise; it shows its state (normal,
// highlighted under the pointer, pressed, disabled) by tinting its target graphic, fading in real
// time so menus work while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"

namespace engine::ui {

class Graphic;

enum class Transition { None = 0, ColorTint = 1 };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f; // seconds of real time
};

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Tinted by the transition; the object's own Graphic when left empty.
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactableFlag; }
    void SetInteractable(bool value);
    // Own flag, active and enabled, and the canvas groups above allow it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointersInside > 0; }
    bool isPointerDown() const { return pointersDown > 0; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    // Applies the tint of the current state (the UI slot calls it every frame).
    void UpdateVisualState(bool instant = false);

protected:
    void InternalAwake() override;
    void InternalOnEnable() override;
    void InternalOnDisable() override;

private:
    bool interactableFlag = true;
    int pointersInside = 0;
    int pointersDown = 0;
    SelectionState shown = SelectionState::Normal;
    bool shownOnce = false;
};

} // namespace engine::ui

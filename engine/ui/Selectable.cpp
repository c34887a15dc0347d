/*
 * Turns pointer events, the interactable flag and the canvas groups into one visual state, and
 * fades the target graphic to that state's colour. The pointer handlers adjust two counters and
 * then call UpdateVisualState, which derives the state afresh through currentSelectionState and
 * remembers what it last showed. Enabling registers with the UI system and tints at once;
 * disabling clears the counters, unregisters and puts the normal colour back.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
const bool registered = [] {
    RegisterStruct<ColorBlock>("ColorBlock", [](StructBuilder<ColorBlock>& s) {
        s.Field("normalColor", &ColorBlock::normalColor);
        s.Field("highlightedColor", &ColorBlock::highlightedColor);
        s.Field("pressedColor", &ColorBlock::pressedColor);
        s.Field("disabledColor", &ColorBlock::disabledColor);
        s.Field("colorMultiplier", &ColorBlock::colorMultiplier);
        s.Field("fadeDuration", &ColorBlock::fadeDuration);
    });
    RegisterType<Selectable>("Selectable", [](TypeBuilder<Selectable>& t) {
        t.Base<Behaviour>();
        t.Property<bool>("interactable", &Selectable::interactable, &Selectable::SetInteractable);
        t.Field("transition", &Selectable::transition);
        t.Field("colors", &Selectable::colors);
        t.Field("targetGraphic", &Selectable::targetGraphic);
    });
    return true;
}();

// Scales alpha along with the colour: the default disabled alpha of 0.5 with a multiplier of 2
// comes out as 1.
Color Times(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a * k};
}
} // namespace

void Selectable::SetInteractable(bool value) {
    if (interactableFlag == value) return;
    interactableFlag = value;
    // Without an owner, or while inactive, the flag is just stored; enabling the control shows it
    // later.
    if (owner && isActiveAndEnabled()) UpdateVisualState();
}

bool Selectable::IsInteractable() const {
    if (!interactableFlag || !owner || !isActiveAndEnabled()) return false;
    return GroupStateOf(gameObject()).interactable;
}

SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Pressed needs a pointer held and one inside: dragging off with the button down shows Normal,
    // and coming back shows Pressed again.
    if (pointersDown > 0 && pointersInside > 0) return SelectionState::Pressed;
    if (pointersInside > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState(bool instant) {
    SelectionState s = currentSelectionState();
    // An unchanged state ends here so that a running fade is not started again. New values in
    // colors therefore show at the next state change or instant call.
    if (shownOnce && s == shown && !instant) return;
    shown = s;
    shownOnce = true;
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (s) {
    case SelectionState::Normal:
        c = colors.normalColor;
        break;
    case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
    case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    }
    g->CrossFadeColor(Times(c, colors.colorMultiplier), instant ? 0 : colors.fadeDuration);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    ++pointersDown;
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // A release may arrive after disabling has zeroed the count; going below zero would make the
    // next press count as none.
    if (pointersDown > 0) --pointersDown;
    UpdateVisualState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++pointersInside;
    UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    if (pointersInside > 0) --pointersInside;
    UpdateVisualState();
}

void Selectable::InternalAwake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::InternalOnEnable() {
    UISystem::Get().Add(*this);
    shownOnce = false;
    UpdateVisualState(true);
}

void Selectable::InternalOnDisable() {
    // Counts left over here would bring the control back highlighted or pressed when it is enabled
    // again.
    pointersDown = 0;
    pointersInside = 0;
    if (World* w = World::Current())
        if (auto* ui = w->FindModule<UISystem>()) ui->Remove(*this);
    // A disabled control shows its normal colours, like one never touched.
    if (Graphic* g = targetGraphic.Get())
        g->CrossFadeColor(Times(colors.normalColor, colors.colorMultiplier), 0);
}

} // namespace engine::ui

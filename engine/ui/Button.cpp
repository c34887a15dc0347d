/*
 * Turns a left click, or a call to Press from code, into onClick; both take the same path, so the
 * interactable check sits in Press alone.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

namespace {
const bool registered = RegisterType<Button>("Button", [](TypeBuilder<Button>& t) {
    t.Base<Selectable>();
    t.Field("onClick", &Button::onClick);
    t.Method("Press", &Button::Press);
});
} // namespace

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

} // namespace engine::ui

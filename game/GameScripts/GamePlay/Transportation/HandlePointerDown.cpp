/*
 * Passes the UI system's pointer-down and pointer-up callbacks on as two events without keeping
 * any state, so a listener such as the truck has to remember for itself that a control is held.
 */
#include "GameScripts/GamePlay/Transportation/HandlePointerDown.h"

#include "engine/core/Reflection.h"

void HandlePointerDown::OnPointerDown(engine::ui::PointerEventData&) {
    onPointerDown.Invoke();
}

void HandlePointerDown::OnPointerUp(engine::ui::PointerEventData&) {
    onPointerUp.Invoke();
}

namespace {
const bool registered = engine::RegisterType<HandlePointerDown>(
    "HandlePointerDown", [](engine::TypeBuilder<HandlePointerDown>& t) {
        t.Base<engine::Behaviour>();
        t.Field("onPointerDown", &HandlePointerDown::onPointerDown);
        t.Field("onPointerUp", &HandlePointerDown::onPointerUp);
    });
} // namespace

/*
 * Each frame Update compares a fresh hit test with the remembered `inside` flag and swaps the
 * pointer only when the two differ, so SetCursor is not called every frame.
 */
#include "GameScripts/UI_Effect/ChangeCursor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"

namespace {

const bool registered =
    engine::RegisterType<ChangeCursor>("ChangeCursor", [](engine::TypeBuilder<ChangeCursor>& t) {
        t.Base<engine::Behaviour>();
        t.Field("cursorTexture", &ChangeCursor::cursorTexture);
        t.Field("cursorMode", &ChangeCursor::cursorMode);
        t.Field("hotSpot", &ChangeCursor::hotSpot);
    });

} // namespace

void ChangeCursor::Update() {
    bool over = false;
    const engine::Collider2D* collider = GetComponent<engine::Collider2D>();
    // With no collider or no main camera `over` stays false, so a pointer set earlier is put back.
    if (const engine::Camera* camera = engine::Camera::main(); collider && camera) {
        const engine::Vector3 world = camera->ScreenToWorldPoint(engine::Input::mousePosition());
        over = collider->OverlapPoint({world.x, world.y});
    }
    if (over && !inside) OnMouseEnter();
    if (!over && inside) OnMouseExit();
}

// Update stops running once disabled, so the arrow is restored here; clearing `inside` lets a
// later enable count as a new entry.
void ChangeCursor::OnDisable() {
    if (inside) OnMouseExit();
}

void ChangeCursor::OnMouseEnter() {
    inside = true;
    engine::Cursor::SetCursor(cursorTexture, hotSpot, cursorMode);
}

void ChangeCursor::OnMouseExit() {
    inside = false;
    engine::Cursor::SetCursor({}, {0, 0}, cursorMode);
}

#pragma once
// Shows its own mouse pointer while the pointer is over the object's 2D collider and the arrow
// again when it leaves (or when the object goes away under it). The pointer is tested once a frame
// against the main camera's view. Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Cursor.h"
#include "engine/render/Sprite.h"

class ChangeCursor : public engine::Behaviour {
public:
    engine::SpriteHandle cursorTexture;
    engine::CursorMode cursorMode = engine::CursorMode::Auto;
    engine::Vector2 hotSpot{0, 0};

    void Update() override;
    void OnDisable() override;

    bool IsPointerOver() const { return inside; }

private:
    void OnMouseEnter();
    void OnMouseExit();
    bool inside = false;
};

/*
 * Registers ClickMarker and its colour field during static initialisation, then counts clicks from
 * Update. The hit test runs once at the press and again at the release, so dragging onto or off
 * the sprite counts nothing.
 */
#include "app/ClickMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace app {

namespace {
const bool registered =
    engine::RegisterType<ClickMarker>("ClickMarker", [](engine::TypeBuilder<ClickMarker>& t) {
        t.Base<engine::Behaviour>();
        t.Field("clickedColor", &ClickMarker::clickedColor);
    });
} // namespace

// Compares in world space and drops z, so depth plays no part. Without a main camera or a sprite
// the answer is false.
bool ClickMarker::OverSprite() const {
    engine::Camera* cam = engine::Camera::main();
    auto* sprite = GetComponent<engine::SpriteRenderer>();
    if (!cam || !sprite) return false;
    engine::Vector3 world = cam->ScreenToWorldPoint(engine::Input::mousePosition());
    return sprite->bounds().Contains({world.x, world.y});
}

void ClickMarker::Update() {
    using engine::Input;
    // Press is handled before release, so both arriving in one frame still count.
    if (Input::GetMouseButtonDown(0)) pressed = OverSprite();
    if (Input::GetMouseButtonUp(0)) {
        if (pressed && OverSprite()) {
            ++clicks;
            if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color = clickedColor;
            engine::Log::Info("ClickMarker: clicked " + gameObject().Path() + " (" + std::to_string(clicks) +
                              ")");
        }
        pressed = false;
    }
}

} // namespace app

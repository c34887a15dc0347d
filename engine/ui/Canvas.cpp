/*
 * Keeps the scale, camera and registration of a canvas. Enabling enters it in the world's UISystem
 * and disabling takes it out; ForceUpdateCanvases runs the layout of that same module. Point
 * conversions return overlay coordinates unchanged and otherwise go through a camera.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
const bool registered = RegisterType<Canvas>("Canvas", [](TypeBuilder<Canvas>& t) {
    t.Base<Behaviour>();
    t.Field("renderMode", &Canvas::renderMode);
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("worldCamera", &Canvas::worldCamera);
    t.Property<float>("scaleFactor", &Canvas::ownScaleFactor, &Canvas::SetScaleFactor);
});
} // namespace

void Canvas::SetScaleFactor(float value) {
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(value > 0)) {
        Log::Warning("Canvas.scaleFactor must be above 0; kept " + std::to_string(ownScale));
        return;
    }
    ownScale = value;
}

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject().parent();
    return !p || !p->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Keeps overwriting root on the way up: with canvases A over B over C, C gets A. With none
    // above, a canvas gets itself.
    for (GameObject* g = gameObject().parent(); g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) root = c;
    return root;
}

RectTransform* Canvas::rectTransform() const {
    return GetComponent<RectTransform>();
}

Camera* Canvas::EffectiveCamera() const {
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::main();
}

std::optional<Vector3> Canvas::ScreenToWorld(Vector2 screen) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return Vector3{screen.x, screen.y, 0};
    Camera* cam = EffectiveCamera();
    if (!cam) return std::nullopt;
    Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    // Only x and y come from the camera; z is the canvas' own depth.
    return Vector3{w.x, w.y, transform().position().z};
}

std::optional<Vector2> Canvas::WorldToScreen(Vector3 world) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) return Vector2{world.x, world.y};
    Camera* cam = EffectiveCamera();
    if (!cam) return std::nullopt;
    Vector3 s = cam->WorldToScreenPoint(world);
    return Vector2{s.x, s.y};
}

void Canvas::ForceUpdateCanvases() {
    UISystem::Get().Layout();
}

void Canvas::InternalOnEnable() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    UISystem& ui = UISystem::Get();
    // Every enabling draws a new number, so switching a canvas off and on changes its place among
    // equal sorting orders.
    enableOrder = ui.NextEnableOrder();
    ui.Add(*this);
}

void Canvas::InternalOnDisable() {
    // Looks the module up instead of creating it, since the world or its UISystem may be gone by
    // now.
    if (World* w = World::Current())
        if (auto* ui = w->FindModule<UISystem>()) ui->Remove(*this);
}

} // namespace engine::ui

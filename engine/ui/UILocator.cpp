/*
 * Turns a UI object, or a path to one, into a screen rectangle or its centre. The path versions
 * look the object up and hand over to the object versions, and a failure at any step comes back as
 * nullopt. Measuring runs a layout pass first, so it moves canvases as a side effect.
 */
#include "engine/ui/UILocator.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ScreenLocator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <limits>

namespace engine::ui {

namespace {
constexpr int LOCATOR_PRIORITY = 100; // ahead of the camera fallback
}

std::optional<Rect> ScreenRectOf(const GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt || !go.activeInHierarchy()) return std::nullopt;
    Canvas* canvas = go.GetComponentInParent<Canvas>();
    if (!canvas || !canvas->isActiveAndEnabled()) return std::nullopt;
    Canvas* root = canvas->rootCanvas();
    // Brings sizes and positions up to date before the corners are read; a world without the UI
    // module is measured as it stands.
    if (World* w = World::Current())
        if (auto* ui = w->FindModule<UISystem>()) ui->Layout();
    // Starting from an inverted infinite box, the first corner sets both ends, and rotated rects
    // still get an upright box.
    float inf = std::numeric_limits<float>::infinity();
    Vector2 mn{inf, inf}, mx{-inf, -inf};
    for (const Vector3& corner : rt->GetWorldCorners()) {
        auto s = root->WorldToScreen(corner);
        if (!s) return std::nullopt;
        mn = {std::min(mn.x, s->x), std::min(mn.y, s->y)};
        mx = {std::max(mx.x, s->x), std::max(mx.y, s->y)};
    }
    return Rect::MinMax(mn, mx);
}

std::optional<Vector2> ScreenCenterOf(const GameObject& go) {
    auto r = ScreenRectOf(go);
    if (!r) return std::nullopt;
    return r->center();
}

std::optional<Rect> ScreenRectOf(std::string_view path) {
    World* w = World::Current();
    GameObject* go = w ? w->Find(path) : nullptr;
    if (!go) return std::nullopt;
    return ScreenRectOf(*go);
}

std::optional<Vector2> ScreenCenterOf(std::string_view path) {
    auto r = ScreenRectOf(path);
    if (!r) return std::nullopt;
    return r->center();
}

void RegisterUILocator() {
    // The static initialiser runs once, so repeated calls, one per UI system created, add no
    // second locator.
    static const bool done = [] {
        ScreenLocator::Register(LOCATOR_PRIORITY, [](GameObject& go) { return ScreenCenterOf(go); });
        return true;
    }();
    (void)done;
}

} // namespace engine::ui

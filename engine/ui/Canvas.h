#pragma once
// Canvas: the root of a UI tree. A screen-space overlay canvas fills the screen, its units scaled
// by its CanvasScaler (or its own scale factor) and draws over everything the cameras drew,
// canvases of higher sortingOrder on top (equal orders: the later enabled on top). A world-space
// canvas is a rect placed in the scene like any object (labels over units) and drawn through its
// camera before the overlays. Inside a canvas, draw order is hierarchy order: later siblings and
// children draw over earlier ones. A canvas below another canvas is part of that one.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <optional>

namespace engine {
class Camera;
}

namespace engine::ui {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 1 };

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // World space: the camera that shows the canvas (empty: the main camera).
    Ref<Camera> worldCamera;

    // Canvas units to screen pixels (overlay canvases; world space canvases use their transform).
    float scaleFactor() const { return scale; }
    // The scale used when the canvas has no enabled CanvasScaler.
    void SetScaleFactor(float value);
    float ownScaleFactor() const { return ownScale; }

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    RectTransform* rectTransform() const;

    // Screen pixels <-> world points of this canvas (identity for overlays); nullopt without a camera.
    std::optional<Vector3> ScreenToWorld(Vector2 screen) const;
    std::optional<Vector2> WorldToScreen(Vector3 world) const;
    Camera* EffectiveCamera() const;

    // Places every canvas now (normally done once a frame in the UI slot).
    static void ForceUpdateCanvases();

    uint64_t EnableOrder() const { return enableOrder; }
    // Set by the layout pass.
    void SetEffectiveScale(float s) { scale = s; }

protected:
    void InternalOnEnable() override;
    void InternalOnDisable() override;

private:
    float scale = 1;
    float ownScale = 1;
    uint64_t enableOrder = 0;
};

} // namespace engine::ui

/*
 * Each frame one gesture moves the main camera: two touches zoom, otherwise a held button that was
 * not pressed on the UI pans. The scroll wheel is applied after either, and both kinds of zoom go
 * through the same clamped step.
 */
#include "GameScripts/GamePlay/Camera/PanZoom.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"

#include <algorithm>

void PanZoom::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    if (engine::Input::GetMouseButtonDown(0)) {
        touchStart = cam->ScreenToWorldPoint(engine::Input::mousePosition());
        pressOnUI = engine::ui::EventSystem::Get().IsPointerOverUI(engine::ui::MOUSE_LEFT);
    }
    if (engine::Input::touchCount() == 2) {
        engine::Touch first = engine::Input::GetTouch(0);
        engine::Touch second = engine::Input::GetTouch(1);
        engine::Vector2 firstBefore = first.position - first.deltaPosition;
        engine::Vector2 secondBefore = second.position - second.deltaPosition;
        float before = (firstBefore - secondBefore).Magnitude();
        float now = (first.position - second.position).Magnitude();
        // Spreading the fingers gives a positive increment and so a smaller view: from 200 to 260
        // pixels apart, the orthographic size drops by 0.6.
        zoom((now - before) * 0.01f);
    } else if (engine::Input::GetMouseButton(0) && !pressOnUI) {
        // The grabbed point stays fixed for the whole drag and the camera absorbs the difference:
        // grabbed at x = 3 with the pointer now over x = 5, the camera moves by -2, which puts 3
        // back under the pointer.
        engine::Vector3 direction = touchStart - cam->ScreenToWorldPoint(engine::Input::mousePosition());
        cam->transform().SetPosition(cam->transform().position() + direction);
    }
    zoom(engine::Input::GetAxis("Mouse ScrollWheel"));
}

void PanZoom::zoom(float increment) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Upper limit first so that a misconfigured pair (min above max) still yields a positive size.
    cam->orthographicSize = std::max(std::min(cam->orthographicSize - increment, zoomOutMax), zoomOutMin);
}

namespace {
const bool registered = engine::RegisterType<PanZoom>("PanZoom", [](engine::TypeBuilder<PanZoom>& t) {
    t.Base<engine::Behaviour>();
    t.Field("zoomOutMin", &PanZoom::zoomOutMin);
    t.Field("zoomOutMax", &PanZoom::zoomOutMax);
});
} // namespace

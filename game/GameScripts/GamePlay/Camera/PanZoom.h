#pragma once
// Drag to pan and pinch or scroll-wheel to zoom the main orthographic camera. Each frame; the point
// grabbed at the press stays under the pointer while the button is held. A press that lands on the
// UI (a stick, a fire button) is the control's, not the camera's: it does not pan.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PanZoom : public engine::Behaviour {
public:
    float zoomOutMin = 1; // smallest orthographic size
    float zoomOutMax = 8; // largest orthographic size

    void Update() override;

private:
    engine::Vector3 touchStart; // world point under the pointer when the press began
    bool pressOnUI = false;     // the press began over a UI raycast target
    // Shrinks the orthographic size by `increment`, within the limits.
    void zoom(float increment);
};

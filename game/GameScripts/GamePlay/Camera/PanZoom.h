#pragma once
// Drag to pan and pinch or scroll-wheel to zoom the main orthographic camera. Each frame; the point
// grabbed at the press stays under the pointer while the button is held.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PanZoom : public engine::Behaviour {
public:
    float zoomOutMin = 1; // smallest orthographic size
    float zoomOutMax = 8; // largest orthographic size

    void Update() override;

private:
    engine::Vector3 touchStart; // world point under the pointer when the press began
    // Shrinks the orthographic size by `increment`, within the limits.
    void zoom(float increment);
};

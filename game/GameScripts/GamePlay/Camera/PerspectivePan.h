#pragma once
// Drag to pan a camera over a plane of constant z: the point of that plane grabbed at the press
// stays under the pointer while the button is held. Our cameras are orthographic, so their rays
// all run along +z and the grabbed point is the pointer's world x, y on that plane.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

class PerspectivePan : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> cam;
    float groundZ = 0; // z of the plane that is dragged

    void Update() override;

private:
    engine::Vector3 touchStart;
    // Where the ray from `cam` through the pointer meets the plane z = `z`; the ray's origin when the
    // ray runs parallel to the plane.
    engine::Vector3 GetWorldPosition(float z) const;
};

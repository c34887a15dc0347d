/*
 * Pans by comparing two points on the same plane: the one stored at the press and the one now
 * under the pointer. Both come from GetWorldPosition, and moving the camera by their difference
 * makes them coincide again.
 */
#include "GameScripts/GamePlay/Camera/PerspectivePan.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

void PerspectivePan::Update() {
    if (!cam) return;
    if (engine::Input::GetMouseButtonDown(0)) touchStart = GetWorldPosition(groundZ);
    if (engine::Input::GetMouseButton(0)) {
        engine::Vector3 direction = touchStart - GetWorldPosition(groundZ);
        engine::Transform& t = cam->transform();
        t.SetPosition(t.position() + direction);
    }
}

engine::Vector3 PerspectivePan::GetWorldPosition(float z) const {
    engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
    // The plane through (0, 0, z) with normal (0, 0, 1).
    float along = ray.direction.z;
    // A ray from z = -10 with direction z 1 reaches plane 0 at distance 10. The parallel case is
    // taken out first because it would divide by about zero.
    float distance = engine::Mathf::Approximately(along, 0) ? 0 : (z - ray.origin.z) / along;
    return ray.GetPoint(distance);
}

namespace {
const bool registered =
    engine::RegisterType<PerspectivePan>("PerspectivePan", [](engine::TypeBuilder<PerspectivePan>& t) {
        t.Base<engine::Behaviour>();
        t.Field("cam", &PerspectivePan::cam);
        t.Field("groundZ", &PerspectivePan::groundZ);
    });
} // namespace

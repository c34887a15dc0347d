/*
 * Moves the rig in the physics step and turns it in the frame update, each behind its own flag and
 * both reading the same `follower`. The camera itself is never moved in world space here: LookFB
 * sets only its local position, so it inherits the rig's movement and rotation.
 */
#include "GameScripts/GamePlay/Camera/CameraTracking.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

engine::Ref<CameraTracking> CameraTracking::instance;

void CameraTracking::Awake() {
    // A later rig still tracks its own follower; only the shared reference stays with the first.
    if (!instance) instance = this;
}

void CameraTracking::FixedUpdate() {
    if (!follower) return;
    if (isTrackingPosition) OnCameraFollowPosition();
    // Outside the position flag, so the look stick works even when the rig does not follow.
    LookFB();
}

void CameraTracking::Update() {
    if (follower && isTrackingRotation) OnCameraFollowRotation();
}

void CameraTracking::OnCameraFollowPosition() {
    engine::GameObject* target = follower.Get();
    if (!target) return;
    engine::Vector3 goal = target->transform().position() + offset;
    engine::Vector3 position = transform().position();
    // Limited to 1, at which the rig lands exactly on the goal instead of passing it.
    float t = engine::Mathf::Clamp01(smoothFactorSpeed * engine::Time::fixedDeltaTime());
    transform().SetPosition(position + (goal - position) * t);
}

void CameraTracking::OnCameraFollowRotation() {
    engine::GameObject* target = follower.Get();
    if (!target) return;
    // The fixed step here too, although this runs per frame: the turn rate is tuned against it.
    float t = engine::Mathf::Clamp01(smoothFactorRotation * engine::Time::fixedDeltaTime());
    float from = transform().rotation();
    // DeltaAngle takes the short way round: from 350 to 10 it is +20, not -340, so t = 0.1 turns
    // the rig to 352.
    transform().SetRotation(from + engine::Mathf::DeltaAngle(from, target->transform().rotation()) * t);
}

void CameraTracking::LookFB() {
    engine::Transform* cam = camera.Get();
    Joystick2d* stick = jstLookFB.Get();
    if (!cam || !stick) return;
    // Written as an absolute local position, so a centred stick brings the camera back to the
    // rig's axis.
    cam->SetLocalPosition({0, stick->Direction() * 0.5f, -10});
}

namespace {
const bool registered =
    engine::RegisterType<CameraTracking>("CameraTracking", [](engine::TypeBuilder<CameraTracking>& t) {
        t.Base<engine::Behaviour>();
        t.Field("follower", &CameraTracking::follower);
        t.Field("camera", &CameraTracking::camera);
        t.Field("jstLookFB", &CameraTracking::jstLookFB);
        t.Field("offset", &CameraTracking::offset);
        t.Field("smoothFactorSpeed", &CameraTracking::smoothFactorSpeed);
        t.Field("smoothFactorRotation", &CameraTracking::smoothFactorRotation);
        t.Field("isTrackingRotation", &CameraTracking::isTrackingRotation);
        t.Field("isTrackingPosition", &CameraTracking::isTrackingPosition);
    });
} // namespace

/*
 * Eases the camera towards `follower` in the physics step and clamps its position in the frame
 * update. The two SetFollower calls only store the target; the movement comes from later
 * FixedUpdate calls, and only if the setting or followAnyway allows it. Because the limits are
 * applied separately, a following step may pass them until the next Update pulls the camera back.
 */
#include "GameScripts/GamePlay/Camera/CameraFollow.h"

#include "GameScripts/GameManager/PPKey.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"

#include <algorithm>

engine::Ref<CameraFollow> CameraFollow::instance;

namespace {
// Below the lower limit takes the lower one, else above the upper takes the upper one, so inverted
// limits still give one of the two rather than an undefined clamp.
float ClampLimit(float v, float lower, float upper) {
    // With inverted limits 5 and 2, a value of 3 gives 5 and a value of 6 gives 2.
    if (v < lower) return lower;
    if (v > upper) return upper;
    return v;
}
} // namespace

void CameraFollow::Awake() {
    instance = this;
}

void CameraFollow::FixedUpdate() {
    if (!follower) return;
    // Read again on each step that has a follower, so a changed setting needs no restart of the
    // camera.
    if (engine::PlayerPrefs::GetInt(PPKey::SystemSetting::Follow_Weapon) == 1 || followAnyway)
        OnCameraFollow();
}

void CameraFollow::Update() {
    if (isLimit) OnLimitCamView(yb, yt, xl, xr);
}

void CameraFollow::OnCameraFollow() {
    engine::GameObject* target = follower.Get();
    if (!target) return;
    engine::Vector3 goal = target->transform().position() + offset;
    engine::Vector3 position = transform().position();
    // A smoothFactor of 5 and a step of 0.02 s give 0.1, so a gap of 10 units shrinks to 9, then
    // 8.1. The clamp keeps a large factor from overshooting the goal.
    float t = engine::Mathf::Clamp01(smoothFactor * engine::Time::fixedDeltaTime());
    transform().SetPosition(position + (goal - position) * t);
}

void CameraFollow::SetFollowerInstant(engine::GameObject* target) {
    follower = target;
    // The timer belongs to the camera, not to whichever button called: it must outlive the caller.
    engine::World::RunAs(this, [&] { TimeDownFollower().Forget(); });
}

void CameraFollow::SetFollowerLongTerm(engine::GameObject* target) {
    // Unlike SetFollowerInstant, this starts no timer.
    follower = target;
}

engine::Task<void> CameraFollow::TimeDownFollower() {
    co_await engine::Delay(0.5f);
    follower.Reset();
}

void CameraFollow::OnLimitCamView(float yBottom, float yUp, float xLeft, float xRight) {
    engine::Vector3 p = transform().position();
    // The fixed z replaces the one the following step took from the target and offset.
    transform().SetPosition({ClampLimit(p.x, xLeft, xRight), ClampLimit(p.y, yBottom, yUp), -10});
}

void CameraFollow::OnChangeCameraZoom() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !backGround) return;
    // The scale grows in step with the view: an orthographic size of 10 gives 1.7.
    float s = cam->orthographicSize * 0.17f;
    backGround->SetLocalScale({s, s, 1});
}

namespace {
const bool registered =
    engine::RegisterType<CameraFollow>("CameraFollow", [](engine::TypeBuilder<CameraFollow>& t) {
        t.Base<engine::Behaviour>();
        t.Field("follower", &CameraFollow::follower);
        t.Field("offset", &CameraFollow::offset);
        t.Field("smoothFactor", &CameraFollow::smoothFactor);
        t.Field("backGround", &CameraFollow::backGround);
        t.Field("isLimit", &CameraFollow::isLimit);
        t.Field("yb", &CameraFollow::yb);
        t.Field("yt", &CameraFollow::yt);
        t.Field("xl", &CameraFollow::xl);
        t.Field("xr", &CameraFollow::xr);
        t.Field("followAnyway", &CameraFollow::followAnyway);
        t.Method("OnCameraFollow", &CameraFollow::OnCameraFollow);
        t.Method("OnChangeCameraZoom", &CameraFollow::OnChangeCameraZoom);
    });
} // namespace

#pragma once
// The battle camera. Each physics step it closes part of the way to the object it follows (only
// while the stored "FollowWeapon" is 1, or always with `followAnyway`); each frame it keeps itself
// inside a rectangle and at z = -10. The weapon buttons make it glide to a weapon for half a second.
// Frame-loop only; the last follower created is the live one.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Task.h"

class CameraFollow : public engine::Behaviour {
public:
    // The live follower: every new one replaces it at creation.
    static engine::Ref<CameraFollow> instance;

    engine::Ref<engine::GameObject> follower; // empty: nothing to follow
    engine::Vector3 offset;                   // added to the follower's position
    float smoothFactor = 0;                   // fraction of the remaining distance closed per second
    engine::Ref<engine::Transform> backGround;
    bool isLimit = true;
    float yb = 0, yt = 0, xl = 0, xr = 0; // bottom, top, left, right limits of the camera position
    bool followAnyway = false;

    // Follows `target` for 0.5 s of game time, then stops where it is.
    void SetFollowerInstant(engine::GameObject* target);
    // Follows `target` until the follower is changed.
    void SetFollowerLongTerm(engine::GameObject* target);
    // One following step towards the follower's position + offset.
    void OnCameraFollow();

    // Scales the background with the main camera's zoom; nothing calls it but scene data by name.
    void OnChangeCameraZoom();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // Each call clears the follower 0.5 s after it, whatever the follower is by then.
    engine::Task<void> TimeDownFollower();
    void OnLimitCamView(float yb, float yu, float xl, float xr);
};

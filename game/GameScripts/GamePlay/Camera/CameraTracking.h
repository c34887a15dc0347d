#pragma once
// A camera rig that follows an object: each physics step its position closes part of the way to
// the object's (optionally), and each frame its rotation turns part of the way to the object's
// (optionally). The look stick shifts the camera, a child of the rig, along the rig's up axis.
// Nothing happens without a follower. The first rig created is the live one.
#include "GameScripts/GamePlay/Console/Joystick2d.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class CameraTracking : public engine::Behaviour {
public:
    // The first rig created; a later one leaves it unchanged.
    static engine::Ref<CameraTracking> instance;

    engine::Ref<engine::GameObject> follower; // empty: nothing happens
    engine::Ref<engine::Transform> camera;    // the camera object, a child of the rig
    engine::Ref<Joystick2d> jstLookFB;        // the look stick
    engine::Vector3 offset;                   // added to the follower's position
    float smoothFactorSpeed = 0;              // position: fraction of the way per second
    float smoothFactorRotation = 0;           // rotation: fraction of the way per second
    bool isTrackingRotation = false;
    bool isTrackingPosition = false;

    void OnCameraFollowPosition();
    void OnCameraFollowRotation();

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // Half a world unit per unit of stick offset, in front of or behind the rig.
    void LookFB();
};

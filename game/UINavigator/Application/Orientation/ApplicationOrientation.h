#pragma once
// Keeps the screen in whichever landscape orientation the device is held in; any other way of
// holding it (portrait, flat, unknown) leaves the screen as it is. Frame-loop thread only.
#include "engine/core/Component.h"

class ApplicationOrientation : public engine::Behaviour {
public:
    bool horizontalOrientation = true;

    void Update() override;

    // One follow step on the process's device; also the central game state's after-update step.
    static void FollowDevice();
};

#pragma once
// Pins the frame rate of its scene at 60 when the scene starts, whatever the player chose; a later
// choice (a frame-rate toggle) still wins. Frame-loop thread only.
#include "engine/core/Component.h"

class FPSMonitor : public engine::Behaviour {
public:
    static constexpr int FPS = 60;

    void Start() override;
};

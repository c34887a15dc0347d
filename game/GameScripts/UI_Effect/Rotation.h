#pragma once
// Spins its object about the view axis at `speed` degrees per second of game time.
#include "engine/core/Component.h"

class Rotation : public engine::Behaviour {
public:
    float speed = 0;

    void Update() override;
};

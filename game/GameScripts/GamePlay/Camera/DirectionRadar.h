#pragma once
// The compass ring of the radar display: each frame the ring turns against the radar camera's
// heading, and its direction labels (children of the ring) turn back so that they stay upright.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <vector>

class DirectionRadar : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> camRadar;                   // the radar camera whose heading is shown
    std::vector<engine::Ref<engine::Transform>> directionText; // the labels, children of the ring

    void Update() override;
};

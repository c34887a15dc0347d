#pragma once
// The radar pointer or a SAM-2 guide point. Each frame it drifts left along its own x axis until it
// reaches the drag area's left limit. The pointer stays put while the player holds it or while
// radar mode is off; nothing drifts without a drag area.
#include "engine/core/Component.h"

class RocketGuildPoint : public engine::Behaviour {
public:
    float speed = 0;          // drift to the left, world units per second
    bool isMainPoint = false; // the radar pointer itself, not a guide point
    bool isOnDrag = false;    // the player holds the drag area

    void Update() override;
};

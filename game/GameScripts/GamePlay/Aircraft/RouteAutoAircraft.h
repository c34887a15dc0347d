#pragma once
// A trigger zone that only remembers whether a body tagged `AllyTag` is in it (entering or staying
// sets the flag, leaving clears it). Nothing reads the flag.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <string>

class RouteAutoAircraft : public engine::Behaviour {
public:
    bool isTriggerEnter = false;
    std::string AllyTag;

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

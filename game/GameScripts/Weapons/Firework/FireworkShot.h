#pragma once
// A toy: every press of the primary pointer sets off eight fireworks spread along a horizontal band
// at this object's height. What a firework does and how long it lives is its template's business.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

class FireworkShot : public engine::Behaviour {
public:
    float limitxr = 0; // right end of the band, world x
    float limitxl = 0; // left end of the band, world x
    engine::TemplateRef fireWork;

    static constexpr int FIREWORKS_PER_PRESS = 8;

    void Update() override;
};

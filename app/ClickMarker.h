#pragma once
// A checkable mark for scripted runs: when the primary pointer goes down and comes up again over
// this object's sprite (as the main camera shows it), the sprite turns `clickedColor` and the log
// says "ClickMarker: clicked <path> (n)". Tests place it on the object a script clicks.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace app {

class ClickMarker : public engine::Behaviour {
public:
    engine::Color clickedColor{1, 0.8f, 0, 1};
    int clicks = 0;

    void Update() override;

private:
    bool OverSprite() const;
    bool pressed = false;
};

} // namespace app

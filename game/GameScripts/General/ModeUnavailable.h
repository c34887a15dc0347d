#pragma once
// The stand-in of a play scene that is not built yet: it tells the player so and goes back to the
// menu through "Loading", at the press of its button or by itself after `returnAfterSeconds` of
// game time, so that every scene number of the build list opens something.
#include "engine/core/Component.h"

class ModeUnavailable : public engine::Behaviour {
public:
    // 0 or less: only the button goes back.
    float returnAfterSeconds = 4;

    void Start() override;
    // Mode -2 and "Loading": the way every scene change to the menu goes.
    void BackToMenu();

private:
    bool leaving = false;
};

#pragma once
// An on/off switch kept in the preference store under `key` (1 on, 0 off): at the first frame it
// shows and stores the stored state, so a switch never set is off and stored as 0 at once.
// Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <string>

class TsSwitch : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ImgSwitchOn;
    engine::Ref<engine::GameObject> ImgSwitchOff;
    std::string key;
    bool value = false;

    void Start() override;
    // Shows the image of state x (and hides the other), then stores it.
    void OnSwitch(bool x);
    void SetValue(bool x);
};

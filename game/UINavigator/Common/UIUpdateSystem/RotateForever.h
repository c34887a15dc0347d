#pragma once
// Turns its object about the axis into the screen, `speed` degrees per second of frame time
// (a busy spinner), stepped by UIUpdateSystem.
#include "UINavigator/Common/UIUpdateSystem/UIUpdateComp.h"

namespace TesmarGames::Core::UINavigator {

class RotateForever : public UIUpdateComp {
public:
    float speed = 180;

    void OnUpdate() override;
};

} // namespace TesmarGames::Core::UINavigator

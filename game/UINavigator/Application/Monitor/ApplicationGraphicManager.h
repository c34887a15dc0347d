#pragma once
// Sets the loop's target frame rate: at creation to the display's refresh rate (60 when it cannot
// be read), later to the player's stored choice through SetFPS; the last call wins. A window paces
// itself to the target (without vsync when the target is below the display's rate); a headless run
// keeps its fixed step. Frame-loop thread only.
#include "UINavigator/Application/Monitor/FPSEnum.h"
#include "engine/core/Component.h"

namespace TesmarGames::Core::UINavigator {

class ApplicationGraphicManager : public engine::Behaviour {
public:
    FPSEnum fpsEnum = FPSEnum::FPS60;

    static void SetFPS(int fps);

protected:
    void Awake() override;
};

} // namespace TesmarGames::Core::UINavigator

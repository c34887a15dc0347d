#pragma once
// One frame-rate choice of the settings panel: a toggle of a group, standing for one rate. At the
// first frame the toggle of the stored rate (60 when none is stored) is switched on; switching a
// toggle on applies its rate and stores it. A stored rate that no toggle offers leaves the toggles
// as the scene set them. Frame-loop thread only.
#include "UINavigator/Application/Monitor/FPSEnum.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"

class ToggleFPS : public engine::Behaviour {
public:
    TesmarGames::Core::UINavigator::FPSEnum fPSEnum = TesmarGames::Core::UINavigator::FPSEnum::FPS60;
    engine::Ref<engine::ui::Toggle> toggle;

    void Start() override;
    void OnChangeFPS(bool isOn);
};

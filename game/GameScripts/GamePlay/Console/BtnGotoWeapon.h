#pragma once
// A select-weapon button: a press glides the battle camera to its weapon and hands the weapon to the
// weapon manager, which binds the controls to it and hides the weapon's console image.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"

#include <cstdint>

class BtnGotoWeapon : public engine::Behaviour, public engine::ui::IPointerDownHandler {
public:
    engine::Ref<engine::GameObject> objFollow;
    // Index of the weapon's image in WeaponManager::consoleImg.
    std::int32_t serial = 0;

    void OnPressThis();
    void OnPointerDown(engine::ui::PointerEventData& e) override;
};

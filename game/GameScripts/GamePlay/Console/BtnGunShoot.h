#pragma once
// The hold-to-fire button of the DShK: a press sends "OnAttack" to the bound weapon and the release
// "OnStopAttack"; both require a receiver.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventHandlers.h"

class BtnGunShoot : public engine::Behaviour,
                    public engine::ui::IPointerDownHandler,
                    public engine::ui::IPointerUpHandler {
public:
    engine::Ref<engine::GameObject> weapon;

    void SetWeapon(engine::Ref<engine::GameObject> wp) { weapon = wp; }

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
};

#pragma once
// The attack button of one weapon: a press (or the message "OnFireAll") sends "OnAttack" to the
// weapon when the button is ready, then counts the weapon's cool-down down in whole seconds of game
// time. The first pass runs at once, so a cool-down of 5 shows "4".."1" and is ready after 4 s, and
// one of 1 s or less never blocks. Enabling the button, or a new countdown, ends the running one.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tasks/Task.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <optional>

class BtnWeaponAttack : public engine::Behaviour, public engine::ui::IPointerDownHandler {
public:
    engine::Ref<engine::GameObject> weapon;
    engine::Ref<engine::ui::Image> imgCoolDown;
    engine::Ref<engine::ui::Text> txtCoolDown;

    void SetWeapon(engine::Ref<engine::GameObject> wp);
    void OnFireAll();
    bool Ready() const { return cooldown == 0; }

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;

private:
    void Fire();
    void ReadCoolDown();
    void ShowReady();
    engine::Task<void> CountTimeCoolDown(engine::CancellationToken token);
    void SetWeaponByObject(engine::Ref<engine::Object> wp) { SetWeapon(wp.As<engine::GameObject>()); }
    friend struct BtnWeaponAttackReflect;

    float cooldownWeapon = 0;
    float cooldown = 0;
    std::optional<engine::CancellationSource> countdown;
};

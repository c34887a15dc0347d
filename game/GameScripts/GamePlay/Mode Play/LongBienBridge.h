#pragma once
// The bridge's condition display and damage: a bar scaled to the condition and a "73/100" label.
// The condition lives in the preference store and carries over from mission to mission; every hit
// stores the new value at once, also after the mission's result. At 0 the bridge mission is lost,
// without a second try until the bridge is repaired.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <cstdint>

class LongBienBridge : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> tfHP;
    engine::Ref<engine::ui::Text> txtHP;
    // Condition in percent, 0 to MAX_HP.
    std::int32_t hp = 0;
    // The bar's x scale at MAX_HP.
    float hpMax = 1.0f;

    static constexpr std::int32_t MAX_HP = 100;

    void Awake() override;
    void Start() override;
    // Sent as the message "OnDamage" by a bomb that hits the bridge.
    void OnDamage(int damage);
    void ChangeHP();
};

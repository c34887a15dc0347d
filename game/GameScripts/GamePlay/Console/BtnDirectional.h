#pragma once
// Applies a stick to the bound weapon every frame: the knob's offset / -40 becomes the weapon's aim
// input ("shootingAngle") or travel input ("move"), so a knob at -40 gives +1. A weapon the stick
// leaves (rebound elsewhere, or the stick hidden) gets 0, so it never keeps turning on its own.
#include "GameScripts/GamePlay/Console/Joystick2d.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

#include <string>

class Weapon;

class BtnDirectional : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> weapon;

private:
    engine::Ref<Weapon> m_Weapon;

public:
    engine::Ref<Joystick2d> m_Joystick2d;
    std::string valueChange; // "shootingAngle" or "move"

private:
    std::string direct; // unused

public:
    // Knob units for a full input.
    static constexpr float FULL_INPUT = -40.0f;

    void SetWeapon(engine::Ref<engine::GameObject> wp);
    Weapon* BoundWeapon() const { return m_Weapon.Get(); }

    void Update() override;
    void OnDisable() override;

private:
    void Apply(Weapon& w, float v) const;
    void SetWeaponByObject(engine::Ref<engine::Object> wp) { SetWeapon(wp.As<engine::GameObject>()); }
    friend struct BtnDirectionalReflect;
};

#pragma once
// Remembers the weapon a console belongs to.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class WeaponConsole : public engine::Behaviour {
public:
    void GetWeaponToConsole(engine::Ref<engine::GameObject> go) { weapon = go; }

protected:
    engine::Ref<engine::GameObject> weapon;
    friend struct WeaponConsoleReflect;
};

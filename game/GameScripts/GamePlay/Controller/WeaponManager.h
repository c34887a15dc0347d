#pragma once
// The battle console: opens one weapon panel at a time, binds the shared aim and travel controls to
// the weapon the player selects, fires every gun at once and keeps the SAM-2 radar-mode flag. It holds
// the selected weapon by a checked handle; a weapon that dies only hides the controls it drove.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

#include <cstdint>
#include <vector>

class WeaponManager : public engine::Behaviour {
public:
    // The manager of the running scene: the first one created; a later one only once it is gone.
    inline static engine::Ref<WeaponManager> instance;

    // Panels by option number; index 0 has no panel animation.
    std::vector<engine::Ref<engine::Animator>> weaponUI;
    // Option buttons by option number; the open option's button is hidden.
    std::vector<engine::Ref<engine::GameObject>> listOption;
    std::int32_t currentOption = 0;
    // Index of the selected weapon's console image, -1 for none.
    std::int32_t currentWeapon = -1;
    engine::Ref<engine::GameObject> btnGunShotConsole; // hold-to-fire, DShK only
    engine::Ref<engine::GameObject> btnDirectUp;       // never bound
    engine::Ref<engine::GameObject> btnDirectDown;
    engine::Ref<engine::GameObject> weaponDirectional;
    engine::Ref<engine::GameObject> joystickDirectWp;
    engine::Ref<engine::GameObject> joystickMoveWp; // guns only
    std::vector<engine::Ref<engine::GameObject>> consoleImg;
    std::vector<engine::Ref<engine::GameObject>> btnAttackArtillery;

private:
    engine::Ref<engine::GameObject> goCurrentWp;

public:
    engine::Ref<engine::Animator> fireAllConsole;
    bool isRadarSam2ON = false;

    void OnPressChangeWeapon(int i);
    void OnActiveWeaponConsoleImg(int i);
    void OnChangeWeaponConsole(engine::Ref<engine::GameObject> go);
    void OnWpDestroyed(engine::Ref<engine::GameObject> go);
    void OnFireAllArtillery();
    void OnShowFireAllConsole();
    void ActiveRadarSam2ConsoleAnimator(bool x);

    engine::GameObject* CurrentWeapon() const { return goCurrentWp.Get(); }

protected:
    void Awake() override;

private:
    // The same, reached by name from scene bindings with an object argument.
    void OnChangeWeaponConsoleByObject(engine::Ref<engine::Object> go) {
        OnChangeWeaponConsole(go.As<engine::GameObject>());
    }
    void OnWpDestroyedByObject(engine::Ref<engine::Object> go) { OnWpDestroyed(go.As<engine::GameObject>()); }
    // Unbinds `control`'s stick from its weapon, zeroing what the stick last gave it.
    static void Unbind(engine::GameObject* control);
    static void Bind(engine::GameObject* control, engine::GameObject& weapon);
    friend struct WeaponManagerReflect;
};

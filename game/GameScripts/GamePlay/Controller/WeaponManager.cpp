/*
 * Switches the console between option panels and points the shared controls at the selected
 * weapon. Two selections are kept apart: currentOption for the open panel, and goCurrentWp with
 * currentWeapon for the weapon and its image. OnChangeWeaponConsole chooses the controls by the
 * weapon's name and records the weapon, and OnWpDestroyed later compares against that record. List
 * entries are read through At and shown through SetShown, so a bad index or an unset entry is
 * skipped.
 */
#include "GameScripts/GamePlay/Controller/WeaponManager.h"

#include "GameScripts/GamePlay/Console/BtnDirectional.h"
#include "GameScripts/GamePlay/Console/BtnGunShoot.h"
#include "GameScripts/GamePlay/Weapon/Weapon.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

template <class T> T* At(const std::vector<engine::Ref<T>>& list, int i) {
    if (i < 0 || i >= static_cast<int>(list.size())) return nullptr;
    return list[i].Get();
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

} // namespace

void WeaponManager::Awake() {
    if (!instance) instance = engine::Ref<WeaponManager>(this);
    currentOption = 0;
    currentWeapon = -1;
    // Opens option 1 at the start; currentOption is 0 at this point, so no panel is told to close.
    OnPressChangeWeapon(1);
}

// Undoes the old option before applying the new one. Going from 1 to 2 shows button 1, closes
// panel 1, hides button 2 and opens panel 2. The order also makes pressing the open option again
// harmless: it ends with its button hidden and its panel open. Option 0 just closes the open
// panel.
void WeaponManager::OnPressChangeWeapon(int i) {
    SetShown(At(listOption, currentOption), true);
    if (currentOption != 0)
        if (engine::Animator* panel = At(weaponUI, currentOption)) panel->SetBool("Show", false);
    currentOption = i;
    SetShown(At(listOption, i), false);
    if (i != 0)
        if (engine::Animator* panel = At(weaponUI, i)) panel->SetBool("Show", true);
}

void WeaponManager::OnActiveWeaponConsoleImg(int i) {
    // The old image comes back before the new one is hidden, so selecting the same weapon twice
    // still ends with its image hidden.
    if (currentWeapon != -1) SetShown(At(consoleImg, currentWeapon), true);
    currentWeapon = i;
    SetShown(At(consoleImg, i), false);
}

void WeaponManager::Unbind(engine::GameObject* control) {
    if (!control) return;
    // An empty handle is given to every stick component on the control, not just the first.
    for (BtnDirectional* stick : control->GetComponents<BtnDirectional>())
        stick->SetWeapon({});
}

void WeaponManager::Bind(engine::GameObject* control, engine::GameObject& weapon) {
    if (!control) return;
    for (BtnDirectional* stick : control->GetComponents<BtnDirectional>())
        stick->SetWeapon(engine::Ref<engine::GameObject>(&weapon));
}

void WeaponManager::OnChangeWeaponConsole(engine::Ref<engine::GameObject> go) {
    engine::GameObject* target = go.Get();
    Weapon* weapon = target ? target->GetComponent<Weapon>() : nullptr;
    // Checked before any control is touched, so a failed selection leaves the previous weapon
    // fully bound.
    if (!weapon) {
        engine::Log::Warning(
            "WeaponManager: selected object is gone or carries no Weapon; selection unchanged");
        return;
    }
    const std::string& name = weapon->GetNameWeapon();
    engine::GameObject* gunShot = btnGunShotConsole.Get();
    if (name == "DShK") {
        SetShown(gunShot, true);
        if (gunShot)
            if (auto* hold = gunShot->GetComponent<BtnGunShoot>()) hold->weapon = go;
    } else {
        SetShown(gunShot, false);
    }
    engine::GameObject* move = joystickMoveWp.Get();
    // The names are compared exactly, so a new weapon that can travel has to be added here to get
    // the travel stick.
    if (name == "Artillery" || name == "Artillery100mm") {
        SetShown(move, true);
        Bind(move, *target);
    } else {
        // A hidden travel stick must not keep the last weapon travelling.
        Unbind(move);
        SetShown(move, false);
    }
    SetShown(weaponDirectional.Get(), true);
    Bind(joystickDirectWp.Get(), *target);
    Bind(btnDirectDown.Get(), *target);
    goCurrentWp = go;
}

void WeaponManager::OnWpDestroyed(engine::Ref<engine::GameObject> go) {
    // The empty handle is turned away first: with nothing selected, both sides would be null and
    // compare equal. The loss of a weapon that is not selected changes nothing.
    if (!go || go.Get() != goCurrentWp.Get()) return;
    SetShown(weaponDirectional.Get(), false);
    SetShown(btnGunShotConsole.Get(), false);
}

// Each button decides for itself: a BtnWeaponAttack that is still cooling down ignores the
// message, so only the ready ones fire.
void WeaponManager::OnFireAllArtillery() {
    for (auto& button : btnAttackArtillery)
        if (engine::GameObject* go = button.Get())
            engine::SendMessage(*go, "OnFireAll", engine::SendMessageOptions::DontRequireReceiver);
}

void WeaponManager::OnShowFireAllConsole() {
    // The animator's own flag is the only record of whether this panel is open, so it is read back
    // and inverted.
    if (engine::Animator* panel = fireAllConsole.Get()) panel->SetBool("Show", !panel->GetBool("Show"));
}

void WeaponManager::ActiveRadarSam2ConsoleAnimator(bool x) {
    // Option 2 is opened whether the mode goes on or off; the index has to match the panel that
    // gets "RadarMode" below.
    OnPressChangeWeapon(2);
    isRadarSam2ON = x;
    if (engine::Animator* panel = At(weaponUI, 2)) panel->SetBool("RadarMode", x);
}

struct WeaponManagerReflect {
    static void Build(engine::TypeBuilder<WeaponManager>& t) {
        t.Base<engine::Behaviour>();
        t.Field("weaponUI", &WeaponManager::weaponUI);
        t.Field("listOption", &WeaponManager::listOption);
        t.Field("currentOption", &WeaponManager::currentOption);
        t.Field("currentWeapon", &WeaponManager::currentWeapon);
        t.Field("btnGunShotConsole", &WeaponManager::btnGunShotConsole);
        t.Field("btnDirectUp", &WeaponManager::btnDirectUp);
        t.Field("btnDirectDown", &WeaponManager::btnDirectDown);
        t.Field("weaponDirectional", &WeaponManager::weaponDirectional);
        t.Field("joystickDirectWp", &WeaponManager::joystickDirectWp);
        t.Field("joystickMoveWp", &WeaponManager::joystickMoveWp);
        t.Field("consoleImg", &WeaponManager::consoleImg);
        t.Field("btnAttackArtillery", &WeaponManager::btnAttackArtillery);
        t.Field("fireAllConsole", &WeaponManager::fireAllConsole);
        t.Field("isRadarSam2ON", &WeaponManager::isRadarSam2ON);
        t.Method("OnPressChangeWeapon", &WeaponManager::OnPressChangeWeapon);
        t.Method("OnActiveWeaponConsoleImg", &WeaponManager::OnActiveWeaponConsoleImg);
        // Registered under the public name but bound to the private wrapper, which takes a plain
        // object argument; the friend struct gives access to it.
        t.Method("OnChangeWeaponConsole", &WeaponManager::OnChangeWeaponConsoleByObject);
        t.Method("OnWpDestroyed", &WeaponManager::OnWpDestroyedByObject);
        t.Method("OnFireAllArtillery", &WeaponManager::OnFireAllArtillery);
        t.Method("OnShowFireAllConsole", &WeaponManager::OnShowFireAllConsole);
        t.Method("ActiveRadarSam2ConsoleAnimator", &WeaponManager::ActiveRadarSam2ConsoleAnimator);
    }
};

namespace {
const bool registered = engine::RegisterType<WeaponManager>("WeaponManager", WeaponManagerReflect::Build);
} // namespace

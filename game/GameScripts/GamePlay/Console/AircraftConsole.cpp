/*
 * Binds the scene's sticks and buttons once at start, then turns their state into flight and fire
 * each frame. The lookup goes by object name, while the gun and the launcher come from scene data.
 * Every reference is tested again at use, so a missing control disables only its own function.
 */
#include "GameScripts/GamePlay/Console/AircraftConsole.h"

#include "GameScripts/GamePlay/Aircraft/AAMShooter.h"
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"
#include "GameScripts/GamePlay/Aircraft/MachineGun.h"
#include "GameScripts/GamePlay/Console/Joystick2d.h"
#include "GameScripts/GamePlay/Console/PointerConsole.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {
// One error covers both a missing object and an object without the component; either way the
// result is an empty reference, which the per-frame code skips.
template <class T> engine::Ref<T> FindControl(const engine::GameObject& console, const char* name) {
    engine::GameObject* go = engine::World::Get().Find(name);
    T* control = go ? go->GetComponent<T>() : nullptr;
    if (!control)
        engine::Log::Error("AircraftConsole on " + console.Path() + ": the scene has no control \"" + name +
                           "\"; that control does nothing");
    return engine::Ref<T>(control);
}
} // namespace

void AircraftConsole::Start() {
    SetUpConsole();
}

void AircraftConsole::SetUpConsole() {
    jstRotation = FindControl<Joystick2d>(gameObject(), "RotationAircraftCtrl");
    jstSpeed = FindControl<Joystick2d>(gameObject(), "SpeedAircraftCtrl");
    m_aircraft = engine::Ref<Aircraft>(GetComponent<Aircraft>());
    m_consoleGunshot = FindControl<PointerConsole>(gameObject(), "GunShot");
    m_consoleAMMShot = FindControl<PointerConsole>(gameObject(), "AAMShot");
}

void AircraftConsole::Update() {
    Aircraft* aircraft = m_aircraft.Get();
    if (!aircraft || aircraft->isCrashed) return;
    // The sign is flipped because a positive rate means clockwise: an offset of 50 gives 10,
    // applied as -10 degrees per second.
    if (const Joystick2d* turn = jstRotation.Get())
        transform().Rotate(-TurnRate(turn->Direction()) * engine::Time::deltaTime());
    // A centred stick still means flight: offset 0 gives 130 / 7 + 17, about 35.6 units per
    // second, and offset -130 gives 17.
    if (const Joystick2d* speed = jstSpeed.Get()) aircraft->ChangeMoveSpeed(SpeedFor(speed->Direction()));
    ConsoleShooting();
}

void AircraftConsole::ConsoleShooting() {
    if (MachineGun* gun = machineGun.Get())
        if (const PointerConsole* button = m_consoleGunshot.Get()) gun->isShooting = button->IsPress;
    PointerConsole* rocketButton = m_consoleAMMShot.Get();
    if (rocketButton && rocketButton->IsPress) {
        // The flag would otherwise stay true until the release and fire a volley every frame. It
        // is consumed even when there is no launcher.
        rocketButton->IsPress = false;
        if (AAMShooter* launcher = aamShooter.Get()) launcher->OnFire();
    }
}

struct AircraftConsoleTypeRegistration {
    static void Build(engine::TypeBuilder<AircraftConsole>& t) {
        t.Base<engine::Behaviour>();
        t.Field("machineGun", &AircraftConsole::machineGun);
        t.Field("aamShooter", &AircraftConsole::aamShooter);
    }
};

namespace {
const bool registered =
    engine::RegisterType<AircraftConsole>("AircraftConsole", AircraftConsoleTypeRegistration::Build);
} // namespace

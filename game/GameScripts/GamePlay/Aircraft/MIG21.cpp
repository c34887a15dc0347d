/*
 * Ties the crash and the flight of one aircraft to the rest of the game: the physics step moves
 * the body, the frame step passes the speed on to the engine effect, and a crash goes out to the
 * stock and the mission.
 */
#include "GameScripts/GamePlay/Aircraft/MIG21.h"

#include "GameScripts/GamePlay/Aircraft/AircraftEngine.h"
#include "GameScripts/GamePlay/Mode Play/VNAircraftMode.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/core/World.h"
#include "engine/physics/PolygonCollider2D.h"

void MIG21::Awake() {
    Aircraft::Awake();
}

void MIG21::FixedUpdate() {
    Moving();
}

void MIG21::Update() {
    Aircraft::Update();
    // Runs after the base update so that it uses the speed left for this frame; a moveSpeed of 20
    // gives the effect 20 / 5 = 4.
    if (AircraftEngine* e = engine.Get()) e->Speed = stats.moveSpeed / ENGINE_SPEED_DIVISOR;
}

void MIG21::OnDroping() {
    // Must come before the base call, so that a repeated call neither spends a second aircraft nor
    // reports a second crash.
    if (isCrashed) return;
    Aircraft::OnDroping();
    // A refused spend shows the ledger's own warning; the crash goes on regardless.
    if (Ammunition* ledger = Ammunition::instance.Get()) ledger->OnDecrease("Mig21Count", 1);
    if (VNAircraftMode* mode = VNAircraftMode::instance.Get()) mode->AircraftCrashed();
    engine::Destroy(&gameObject(), REMOVE_AFTER_CRASH);
}

void MIG21::TurnOffCollider() {
    if (engine::PolygonCollider2D* collider = thisCollider.Get()) collider->SetEnabled(false);
}

void MIG21::OnCollisionEnter2D(const engine::Collision2D& collision) {
    Aircraft::OnCollisionEnter2D(collision);
}

namespace {
const bool registered = engine::RegisterType<MIG21>("MIG21", [](engine::TypeBuilder<MIG21>& t) {
    t.Base<Aircraft>();
    t.Field("engine", &MIG21::engine);
    t.Field("RadarOn", &MIG21::RadarOn);
    t.Method("TurnOffCollider", &MIG21::TurnOffCollider);
});
} // namespace

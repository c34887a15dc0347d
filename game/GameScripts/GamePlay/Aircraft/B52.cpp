/*
 * Flies a B-52 with escorts through the shared Aircraft code: Start places the escorts,
 * FixedUpdate calls the inherited Moving, and a touch goes through OnDroping. OnDroping counts the
 * crash on the play screen and schedules the removal, while the collider is switched off
 * separately by a delayed call to DelayDropping.
 */
#include "GameScripts/GamePlay/Aircraft/B52.h"

#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "engine/core/Transform.h"

#include "engine/core/World.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PolygonCollider2D.h"

void B52::Start() {
    if (!escortAircraft) return;
    // Each escort takes the bomber's rotation as well as the spot's position, so it starts on the
    // same heading.
    for (const auto& spot : tfEscortAircraft)
        if (engine::Transform* at = spot.Get())
            engine::Instantiate(*escortAircraft, at->position(), transform().rotation());
}

void B52::FixedUpdate() {
    Moving();
}

void B52::Update() {
    Aircraft::Update();
}

void B52::OnDroping() {
    if (isCrashed) return;
    Aircraft::OnDroping();
    engine::Destroy(&gameObject(), REMOVE_AFTER_CRASH);
    if (GamePlayController* screen = GamePlayController::instance.Get()) screen->B52SetDropped();
}

void B52::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.gameObject.Get();
    // Only a "Neutral" object is ignored; a collision whose object is already gone still counts as
    // a touch.
    if (other && other->CompareTag("Neutral")) return;
    OnDroping();
    // This runs on later touches too, since the isCrashed check sits inside OnDroping. The name
    // must match the one registered in Build, so rename both together.
    Invoke("DelayDropping", COLLIDER_OFF_AFTER_TOUCH);
    engine::Destroy(&gameObject(), REMOVE_AFTER_CRASH);
}

void B52::DelayDropping() {
    if (engine::PolygonCollider2D* collider = thisCollider.Get()) collider->SetEnabled(false);
}

struct B52TypeRegistration {
    static void Build(engine::TypeBuilder<B52>& t) {
        t.Base<Aircraft>();
        t.Field("tfEscortAircraft", &B52::tfEscortAircraft);
        t.Field("escortAircraft", &B52::escortAircraft);
        t.Method("DelayDropping", &B52::DelayDropping);
    }
};

namespace {
const bool registered = engine::RegisterType<B52>("B52", B52TypeRegistration::Build);
} // namespace

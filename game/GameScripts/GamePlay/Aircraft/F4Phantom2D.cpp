/*
 * Hands flight, per-frame work and collisions to Aircraft, and adds the F-4 counter and the
 * delayed removal to a crash.
 */
#include "GameScripts/GamePlay/Aircraft/F4Phantom2D.h"

#include "GameScripts/GamePlay/Controller/GamePlayController.h"

#include "engine/core/World.h"

void F4Phantom2D::FixedUpdate() {
    Moving();
}

void F4Phantom2D::Update() {
    Aircraft::Update();
}

void F4Phantom2D::OnDroping() {
    // Tested before the base call, so a further hit on a crashed F-4 neither counts nor schedules
    // removal again.
    if (isCrashed) return;
    Aircraft::OnDroping();
    engine::Destroy(&gameObject(), REMOVE_AFTER_CRASH);
    if (GamePlayController* screen = GamePlayController::instance.Get()) screen->F4SetDropped();
}

void F4Phantom2D::OnCollisionEnter2D(const engine::Collision2D& collision) {
    Aircraft::OnCollisionEnter2D(collision);
}

namespace {
const bool registered = engine::RegisterType<F4Phantom2D>(
    "F4Phantom2D", [](engine::TypeBuilder<F4Phantom2D>& t) { t.Base<Aircraft>(); });
} // namespace

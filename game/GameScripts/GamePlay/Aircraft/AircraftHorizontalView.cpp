/*
 * Runs a side-view aircraft from spawn to removal: Start gives a bomber its bombing routine and
 * escorts, FixedUpdate moves the aircraft, and Update removes it past the exit line. The isLive
 * flag ties the parts together: Awake sets it, OnDroping clears it, and the bombing routine reads
 * it before each burst. A bomber steps the OstraMode turn when it crashes and when it leaves.
 */
#include "GameScripts/GamePlay/Aircraft/AircraftHorizontalView.h"

#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/OstraMode.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PolygonCollider2D.h"

void AircraftHorizontalView::Awake() {
    Aircraft::Awake();
    isLive = true;
}

void AircraftHorizontalView::Start() {
    if (!isBomber) return;
    StepDropBomb(FIRST_BURST_DELAY).Forget();
    SpawnRadarShield();
}

void AircraftHorizontalView::FixedUpdate() {
    Moving();
}

void AircraftHorizontalView::Moving() {
    transform().Translate({-stats.moveSpeed * engine::Time::fixedDeltaTime(), 0, 0});
}

void AircraftHorizontalView::Update() {
    Aircraft::Update();
    // The test is strict: at x = -250 the aircraft stays, at -250.1 it goes. After a crash this
    // can come before the 15 s removal.
    if (transform().position().x < EXIT_X) {
        // Also a crashed bomber still flying: its crash counted one departure already.
        if (isBomber) TurnStep(OstraMode::instance.Get());
        engine::Destroy(&gameObject());
    }
}

engine::Task<void> AircraftHorizontalView::StepDropBomb(float t) {
    // One routine for the whole cycle: it ends with the aircraft.
    for (float wait = t;; wait = engine::Random::Range(BURST_INTERVAL_MIN, BURST_INTERVAL_MAX)) {
        // The wait comes before the drop, so with t = 2 the first burst falls at 2 s and the
        // second between 5 and 9 s.
        co_await engine::Delay(wait);
        // A crash does not end the loop; the routine keeps waiting but skips its drops until the
        // object is removed.
        if (isLive) DroppingBomb(0);
    }
}

void AircraftHorizontalView::SpawnRadarShield() {
    if (!f4Phantom2) return;
    // Empty spots are skipped, and the escorts are created with rotation 0 whatever the bomber's
    // own rotation is.
    for (const auto& spot : tfRadarShield)
        if (engine::Transform* at = spot.Get()) engine::Instantiate(*f4Phantom2, at->position(), 0);
}

void AircraftHorizontalView::DropBomb(int t) {
    DroppingBomb(t);
}

void AircraftHorizontalView::OnDroping() {
    // Once isCrashed is set, a repeated call stops here, so the speed is not doubled again and
    // neither the counter nor the turn moves twice.
    if (isCrashed) return;
    Aircraft::OnDroping();
    isLive = false;
    if (engine::PolygonCollider2D* collider = thisCollider.Get()) collider->SetEnabled(false);
    engine::Destroy(&gameObject(), REMOVE_AFTER_CRASH);
    // Moving reads this field, so a value of 40 here becomes 80 from the next physics step.
    stats.moveSpeed *= 2;
    if (GamePlayController* screen = GamePlayController::instance.Get()) {
        // Bombers and escorts share this class, so the key, not isBomber, picks the counter; any
        // other key raises none.
        if (stats.keyAircraftCrashed == "B52Dropped")
            screen->B52SetDropped();
        else if (stats.keyAircraftCrashed == "F4Dropped")
            screen->F4SetDropped();
    }
    if (isBomber) TurnStep(OstraMode::instance.Get());
}

struct AircraftHorizontalViewTypeRegistration {
    static void Build(engine::TypeBuilder<AircraftHorizontalView>& t) {
        t.Base<Aircraft>();
        t.Field("isBomber", &AircraftHorizontalView::isBomber);
        t.Field("f4Phantom2", &AircraftHorizontalView::f4Phantom2);
        t.Field("tfRadarShield", &AircraftHorizontalView::tfRadarShield);
        t.Method("DropBomb", &AircraftHorizontalView::DropBomb);
    }
};

namespace {
const bool registered = engine::RegisterType<AircraftHorizontalView>(
    "AircraftHorizontalView", AircraftHorizontalViewTypeRegistration::Build);
} // namespace

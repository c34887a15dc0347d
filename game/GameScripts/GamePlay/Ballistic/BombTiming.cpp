/*
 * Runs a bomb's life as a single routine started at the first frame: fuse, blast effect, one hit
 * test, a pause, removal. The truck is looked for only at the moment of the blast, so one that
 * drives through the zone earlier or later is unharmed. A hit goes to the truck first and then to
 * the mode that ends the drive.
 */
#include "GameScripts/GamePlay/Ballistic/BombTiming.h"

#include "GameScripts/GamePlay/Ballistic/ParticlePlayAll.h"
#include "GameScripts/GamePlay/Transportation/Transportation.h"
#include "GameScripts/GamePlay/Transportation/TransportationModeController.h"

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

void BombTiming::Start() {
    TimeDown().Forget();
    // Can be set after the routine has started, since the fuse lasts at least FUSE_MIN seconds
    // before HitTruck reads the mask.
    mask = engine::Layers::GetMask({"Player"});
}

engine::Task<void> BombTiming::TimeDown() {
    if (engine::SpriteRenderer* zone = zoneExplore.Get()) {
        zone->color = baseColor;
        // The fade is the fuse itself: a random length of 4.2 means the zone reaches colorFade and
        // the bomb goes off 4.2 s after the start.
        co_await engine::DOColor(*zone, colorFade, engine::Random::Range(FUSE_MIN, FUSE_MAX));
    } else {
        // Without a zone to colour, the bomb still waits a fuse from the same range.
        co_await engine::Delay(engine::Random::Range(FUSE_MIN, FUSE_MAX));
    }
    if (ParticlePlayAll* blast = effect.Get()) blast->PlayAll();
    HitTruck();
    co_await engine::DelayMs(REMOVE_AFTER_BLAST_MS);
    engine::Destroy(&gameObject());
}

void BombTiming::HitTruck() {
    // Without a zone the blast is centred on the bomb's own position.
    const engine::Transform& centre = zoneExplore ? zoneExplore->transform() : transform();
    const engine::Vector3 at = centre.position();
    const engine::Ref<engine::Collider2D> hit =
        engine::Physics2D::OverlapCircle({at.x, at.y}, BLAST_RADIUS, mask);
    if (!hit) return;
    // Looks only on the object that holds the collider, so a collider on a child object without
    // Transportation does not count as the truck.
    Transportation* truck = hit->gameObject().GetComponent<Transportation>();
    if (!truck) return;
    TransportationModeController* mode = TransportationModeController::instance.Get();
    // Once the drive is decided a late blast leaves the truck as it is.
    if (mode && mode->isGameOver) return;
    // Reached without a mode controller too: the truck is then destroyed but no drive is ended.
    truck->Dead();
    if (mode) mode->GameOverAsync().Forget();
}

struct BombTimingTypeRegistration {
    static void Build(engine::TypeBuilder<BombTiming>& t) {
        t.Base<engine::Behaviour>();
        t.Field("effect", &BombTiming::effect);
        t.Field("baseColor", &BombTiming::baseColor);
        t.Field("zoneExplore", &BombTiming::zoneExplore);
        t.Field("colorFade", &BombTiming::colorFade);
    }
};

namespace {
const bool registered = engine::RegisterType<BombTiming>("BombTiming", BombTimingTypeRegistration::Build);
} // namespace

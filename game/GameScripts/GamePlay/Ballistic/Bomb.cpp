/*
 * Drops a bomb with growing speed and sets it off on what its ray meets. Each Update moves the
 * bomb, then HitTest sorts the target by tag, sends it a message if needed and calls Explode,
 * which spawns the effect and removes the bomb. HitTest's result tells Update whether the bomb's
 * flight is over.
 */
#include "GameScripts/GamePlay/Ballistic/Bomb.h"

#include "GameScripts/GamePlay/Ballistic/Projectile.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"

void Bomb::Awake() {
    speedDrop = START_SPEED;
}

void Bomb::Start() {
    Projectile::CountUse(keyBomb);
}

void Bomb::Update() {
    float dt = engine::Time::deltaTime();
    // The move uses the speed from before this frame's gain: with dt = 0.02 the first frame falls
    // 20 x 0.02 = 0.4 units, and only then does the speed become 20.6.
    transform().Translate({0, -speedDrop * dt, 0});
    // A bomb that went off is already being removed, so it skips the acceleration and the kill
    // line.
    if (HitTest()) return;
    speedDrop += ACCELERATION * dt;
    if (transform().position().y < killLineY) engine::Destroy(&gameObject());
}

bool Bomb::HitTest() {
    // Only this one hit is examined: if it is an aircraft, the bomb flies on this frame without
    // looking at anything behind it.
    std::optional<engine::RaycastHit2D> hit = engine::Physics2D::Raycast(transform().position(), direction);
    if (!hit || !hit->collider) return false;
    engine::Transform* hitTransform = hit->transform();
    if (!hitTransform) return false;
    engine::GameObject& target = hitTransform->gameObject();
    if (target.CompareTag("Aircraft")) return false;
    // This must come before the general bridge case, or a water bomb would damage the bridge. On
    // targets other than bridge and river it goes on below and explodes like an ordinary bomb.
    if (waterBomb) {
        if (target.CompareTag("Bridge")) return false;
        if (target.CompareTag("River")) {
            Explode(exploreWater, hit->point, SPLASH_LIFETIME, true);
            return true;
        }
    }
    // The tag picks the message, and the bridge's carries the damage. Other targets, the river
    // included for an ordinary bomb, get no message but still set the bomb off.
    if (target.CompareTag("Bridge")) {
        engine::SendMessage(target, "OnDamage", engine::MessageArg::Int(damage));
    } else if (target.CompareTag("Weapon")) {
        engine::SendMessage(target, "OnDestroyed");
    }
    Explode(explore, hit->point, EXPLOSION_LIFETIME, false);
    return true;
}

void Bomb::Explode(const engine::TemplateRef& effect, engine::Vector2 point, float lifetime, bool splash) {
    // Without an effect, or if no copy is made, the bomb is still removed at the end.
    if (effect) {
        if (engine::GameObject* copy = engine::Instantiate(*effect, engine::Vector3(point), 0)) {
            if (splash) {
                // An effect without a source stays silent rather than failing the splash.
                if (auto* source = copy->GetComponent<engine::AudioSource>()) {
                    source->SetClip(acWarterExplore);
                    source->Play();
                }
            }
            // The effect is an object of its own with its own removal time, so it outlasts the
            // bomb destroyed just below.
            engine::Destroy(copy, lifetime);
        }
    }
    engine::Destroy(&gameObject());
}

struct BombTypeRegistration {
    static void Build(engine::TypeBuilder<Bomb>& t) {
        t.Base<engine::Behaviour>();
        t.Field("keyBomb", &Bomb::keyBomb);
        t.Field("explore", &Bomb::explore);
        t.Field("exploreWater", &Bomb::exploreWater);
        t.Field("direction", &Bomb::direction);
        t.Field("waterBomb", &Bomb::waterBomb);
        t.Field("acWarterExplore", &Bomb::acWarterExplore);
        t.Field("damage", &Bomb::damage);
        t.Field("killLineY", &Bomb::killLineY);
    }
};

namespace {
const bool registered = engine::RegisterType<Bomb>("Bomb", BombTypeRegistration::Build);
} // namespace

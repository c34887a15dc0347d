#pragma once
// An enemy bomb, dropped by an aircraft and not pooled. It falls along its own -y axis, 20 units/s at
// release and 30 units/s faster every second, and each frame casts an unlimited ray along
// `direction` (scene data: pointing up, the ray meets what the bomb has fallen into, since a ray that
// starts inside a collider hits it at once). Aircraft are passed. A bridge is sent "OnDamage", a
// ground weapon "OnDestroyed", then the bomb explodes. A water bomb passes the bridge and explodes
// in the river with a splash. A bomb that met nothing is removed below `killLineY`.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

#include <cstdint>
#include <string>

namespace engine {
class AudioClip;
}

class Bomb : public engine::Behaviour {
public:
    static constexpr float START_SPEED = 20;  // units per second at release
    static constexpr float ACCELERATION = 30; // units per second, per second
    static constexpr float EXPLOSION_LIFETIME = 8;
    static constexpr float SPLASH_LIFETIME = 4;

    std::string keyBomb; // statistics counter raised by 1 per bomb
    engine::TemplateRef explore;
    engine::TemplateRef exploreWater; // its audio source plays acWarterExplore

private:
    float speedDrop = START_SPEED;

public:
    engine::Vector2 direction;
    bool waterBomb = false;
    std::shared_ptr<const engine::AudioClip> acWarterExplore;

private:
    std::int32_t damage = 0; // bridge damage

public:
    // World y below which a bomb that met nothing is removed.
    float killLineY = -1000;

    void Awake() override;
    void Start() override;
    void Update() override;

    float SpeedDrop() const { return speedDrop; }

private:
    friend struct BombTypeRegistration;
    // True when the bomb went off (it is then being removed).
    bool HitTest();
    void Explode(const engine::TemplateRef& effect, engine::Vector2 point, float lifetime, bool splash);
};

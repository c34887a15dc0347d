#pragma once
// An aircraft gun's bullet or air-to-air rocket: a shell that passes objects tagged with its shooter's
// AllyTag or "Neutral" instead of ground weapons, and whose speed includes its carrier's. The first
// use of each bullet object flies at stats.speed whatever its shooter set (the first-frame step
// overwrites it); later uses fly at what the shooter set through SetSpeed.
#include "GameScripts/General/StatsBallistic.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

#include <string>

class ReturnToPool;
namespace engine {
class TrailRenderer;
}

class Bullet : public engine::Behaviour {
protected:
    Stats::StatsBallistic stats;

public:
    engine::Ref<ReturnToPool> _returnToPool; // found on this object when the data leaves it empty
    engine::TemplateRef sparkCollider;
    engine::Vector2 direction;                        // unused
    engine::Ref<engine::TrailRenderer> trailRenderer; // may be empty

    // The tag the hit test ignores; the shooter sets it before the bullet's first frame of flight.
    const std::string& AllyTag() const { return allyTag; }
    void SetAllyTag(std::string tag) { allyTag = std::move(tag); }
    // Flight speed = stats.speed + the carrier's speed.
    void SetSpeed(float speed);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Start() override;
    void Update() override;
    virtual void RayCastBallistic();

private:
    friend struct BulletTypeRegistration;
    std::string allyTag;
    float realSpeed = 0;
};

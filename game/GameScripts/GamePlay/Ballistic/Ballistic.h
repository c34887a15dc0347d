#pragma once
// A ground weapon's shell: taken from its weapon's pool, it flies straight along its own x axis and
// tests the stretch it flew each frame with a backward ray. Ground weapons are flown through without
// a mark; any other collider gets a spark on every frame the ray meets it; the first aircraft met
// takes the damage and the shell goes back to its pool at once. Unused, it returns after `orbit` s.
#include "GameScripts/General/StatsBallistic.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

class ReturnToPool;
namespace engine {
class TrailRenderer;
}

class Ballistic : public engine::Behaviour {
protected:
    Stats::StatsBallistic stats;

public:
    engine::TemplateRef sparkCollider;
    engine::Vector2 direction; // unused
    // The one on this object; found there when the data leaves it empty.
    engine::Ref<ReturnToPool> _returnToPool;
    engine::Ref<engine::TrailRenderer> trailRenderer; // may be empty

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    friend struct BallisticTypeRegistration;
    void HitTest(float length);
};

#pragma once
// The root of every aircraft, enemy or flown by the player: its tuning record, crash state and bomb
// templates. Projectiles hit it through OnHitByBullet; it crashes once (hit points used up, or a
// touch with any body not tagged "Neutral"), counts the crash in its stored counter, drops bursts of
// bombs and, in the rigid-body kinds, flies by setting its body's velocity along its up axis.
//
// Every override of OnDroping first returns when the aircraft is already crashed, then runs the base
// steps, then its own. The bursts are routines of this component: they end with the aircraft.
// Frame loop only.
#include "GameScripts/General/StatsAircraft.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/tasks/Task.h"

class Pooling;
class TurnRaidMode;
namespace engine {
class Animator;
class PolygonCollider2D;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
} // namespace engine

class Aircraft : public engine::Behaviour {
public:
    // Seconds the crash explosion stays.
    static constexpr float EXPLOSION_LIFETIME = 2;
    static constexpr float CRASH_SPEED_FACTOR = 1.5f;

protected:
    Stats::StatsAircraft stats;

public:
    engine::TemplateRef exploreEffect;
    engine::TemplateRef bombNor;
    engine::TemplateRef bombWater;
    engine::Ref<Pooling> pool;                  // unused
    engine::Ref<engine::Animator> thisAircraft; // gets "Crashed"

protected:
    engine::Ref<engine::PolygonCollider2D> thisCollider;

public:
    engine::Ref<engine::Transform> tfBombLib; // release point; without one no bomb falls
    bool isCrashed = false;

protected:
    engine::Ref<engine::Rigidbody2D> m_Rigidbody2D;

public:
    // A projectile's hit. A lethal one crashes the aircraft and leaves healthPoint as it was.
    virtual void OnHitByBullet(int damage);
    virtual void OnDroping();
    // One burst of stats.bombPerDrop bombs (at least one); `t` has no effect.
    virtual void DroppingBomb(int t);

    float GetMoveSpeed() const { return stats.moveSpeed; }
    // Ignored once crashed.
    void ChangeMoveSpeed(float sp);
    void DestroyAircraft();

protected:
    void Awake() override;
    void Start() override {}
    void FixedUpdate() override {}
    void Update() override;
    virtual void Moving();
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    // One counted departure of a turn: below 2 left, the mode starts its next turn; otherwise one
    // fewer is awaited. A missing mode is skipped.
    static void TurnStep(TurnRaidMode* mode);

private:
    friend struct AircraftTypeRegistration;
    engine::Task<void> StartingDropping(int t, int count);
    void KeepBodyUpright();

    // The side-view art of the child "Body", when there is one.
    engine::Ref<engine::SpriteRenderer> body;
};

#pragma once
// A ground weapon of the battle: turns its barrel within its aim limits, may travel sideways, fires by
// playing its "Fire" animation (whose event takes a projectile from the weapon's pool), spends one
// unit of ammunition per shot through the stock ledger and one weapon unit when an enemy bomb
// destroys it, and comes back after a countdown from 10 to 0 while the stock still covers the
// weapon's reserve. The controls drive it by the messages "OnAttack" / "OnStopAttack" and by the aim
// and travel operations; bombs send "OnDestroyed". Every operation the subclasses may change is
// virtual, and the hooks call them through their slots. Frame loop only; bursts, loops and
// countdowns are tasks bound to the weapon and end with it.
#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/General/StatsWeapon.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

class Weapon : public engine::Behaviour {
    friend struct WeaponAccess;

protected:
    Stats::StatsWeapon stats;
    // Projectiles; its spawn transform is the muzzle, so a shell starts there with the barrel's turn.
    engine::Ref<Pooling> pool;

public:
    engine::Ref<engine::AudioSource> asThis;
    engine::AudioClipRef acFire;
    engine::AudioClipRef acReloadBullet;         // unused
    engine::TemplateRef ballistic;               // unused
    engine::Ref<engine::Transform> posBallistic; // unused
    // Turns when aiming; the SAM-2 missile is mounted on it.
    engine::Ref<engine::Transform> barrel;
    // Triggers "Fire", "Destroyed" and "Idle"; the fire clip's event calls OnAnimationFire.
    engine::Ref<engine::Animator> animatorThis;
    // Blocks travel, and the aim turn of every weapon but the DShK.
    bool isShooting = false;

protected:
    float factor = 0;       // aim input: degrees per second = factor * spinSpeed
    float cooldown = 0;     // unused
    float factorMoving = 0; // travel input in -0.5..0.5; positive moves left

public:
    engine::Ref<engine::ui::Text> txtReplaceWeapon;

protected:
    // The weapon's own control group: hidden while the weapon is away.
    engine::Ref<engine::GameObject> console;

public:
    // This copy stands only while the player owns at least `seri` weapons of its kind.
    std::int32_t seri = 0;

    static constexpr int REPLACE_SECONDS = 10;
    static constexpr float REMOVE_DELAY = 2.0f;

    // Slot 1..4: the engine's hooks.
    void Awake() override {}
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    virtual void OnAnimationFire();
    virtual void OnStopAttack();
    virtual void OnDestroyed();
    virtual void ChangeMoveFactorValue(float value);
    virtual void OnMove();
    virtual void OnAttack();
    virtual void ChangeShootingAngleValue(float value);
    virtual void OnChangeShootingAngle();

    float GetCoolDown() const { return stats.cooldown; }
    const std::string& GetNameWeapon() const { return stats.nameWeapon; }
    // Destroyed and not back yet (counting down or awaiting removal).
    bool IsAway() const { return away; }

protected:
    virtual void OnFire();
    virtual void UpsideDown(float f);

    // The deploy test of the first frame; false when this copy is being removed.
    bool DeployTest();
    bool RemovedAtDeploy() const { return removedAtDeploy; }
    // The barrel's world z angle in 0..360.
    float BarrelAngle() const;
    // Runs a task as this weapon's own, whoever called, so it ends with the weapon.
    template <class F> void StartOwn(F&& start) {
        engine::World::RunAs(this, [&] { start().Forget(); });
    }
    void ShowConsole(bool show);
    void SetCountdownText(const std::string& text);
    // Common destruction after the subclass's own first steps; the countdown to run when covered.
    void Destruct();
    virtual void StartReplacement();
    // Called when the countdown ends, before the "Idle" trigger.
    virtual void OnBack() {}
    void SetAway(bool value) { away = value; }

private:
    engine::Task<void> ReplaceWeapon(float time);

    bool away = false;
    bool removedAtDeploy = false;
};

#pragma once
// The SAM-2 launcher: one missile mounted on the rail (the barrel). "OnAttack" fires it when one is
// mounted and the ledger allows the spend; the launch re-arms the rail `cooldown` - 1 s later and keeps
// the launcher still for 1.4 s. In radar mode it turns towards the radar pointer by itself and
// ignores the aim stick; a launch in radar mode leaves a guide point where the radar pointer is for
// the missile to climb to. A launcher removed at its first frame arms nothing.
#include "GameScripts/GamePlay/Weapon/Weapon.h"

#include "engine/core/Math.h"

#include <cstdint>

class Sam : public Weapon {
private:
    engine::Ref<engine::GameObject> rocket;

public:
    // The guide point created for a radar-guided launch.
    engine::TemplateRef rocketGuildPoint;

private:
    std::int32_t countCanChangeAngleShooting = 0;

public:
    // Where the missile sits on the rail, in the barrel's own units.
    static constexpr engine::Vector3 ROCKET_MOUNT{11.5f, 1, 0};
    static constexpr float NOT_SHOOTING_DELAY = 1.4f;

    void Awake() override {}
    void Start() override;
    void FixedUpdate() override { OnChangeShootingAngle(); }
    void Update() override;
    void OnAnimationFire() override;
    void OnDestroyed() override;
    void OnAttack() override;
    void ChangeShootingAngleValue(float value) override;
    void OnChangeShootingAngle() override { Weapon::OnChangeShootingAngle(); }

    engine::GameObject* Rocket() const { return rocket.Get(); }

protected:
    void OnFire() override;
    void OnBack() override;

private:
    void SpawnRocket();
    void AutoChangeShootingAngle();
    void SetNotShooting() { isShooting = false; }
    void Launch(engine::GameObject& missile);
    static engine::Transform* RadarPointer();
    friend struct SamReflect;
};

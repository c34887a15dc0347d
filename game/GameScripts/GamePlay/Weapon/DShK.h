#pragma once
// The heavy machine gun: from its first frame a loop fires every `attackSpeed` seconds while
// `isShooting` is set, so the hold-to-fire button only switches it. Its aim input is negated and its
// aim limits hold mirrored; it turns while shooting.
#include "GameScripts/GamePlay/Weapon/Weapon.h"

class DShK : public Weapon {
public:
    void Awake() override {}
    void Start() override;
    void FixedUpdate() override { OnChangeShootingAngle(); }
    void Update() override { OnMove(); }
    void OnFire() override { Weapon::OnFire(); }
    void OnStopAttack() override { isShooting = false; }
    void OnAttack() override { isShooting = true; }
    void ChangeShootingAngleValue(float value) override { factor = -value; }

private:
    engine::Task<void> Attacking();
};

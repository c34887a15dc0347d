#pragma once
// An anti-aircraft gun (both calibres): "OnAttack" fires a burst of `bulletsPerShot` shells,
// `attackSpeed` apart, and the gun stands and holds its aim until one more interval has passed, so a
// burst of n lasts (n + 1) x attackSpeed. It travels between two world x limits on turning wheels.
#include "GameScripts/GamePlay/Weapon/Weapon.h"

#include <vector>

class Artillery : public Weapon {
public:
    float limitMoveL = 0;
    float limitMoveR = 0;
    std::vector<engine::Ref<engine::Transform>> lstWheel;
    engine::Ref<engine::GameObject> footer; // unused

    void Awake() override {}
    void Update() override { OnMove(); }
    void OnFire() override { Weapon::OnFire(); }
    void OnStopAttack() override { isShooting = false; }
    void OnMove() override;
    void OnAttack() override;
    void ChangeShootingAngleValue(float value) override { factor = value; }

private:
    engine::Task<void> Attacking(int bps);
};

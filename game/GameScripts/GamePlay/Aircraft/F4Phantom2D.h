#pragma once
// The free-flying F-4: a B-52's escort or a homing fighter of the aircraft mode (its steering lives
// elsewhere and turns this object). Flies by its body's velocity; removed 3 s after a crash.
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"

class F4Phantom2D : public Aircraft {
public:
    static constexpr float REMOVE_AFTER_CRASH = 3;

    void OnDroping() override;

protected:
    void Start() override {}
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};

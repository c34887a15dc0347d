#pragma once
// The free-flying B-52 of the aircraft mode: it flies along its heading by its body's velocity,
// brings its escorts at its first frame and has no bombing cycle. A touch crashes it but it flies on:
// its collider goes off 4 s later and the aircraft 7 s later.
#include "GameScripts/GamePlay/Aircraft/Aircraft.h"

#include <vector>

class B52 : public Aircraft {
public:
    static constexpr float REMOVE_AFTER_CRASH = 7;
    static constexpr float COLLIDER_OFF_AFTER_TOUCH = 4;

    std::vector<engine::Ref<engine::Transform>> tfEscortAircraft;
    engine::TemplateRef escortAircraft;

    void OnDroping() override;

protected:
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    friend struct B52TypeRegistration;
    void DelayDropping();
};

#pragma once
// An aircraft's air-to-air rocket launcher: one shot is a volley of one pooled rocket from each
// launch point, in list order, each flying along the launcher's own x axis with the carrier's
// speed added and marked with the carrier side's tag. Each rocket spends one "RocketAAM" unless it
// fires for free; running short ends the volley. Any accepted shot, even one cut short, blocks the
// launcher for `coolDown` whole seconds. It does not look at whether the mission is decided.
//
// The countdown is a routine of the launcher and ends with it. Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Task.h"

#include <cstdint>
#include <string>
#include <vector>

class Aircraft;
class Pooling;

class AAMShooter : public engine::Behaviour {
protected:
    engine::Ref<Pooling> pool;

public:
    // The carrier side's tag: its rockets fly through objects with it.
    std::string keyRocket;
    std::vector<engine::Ref<engine::Transform>> tfFire;
    engine::TemplateRef rocketAAM; // unused
    std::int32_t coolDown = 0;     // whole seconds

private:
    std::int32_t currentCoolDown = 0;

public:
    bool isInfinityBallistic = false;
    engine::Ref<Aircraft> m_Aircraft;

    static constexpr const char* STOCK_KEY = "RocketAAM";

    // One volley; refused (no cool-down) while cooling down or without a stock ledger.
    void OnFire();
    bool IsCoolingDown() const { return currentCoolDown > 0; }

protected:
    void Start() override;

private:
    friend struct AAMShooterTypeRegistration;
    engine::Task<void> TimeCountDown();
};

#pragma once
// A behaviour that records every hook it receives, for order tests.
#include "engine/core/World.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_core {

inline std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

class Tracer : public engine::Behaviour {
public:
    std::string label = "t";
    std::function<void(Tracer&)> onUpdate, onAwake, onStart;
    void Awake() override {
        Log("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override {
        Log("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override {
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Ping() { Log("Ping"); }
    void Pong() { Log("Pong"); }
    void Damage(int amount) { Log("Damage " + std::to_string(amount)); }
    void Log(const std::string& hook) { Trace().push_back(label + "." + hook); }
};

// Trace entries that start with `prefix`, without it.
inline std::vector<std::string> Filter(const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& e : Trace())
        if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    return out;
}

// The trace without fixed steps, for tests about the other hooks.
inline std::vector<std::string> NoFixed() {
    std::vector<std::string> out;
    for (auto& e : Trace())
        if (e.find(".FixedUpdate") == std::string::npos) out.push_back(e);
    return out;
}

} // namespace testing_core

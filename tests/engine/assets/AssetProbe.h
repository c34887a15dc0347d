#pragma once
// A behaviour for the asset tests: a template field that data can set, and an Update that can run
// a piece of test code inside a behaviour's own frame callback.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

#include <functional>

namespace testing_assets {

class AssetProbe : public engine::Behaviour {
public:
    engine::TemplateRef bullet;
    std::function<void(AssetProbe&)> onUpdate;
    void Update() override {
        if (auto fn = std::exchange(onUpdate, nullptr)) fn(*this);
    }
};

} // namespace testing_assets

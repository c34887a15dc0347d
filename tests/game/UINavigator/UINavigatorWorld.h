#pragma once
// A 1920x1080 world over the shipped asset catalogue (or a fixture one), with a UI canvas, frame
// stepping that lets queued file reads finish first, and a clock in game seconds.
#include "engine/assets/Addressables.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/File.h"
#include "engine/locale/Localization.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <string>

namespace uinav_test {

constexpr float DT = 1.0f / 60.0f;

inline std::string Fixture(const std::string& rel) {
    return std::string(RRS_TEST_DIR) + "/fixtures/" + rel;
}
inline std::string ShippedCatalogue() {
    return std::string(RRS_ASSETS_DIR) + "/catalogue.json";
}

struct UINavigatorWorld {
    explicit UINavigatorWorld(const std::string& catalogue = ShippedCatalogue()) {
        engine::Addressables::LoadCatalogue(catalogue);
        engine::Addressables::InstallTemplateResolver();
        engine::RenderSystem::Get().SetScreenSize(1920, 1080);
        engine::Localization::Main().SelectLocale("en");
    }
    ~UINavigatorWorld() {
        engine::io::FlushPendingWrites();
        engine::Time::SetTimeScale(1);
    }

    // A canvas at the 1920x1080 reference; `Canvas` in paths.
    engine::ui::RectTransform& Canvas() {
        if (auto* go = world.Find("Canvas")) return *go->GetComponent<engine::ui::RectTransform>();
        auto& go = world.CreateGameObject("Canvas");
        auto& rt = go.AddComponent<engine::ui::RectTransform>();
        go.AddComponent<engine::ui::Canvas>();
        go.AddComponent<engine::ui::CanvasScaler>();
        return rt;
    }

    void Frame() {
        engine::io::FlushPendingWrites();
        world.Step(DT);
        seconds += DT;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    void Advance(float s) {
        for (float t = 0; t < s - 1e-4f; t += DT)
            Frame();
    }
    // Steps until `done` (at most `limit` frames); false if it never held.
    bool Until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }

    engine::World world;
    double seconds = 0;
};

} // namespace uinav_test

#pragma once
// A World over the fixture catalogue, and frame stepping that lets the io worker finish first, so
// that "done after N frames" does not depend on how fast the disk is.
#include "engine/assets/Addressables.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/io/File.h"

#include <functional>
#include <string>

namespace testing_assets {

inline std::string Fixture(const std::string& rel) {
    return std::string(RRS_TEST_DIR) + "/fixtures/" + rel;
}

class AssetTestWorld {
public:
    AssetTestWorld() {
        engine::Addressables::LoadCatalogue(Fixture("catalogue.json"));
        engine::Addressables::InstallTemplateResolver();
    }
    ~AssetTestWorld() { engine::io::FlushPendingWrites(); }

    // One frame, after every queued file operation has finished.
    void Frame() {
        engine::io::FlushPendingWrites();
        world.Step(1.0f / 60.0f);
    }
    // Frames until `done` holds (at most `limit`); returns how many were stepped.
    int FramesUntil(const std::function<bool()>& done, int limit = 10) {
        int n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }

    engine::World world;
};

} // namespace testing_assets

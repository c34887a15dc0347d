#pragma once
// What a scene load through the asset store gives back: the scene's name, the World's own load
// operation and, once the scene is active, its handle. Scenes are owned by the World; scene()
// looks it up each time and is nullptr once it has been unloaded.
#include "engine/core/Scene.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

struct SceneInstance {
    std::string key;
    std::string name;
    uint64_t handle = 0; // set when the scene is activated
    std::shared_ptr<AsyncOperation> operation;

    Scene* scene() const;
    // For a load started without activation: lets the World activate the scene (next frame).
    // The returned operation is done once it is active.
    std::shared_ptr<AsyncOperation> ActivateAsync() const;
};

} // namespace engine

/*
 * Matches a stored handle against the current World's scenes, and lifts the hold on activation in
 * the shared load operation.
 */
#include "engine/assets/SceneInstance.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Scene* SceneInstance::scene() const {
    World* w = World::Current();
    // Handle 0 means the scene has not been activated, so no search is made.
    if (!w || handle == 0) return nullptr;
    for (int i = 0; i < w->sceneCount(); ++i)
        if (Scene* s = w->GetSceneAt(i); s && s->Handle() == handle && s->isLoaded()) return s;
    return nullptr;
}

std::shared_ptr<AsyncOperation> SceneInstance::ActivateAsync() const {
    if (!operation) {
        Log::Error("ActivateAsync: scene '" + key + "' was never loaded");
        return nullptr;
    }
    operation->allowSceneActivation = true;
    return operation;
}

} // namespace engine

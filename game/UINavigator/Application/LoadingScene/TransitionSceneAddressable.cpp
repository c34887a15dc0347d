/*
 * Loads the next scene named by a data asset. Awake takes the key from the asset, Start calls
 * AsyncLoad, and FollowLoad starts the load and then checks it once per frame until it is done.
 */
#include "UINavigator/Application/LoadingScene/TransitionSceneAddressable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace TesmarGames::Core::UINavigator {

void TransitionSceneAddressable::Awake() {
    if (!dataSceneTransition) {
        engine::Log::Error("TransitionSceneAddressable on " + gameObject().Path() +
                           ": no dataSceneTransition; no scene is loaded");
        return;
    }
    keyScene = dataSceneTransition->keyAddressableScene;
}

void TransitionSceneAddressable::Start() {
    AsyncLoad();
}

void TransitionSceneAddressable::AsyncLoad() {
    // Covers an asset with an empty key as well as Awake's early return, after which no key was
    // set.
    if (keyScene.empty()) return;
    // Nothing awaits the task, so it is detached and Start returns without waiting for the load.
    FollowLoad().Forget();
}

engine::Task<void> TransitionSceneAddressable::FollowLoad() {
    // Single: the loaded scene replaces every open scene, this one included.
    operationHandle = engine::Addressables::LoadSceneAsync(keyScene, engine::LoadSceneMode::Single, true);
    while (!operationHandle.IsDone())
        co_await engine::NextFrame();
}

namespace {
// The lambda lets one initialiser register both types, with the data struct ahead of the component
// that refers to it.
const bool registered = [] {
    engine::RegisterStruct<DataSceneTransition>("DataSceneTransition", [](auto& s) {
        s.Field("keyAddressableScene", &DataSceneTransition::keyAddressableScene);
    });
    return engine::RegisterType<TransitionSceneAddressable>(
        "TransitionSceneAddressable", [](engine::TypeBuilder<TransitionSceneAddressable>& t) {
            t.Base<engine::Behaviour>();
            t.Field("dataSceneTransition", &TransitionSceneAddressable::dataSceneTransition);
            t.Field("txtProcessing", &TransitionSceneAddressable::txtProcessing);
        });
}();
} // namespace

} // namespace TesmarGames::Core::UINavigator

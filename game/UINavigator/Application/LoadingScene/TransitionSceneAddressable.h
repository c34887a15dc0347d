#pragma once
// On a loading scene: replaces every open scene (itself included) with the scene whose key its
// data asset held when this component was created; a key written into the asset later has no
// effect on that load.
#include "UINavigator/Application/LoadingScene/DataSceneTransition.h"

#include "engine/assets/Addressables.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Text.h"

#include <string>

namespace TesmarGames::Core::UINavigator {

class TransitionSceneAddressable : public engine::Behaviour {
public:
    engine::DataRef<DataSceneTransition> dataSceneTransition;
    // A label of the loading scene; this component leaves it as it is.
    engine::Ref<engine::ui::Text> txtProcessing;

    void Awake() override;
    void Start() override;

    // Starts the load and follows it frame by frame until it is done.
    void AsyncLoad();

    const std::string& KeyScene() const { return keyScene; }
    const engine::SceneOperation& OperationHandle() const { return operationHandle; }

private:
    engine::Task<void> FollowLoad();

    std::string keyScene;
    engine::SceneOperation operationHandle;
};

} // namespace TesmarGames::Core::UINavigator

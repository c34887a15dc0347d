#pragma once
// The base of every container that makes its views as copies of templates fetched by key. A
// container sits on an object with a RectTransform: its transform and rect are its own. Each
// concrete container keeps a static `Container` of its own kind.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Task.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace TesmarGames::Core::UINavigator {

class UIContainer : public engine::Behaviour {
public:
    void Awake() override;

    engine::Transform* TransformContainer() const { return transformContainer.Get(); }
    engine::ui::RectTransform* RectContainer() const { return rectContainer.Get(); }

protected:
    // A new copy of the key's template under `parent`, keeping the template's local placement; an
    // active template's views have started their initialisation when this completes. Fails
    // (std::runtime_error, logged) when the key gives no template or the parent died meanwhile.
    static engine::Task<engine::Ref<engine::GameObject>> SpawnGO(std::string key,
                                                                 engine::Ref<engine::Transform> parent);

private:
    engine::Ref<engine::Transform> transformContainer;
    engine::Ref<engine::ui::RectTransform> rectContainer;
};

} // namespace TesmarGames::Core::UINavigator

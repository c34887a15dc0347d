/*
 * Caches the container's own transform and rect in Awake, and gives derived containers SpawnGO,
 * which awaits a shared template and instantiates a copy of it. A missing template or a lost
 * parent is logged and thrown to whoever awaits the task.
 */
#include "UINavigator/UINavigator/Master/UIContainer.h"

#include "UINavigator/Common/Helper/SpawnGOHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <stdexcept>

namespace TesmarGames::Core::UINavigator {

void UIContainer::Awake() {
    transformContainer = engine::Ref<engine::Transform>(&transform());
    rectContainer = engine::Ref<engine::ui::RectTransform>(GetComponent<engine::ui::RectTransform>());
    if (!rectContainer)
        engine::Log::Error("UIContainer on " + gameObject().Path() +
                           ": the container's object has no RectTransform");
}

engine::Task<engine::Ref<engine::GameObject>> UIContainer::SpawnGO(std::string key,
                                                                   engine::Ref<engine::Transform> parent) {
    // Noted before the wait, because afterwards a parent that died looks the same as one never
    // given. An empty parent from the start is allowed; one that became empty during the load is
    // an error.
    const bool hadParent = static_cast<bool>(parent);
    engine::TemplateRef tpl = co_await SpawnGOHelper::Spawn(key, parent.Get());
    std::string why;
    if (!tpl)
        why = "no template under the key '" + key + "'";
    else if (hadParent && !parent)
        why = "the parent of '" + key + "' was destroyed before its template arrived";
    if (!why.empty()) {
        engine::Log::Error("UIContainer.SpawnGO: " + why);
        throw std::runtime_error(why);
    }
    // The template is shared through the cache, so callers receive a copy and must not be handed
    // the template itself.
    co_return engine::Ref<engine::GameObject>(engine::Instantiate(*tpl, parent.Get()));
}

namespace {
const bool registered = engine::RegisterType<UIContainer>(
    "UIContainer", [](engine::TypeBuilder<UIContainer>& t) { t.Base<engine::Behaviour>(); });
} // namespace

} // namespace TesmarGames::Core::UINavigator

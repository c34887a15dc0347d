/*
 * Works out what the groups on an object and its ancestors add up to, by walking from the object
 * to the root on each call; nothing is cached.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"

namespace engine::ui {

namespace {
const bool registered = RegisterType<CanvasGroup>("CanvasGroup", [](TypeBuilder<CanvasGroup>& t) {
    t.Base<Behaviour>();
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
});
} // namespace

GroupState GroupStateOf(const GameObject& go) {
    GroupState s;
    for (const GameObject* g = &go; g; g = g->parent()) {
        bool stop = false;
        for (auto& c : g->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled() || group->IsDestroyRequested()) continue;
            // Clamped per group before multiplying: 0.5 below a group of 2 gives 0.5, not 1.
            s.alpha *= Mathf::Clamp01(group->alpha);
            s.interactable = s.interactable && group->interactable;
            s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts;
            // Only noted here, so other groups on the same object still count before the walk
            // ends.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
    }
    return s;
}

} // namespace engine::ui

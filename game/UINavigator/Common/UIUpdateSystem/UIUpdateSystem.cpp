/*
 * Keeps the shared list of parts and steps them from last to first. Parts enter and leave through
 * Register and UnRegister, which may happen in the middle of a walk, so Update checks its index
 * against the current size each time.
 */
#include "UINavigator/Common/UIUpdateSystem/UIUpdateSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>

namespace TesmarGames::Core::UINavigator {

void UIUpdateSystem::Register(UIUpdateComp& part) {
    listComps.emplace_back(&part);
}

void UIUpdateSystem::UnRegister(UIUpdateComp& part) {
    auto it = std::find_if(listComps.begin(), listComps.end(),
                           [&part](const engine::Ref<UIUpdateComp>& r) { return r.Get() == &part; });
    // A part that is not listed leaves the list unchanged.
    if (it != listComps.end()) listComps.erase(it);
}

void UIUpdateSystem::Update() {
    for (size_t i = listComps.size(); i-- > 0;) {
        // A step may have removed several entries: carry on from the last one left below.
        if (i >= listComps.size()) {
            if (listComps.empty()) break;
            // With five entries, if the step at index 4 removes three, the next index 3 is past
            // the end and becomes 1.
            i = listComps.size() - 1;
        }
        // A copy of the handle, since the step may erase this entry or make the vector reallocate.
        engine::Ref<UIUpdateComp> part = listComps[i];
        if (!part) continue;
        if (!part->gameObject().activeSelf()) continue;
        engine::World::RunAs(part.Get(), [&] { part->OnUpdate(); });
    }
}

namespace {
const bool registered = engine::RegisterType<UIUpdateSystem>(
    "UIUpdateSystem", [](engine::TypeBuilder<UIUpdateSystem>& t) { t.Base<engine::Behaviour>(); });
} // namespace

} // namespace TesmarGames::Core::UINavigator

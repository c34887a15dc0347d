/*
 * Ties a part's place in the shared update list to its lifetime.
 */
#include "UINavigator/Common/UIUpdateSystem/UIUpdateComp.h"

#include "UINavigator/Common/UIUpdateSystem/UIUpdateSystem.h"

#include "engine/core/Reflection.h"

namespace TesmarGames::Core::UINavigator {

// An override must call this one, or the part is never listed and OnUpdate does not run.
void UIUpdateComp::Awake() {
    UIUpdateSystem::Register(*this);
}

void UIUpdateComp::OnDestroy() {
    UIUpdateSystem::UnRegister(*this);
}

namespace {
const bool registered = engine::RegisterType<UIUpdateComp>(
    "UIUpdateComp", [](engine::TypeBuilder<UIUpdateComp>& t) { t.Base<engine::Behaviour>(); });
} // namespace

} // namespace TesmarGames::Core::UINavigator

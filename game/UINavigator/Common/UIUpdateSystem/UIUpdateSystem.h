#pragma once
// One per-frame loop for registered UI parts. The list is class-wide: every UIUpdateSystem in the
// open scenes walks it, so two systems step each part twice a frame. The walk runs from the last
// entry to the first, so a part may unregister itself (or others) while it is being stepped.
#include "UINavigator/Common/UIUpdateSystem/UIUpdateComp.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace TesmarGames::Core::UINavigator {

class UIUpdateSystem : public engine::Behaviour {
public:
    // Handles: a part destroyed without unregistering is skipped, never called.
    inline static std::vector<engine::Ref<UIUpdateComp>> listComps;

    // Appends, also when the part is already listed.
    static void Register(UIUpdateComp& part);
    // Removes the first occurrence.
    static void UnRegister(UIUpdateComp& part);

    void Update() override;
};

} // namespace TesmarGames::Core::UINavigator

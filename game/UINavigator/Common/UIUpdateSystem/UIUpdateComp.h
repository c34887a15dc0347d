#pragma once
// A UI part driven by UIUpdateSystem instead of its own Update: it registers itself at creation
// and unregisters on destruction, and is stepped only while a UIUpdateSystem exists in an open
// scene and its own object's active flag is set (whatever its parents).
#include "engine/core/Component.h"

namespace TesmarGames::Core::UINavigator {

class UIUpdateComp : public engine::Behaviour {
public:
    // One step of the part's behaviour.
    virtual void OnUpdate() = 0;
    void Awake() override;
    void OnDestroy() override;
};

} // namespace TesmarGames::Core::UINavigator

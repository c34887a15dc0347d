#pragma once
// A toggle group that lets others read its toggles (the tab container's group of tab toggles).
#include "engine/ui/Toggle.h"

#include <vector>

namespace TesmarGames::Core::UINavigator {

class ToggleGroupPublish : public engine::ui::ToggleGroup {
public:
    // The toggles registered now, in the order they registered (valid for the call only).
    std::vector<engine::ui::Toggle*> ListToggle() const { return toggles(); }
};

} // namespace TesmarGames::Core::UINavigator

#pragma once
// A tab view: shown with its show transition while its toggle is on, hidden with its hide
// transition and then switched off when its toggle goes off (TabContainer does both).
#include "UINavigator/UINavigator/Master/EView.h"

#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"

namespace TesmarGames::Core::UINavigator {

class Tab : public EView {
public:
    engine::Ref<engine::ui::Toggle> toggleThisTab;
};

} // namespace TesmarGames::Core::UINavigator

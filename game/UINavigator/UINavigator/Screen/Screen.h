#pragma once
// A screen of the stack, with back buttons that pop the current screen (whichever that is).
#include "UINavigator/UINavigator/Screen/ScreenView.h"

#include "engine/ui/Button.h"

#include <vector>

namespace TesmarGames::Core::UINavigator {

class Screen : public ScreenView {
public:
    void Awake() override;

    static void Reflect();

protected:
    engine::Task<void> Initialize() override;
    // Starts ScreenContainer::Pop without waiting.
    virtual void OnBack();

    std::vector<engine::Ref<engine::ui::Button>> btnsBack;
};

} // namespace TesmarGames::Core::UINavigator

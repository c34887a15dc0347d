#pragma once
// A short text panel shown for a while by MonoToast or OverloadToastContainer.
#include "UINavigator/UINavigator/Master/EView.h"

#include "engine/ui/Text.h"

#include <string>

namespace TesmarGames::Core::UINavigator {

class Toast : public EView {
public:
    engine::Ref<engine::ui::Text> contentTxt;

    virtual void Init(const std::string& content);

    static void Reflect();
};

} // namespace TesmarGames::Core::UINavigator

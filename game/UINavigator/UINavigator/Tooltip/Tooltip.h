#pragma once
// A text panel placed beside a target; TooltipContainer shows one at a time and the next primary
// press closes it.
#include "UINavigator/UINavigator/Master/EView.h"

#include "engine/core/Math.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace TesmarGames::Core::UINavigator {

// The side of the target a tooltip goes to.
enum class TooltipPosition : int32_t {
    TOP = 0,
    BOTTOM = 1,
    LEFT = 2,
    RIGHT = 3,
    TOPLEFT = 4,
    TOPRIGHT = 5,
    BOTTOMLEFT = 6,
    BOTTOMRIGHT = 7
};

class Tooltip : public EView {
public:
    engine::Ref<engine::ui::Text> contentTxt;

    // Sets the text, then (a frame later) shows the tooltip at the position; not awaited.
    void Init(const std::string& content, engine::Vector2 position, bool isLocalPosition = false);

    static void Reflect();

private:
    engine::Task<void> ShowAt(engine::Vector2 position, bool isLocalPosition);
};

} // namespace TesmarGames::Core::UINavigator

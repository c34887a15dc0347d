#pragma once
// One statistics row of the collection: a caption and a stored counter, read each time the row is
// shown. Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>

class ItemAchieve : public engine::Behaviour {
public:
    std::string title;
    // The stored integer shown (a statistics counter or any other stored integer).
    std::string keyItem;
    engine::Ref<engine::ui::Text> txtTitle;
    engine::Ref<engine::ui::Text> txtCount;

    void OnEnable() override;
};

#pragma once
// One difficulty toggle of the transport panel and the difficulty it starts.
#include "GameScripts/GameManager/VanChuyenLevel.h"
#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"

struct VanChuyenDataToggle {
    engine::Ref<engine::ui::Toggle> toggle;
    VanChuyenLevel level = VanChuyenLevel::Rookie;
};

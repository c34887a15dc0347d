#pragma once
// The transport panel's start: the first difficulty toggle that is on (in list order) sets mode 3
// and that difficulty as the level, then "Loading"; with none on, the play button does nothing.
#include "GameScripts/Menu/LevelPlay/VanChuyenDataToggle.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

#include <vector>

class VanChuyenWeaponPlay : public engine::Behaviour {
public:
    static constexpr int TRANSPORT_MODE = 3;

    engine::Ref<engine::ui::Button> btnPlay;
    std::vector<VanChuyenDataToggle> levelToggle;

    void Awake() override;
    void OnPlay();
};

#pragma once
// The tutorial overlay: shown at creation, over the mission panel, which it hides; the objects of
// `listGONeedDisable` come and go with it. Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <vector>

class Tutorial : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> pnlTutorial;
    engine::Ref<engine::GameObject> pnlMission;
    std::vector<engine::Ref<engine::GameObject>> listGONeedDisable;

    void Awake() override;
    void ActivePnlTutorial(bool x);
};

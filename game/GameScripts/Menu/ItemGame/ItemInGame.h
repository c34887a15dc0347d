#pragma once
// Shows or hides one panel from a control.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class ItemInGame : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> pnlItemInGame;

    void SetActivePnlItemInGame(bool x);
};

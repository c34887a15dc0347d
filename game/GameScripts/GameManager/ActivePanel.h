#pragma once
// A panel shown once ever: at the first frame, unless its marker key is stored, the marker is
// stored and the panel is shown. Closing it does not matter: the marker is already there.
// Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <string>

class ActivePanel : public engine::Behaviour {
public:
    std::string ppKey;
    engine::Ref<engine::GameObject> pnl;

    // The value the marker is stored with.
    static constexpr int SEEN = 0;

    void Start() override;
    void OnExitPnl();
};

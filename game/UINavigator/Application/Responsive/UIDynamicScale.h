#pragma once
// Resizes a UI rectangle by how far the screen is from a reference size: the factor is the height
// ratio or the width ratio, whichever differs more from 1 (a tie takes the width). Always from the
// size the rectangle had at creation, so scaling again never compounds; a change of screen size
// scales again once it has scaled. Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine::ui {
class RectTransform;
}

namespace TesmarGames::Core::UINavigator {

class UIDynamicScale : public engine::Behaviour {
public:
    engine::Vector2 defaultScreenSize{1080, 1920};
    bool onAwake = false;
    bool onEnable = false;
    bool onStart = false;
    engine::Ref<engine::ui::RectTransform> thisRect;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void Scale();
    // The factor for a screen of W x H pixels against the reference; 1 when either is not positive.
    static float Factor(engine::Vector2 reference, float W, float H);

private:
    engine::Vector2 _originRectSize{};
    bool scaled = false;
    int scaledWidth = 0;
    int scaledHeight = 0;
};

} // namespace TesmarGames::Core::UINavigator

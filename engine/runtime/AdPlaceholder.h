#pragma once
// Draws the local advert provider's adverts: a full-screen placeholder with a close button (usable
// once the provider lets it close) and the banner strip. Lives on a kept-alive object that the
// runtime creates; input goes through the UI, so the placeholder blocks what lies under it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Text;
class Button;
} // namespace engine::ui

namespace engine {

class AdPlaceholder : public Behaviour {
public:
    void Awake() override;
    void Update() override;

    // Creates the kept-alive view object in the current World.
    static GameObject& Create();

private:
    Ref<GameObject> fullscreen;
    Ref<GameObject> banner;
    Ref<ui::Text> caption;
    Ref<ui::Button> close;
    bool placedAtTop = false; // where the banner strip was laid out last
};

} // namespace engine

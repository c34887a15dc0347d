#pragma once
// A UI element the player drags within fixed bounds of its anchored position: x from -745 to 745,
// y from -450 to 300, ends included. A drag step that would leave the x bounds is refused whole;
// one that would leave the y bounds keeps its x movement. Frame-loop thread only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

class DragUI : public engine::Behaviour, public engine::ui::IDragHandler {
public:
    engine::Ref<engine::ui::RectTransform> m_RectTransform;

    static constexpr float MAX_X = 745;
    static constexpr float MIN_X = -745;
    static constexpr float MAX_Y = 300;
    static constexpr float MIN_Y = -450;

    void OnDrag(engine::ui::PointerEventData& e) override;
    // One drag step of (dx, dy), as OnDrag applies it.
    void DragBy(engine::Vector2 delta);
};

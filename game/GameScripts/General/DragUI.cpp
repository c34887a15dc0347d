/*
 * Adds each drag event's movement to the element's anchored position, testing the x bounds before
 * the y bounds.
 */
#include "GameScripts/General/DragUI.h"

#include "engine/core/Reflection.h"

namespace {

const bool registered = engine::RegisterType<DragUI>("DragUI", [](engine::TypeBuilder<DragUI>& t) {
    t.Base<engine::Behaviour>();
    t.Field("m_RectTransform", &DragUI::m_RectTransform);
});

} // namespace

void DragUI::OnDrag(engine::ui::PointerEventData& e) {
    DragBy(e.delta);
}

void DragUI::DragBy(engine::Vector2 delta) {
    if (!m_RectTransform) return;
    engine::Vector2 p = m_RectTransform->anchoredPosition();
    const float x = p.x + delta.x;
    // From x = 740, a step of (10, 5) gives 750 > 745, so y stays unchanged too.
    if (x > MAX_X || x < MIN_X) return;
    p.x = x;
    const float y = p.y + delta.y;
    if (y <= MAX_Y && y >= MIN_Y) p.y = y;
    m_RectTransform->SetAnchoredPosition(p);
}

#pragma once
// GridLayoutGroup: places the active children of its object in rows of `columns` cells of
// `cellSize`, `spacing` apart, the grid centred horizontally as a block (a short last row starts in the
// first column) and hanging from the top edge of the object's rect. Each child is anchored and pivoted at its
// cell's centre and sized to the cell. It arranges in LateUpdate (before the UI slot), so children added or
// shown this frame are placed before they are drawn. Children without a RectTransform are skipped.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {

class GridLayoutGroup : public Behaviour {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    // Cells per row; values below 1 count as 1.
    int columns = 1;

    void LateUpdate() override { Arrange(); }
    // Places the children now.
    void Arrange();
};

} // namespace engine::ui

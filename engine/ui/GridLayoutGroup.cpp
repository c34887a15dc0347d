/*
 * Computes a centred top-down grid from the active children and writes anchors, pivot, size and
 * position to each RectTransform that differs.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

namespace engine::ui {

namespace {
const bool registered = RegisterType<GridLayoutGroup>("GridLayoutGroup", [](TypeBuilder<GridLayoutGroup>& t) {
    t.Base<Behaviour>();
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("columns", &GridLayoutGroup::columns);
});
} // namespace

void GridLayoutGroup::Arrange() {
    const int perRow = std::max(1, columns);
    int placed = 0;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < transform().childCount(); ++i) {
        GameObject& child = transform().GetChild(i)->gameObject();
        if (!child.activeSelf()) continue;
        if (auto* rt = child.GetComponent<RectTransform>()) cells.push_back(rt);
    }
    const int count = static_cast<int>(cells.size());
    // With fewer children than columns, the block is only as wide as the children present, so it
    // stays centred.
    const int rowLength = std::min(count, perRow);
    const float rowWidth = rowLength * cellSize.x + std::max(0, rowLength - 1) * spacing.x;
    for (RectTransform* rt : cells) {
        const int col = placed % perRow, row = placed / perRow;
        ++placed;
        // Five cells of 100 with spacing 10 in 3 columns give rowWidth 320. The first centre is at
        // (-110, -50); the fifth, in column 1 of row 1, is at (0, -160).
        const Vector2 at{-rowWidth / 2 + cellSize.x / 2 + col * (cellSize.x + spacing.x),
                         -(cellSize.y / 2 + row * (cellSize.y + spacing.y))};
        // Setters are called only on a difference, so a settled grid writes nothing in its
        // LateUpdate pass.
        if (rt->anchorMin() != Vector2{0.5f, 1} || rt->anchorMax() != Vector2{0.5f, 1})
            rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
        if (rt->sizeDelta() != cellSize) rt->SetSizeDelta(cellSize);
        if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
    }
}

} // namespace engine::ui

// Grid layout: rows of `columns` cells hanging from the top edge, centred across, hidden children
// leaving no gap.
#include "engine/ui/GridLayoutGroup.h"

#include "UiFixture.h"

namespace uitest {

class GridLayout : public UiFixture {};

TEST_F(GridLayout, PlacesActiveChildrenInCentredRowsFromTheTop) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Grid", canvas, {0, 0}, {1000, 600});
    auto& grid = panel.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {20, 10};
    grid.columns = 3;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(&MakeRect("Cell" + std::to_string(i), panel, {7, 7}, {1, 1}));
    world.CreateGameObject("NoRect", &panel.transform()); // skipped
    cells[1]->gameObject().SetActive(false);
    world.Step(FRAME);

    // Four active cells: a row of three (340 wide) and one below, under the top edge.
    const Vector2 expected[] = {{-120, -25}, {0, 0}, {0, -25}, {120, -25}, {-120, -85}};
    for (int i = 0; i < 5; ++i) {
        if (i == 1) {
            EXPECT_EQ(cells[1]->anchoredPosition(), (Vector2{7, 7})) << "hidden cells stay where they were";
            continue;
        }
        EXPECT_EQ(cells[i]->anchorMin(), (Vector2{0.5f, 1})) << i;
        EXPECT_EQ(cells[i]->anchorMax(), (Vector2{0.5f, 1})) << i;
        EXPECT_EQ(cells[i]->sizeDelta(), (Vector2{100, 50})) << i;
        EXPECT_NEAR(cells[i]->anchoredPosition().x, expected[i].x, 1e-4f) << i;
        EXPECT_NEAR(cells[i]->anchoredPosition().y, expected[i].y, 1e-4f) << i;
    }

    cells[1]->gameObject().SetActive(true);
    world.Step(FRAME);
    EXPECT_NEAR(cells[1]->anchoredPosition().x, 0, 1e-4f);
    EXPECT_NEAR(cells[1]->anchoredPosition().y, -25, 1e-4f);
    // The grid is centred as a block: the short second row starts in the first column.
    EXPECT_NEAR(cells[3]->anchoredPosition().x, -120, 1e-4f);
    EXPECT_NEAR(cells[3]->anchoredPosition().y, -85, 1e-4f);
    EXPECT_NEAR(cells[4]->anchoredPosition().x, 0, 1e-4f);
    EXPECT_NEAR(cells[4]->anchoredPosition().y, -85, 1e-4f);
}

TEST_F(GridLayout, FewerThanOneColumnCountsAsOne) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeRect("Grid", canvas, {0, 0}, {400, 400});
    auto& grid = panel.gameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {80, 40};
    grid.columns = 0;
    RectTransform& a = MakeRect("A", panel, {0, 0}, {1, 1});
    RectTransform& b = MakeRect("B", panel, {0, 0}, {1, 1});
    world.Step(FRAME);
    EXPECT_NEAR(a.anchoredPosition().x, 0, 1e-4f);
    EXPECT_NEAR(a.anchoredPosition().y, -20, 1e-4f);
    EXPECT_NEAR(b.anchoredPosition().y, -60, 1e-4f);
}

} // namespace uitest

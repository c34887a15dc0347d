/*
 * Checks the geometry that Image::mesh() produces for simple, filled, sliced and aspect-preserving
 * pictures. Tests create an Image under one shared canvas, write its public fields, then read
 * mesh() again to see the result of those writes. Quads are checked by vertex index, counted
 * clockwise from the top-left: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left. Radial
 * fills have no such fixed shape, so they are judged by point coverage and total area instead.
 */
#include "UiFixture.h"

#include "engine/render/Sprite.h"

#include <cmath>

using namespace uitest;

namespace {

SpriteHandle Solid(int w, int h) {
    // Every byte is 255, giving opaque white. The cast comes first so that the whole product is
    // computed in size_t rather than int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
    return Sprite::FromTexture(Texture::FromPixels(w, h, px.data()), {.pixelsPerUnit = 100});
}

// Is p inside one of the mesh's triangles?
bool Covers(const UIMesh& m, Vector2 p) {
    // Twice the signed area of a, b, c; the sign tells on which side of the line a-b the point c
    // lies.
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // Writing i + 2 < size avoids the unsigned wrap that size() - 2 would give on an empty mesh,
    // for which the answer is false.
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                c = m.vertices[m.indices[i + 2]].position;
        float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        // Mixed signs mean p is outside. Accepting all-negative as well as all-positive makes the
        // winding irrelevant, and a zero puts points on an edge inside.
        if (!(neg && pos)) return true;
    }
    return false;
}

// Overlapping triangles are counted twice here, so a total that matches the expected area also
// rules out overlaps, which Covers cannot notice.
float Area(const UIMesh& m) {
    float a = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vector2 p = m.vertices[m.indices[i]].position, q = m.vertices[m.indices[i + 1]].position,
                r = m.vertices[m.indices[i + 2]].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x)) / 2;
    }
    return a;
}

class Images : public UiFixture {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
    }
    // Centred on its pivot: the rect spans -w/2..w/2, -h/2..h/2.
    Image& Make(float w, float h) {
        // Repeated calls add further objects with the same name, so tests keep the returned
        // reference instead of looking the object up.
        auto& go = world.CreateGameObject("Image", &canvas->transform());
        go.AddComponent<RectTransform>().SetSizeDelta({w, h});
        return go.AddComponent<Image>();
    }
};

} // namespace

TEST_F(Images, SimpleCoversTheRect) {
    Image& img = Make(200, 100);
    img.color = {0.2f, 0.4f, 0.6f, 1};
    const UIMesh& m = img.mesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].position, (Vector2{-100, 50}));
    EXPECT_EQ(m.vertices[2].position, (Vector2{100, -50}));
    // The v coordinate runs upwards, so the top edge has v = 1.
    EXPECT_EQ(m.vertices[0].uv, (Vector2{0, 1}));
    EXPECT_EQ(m.vertices[2].uv, (Vector2{1, 0}));
    EXPECT_EQ(m.vertices[1].color, img.color);
    EXPECT_FALSE(m.texture); // no sprite: plain colour
}

// A quarter of 200 x 100 is a strip 50 wide or 25 high. Origin 0 starts at the left or bottom, 1
// at the right or top. The uvs are cut by the same fraction, so the picture is uncovered, not
// squeezed: filling from the right keeps x 50..100 and u 0.75..1.
TEST_F(Images, LinearFillsFromEachOrigin) {
    struct Case {
        FillMethod method;
        int origin;
        Vector2 min, max, uvMin, uvMax;
    } cases[] = {
        {FillMethod::Horizontal, 0, {-100, -50}, {-50, 50}, {0, 0}, {0.25f, 1}},
        {FillMethod::Horizontal, 1, {50, -50}, {100, 50}, {0.75f, 0}, {1, 1}},
        {FillMethod::Vertical, 0, {-100, -50}, {100, -25}, {0, 0}, {1, 0.25f}},
        {FillMethod::Vertical, 1, {-100, 25}, {100, 50}, {0, 0.75f}, {1, 1}},
    };
    for (auto& c : cases) {
        // Method and origin are packed into one number so that a failure names its case.
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
        Image& img = Make(200, 100);
        img.type = ImageType::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = 0.25f;
        const UIMesh& m = img.mesh();
        ASSERT_EQ(m.vertices.size(), 4u);
        EXPECT_EQ(m.vertices[3].position, c.min); // bottom-left
        EXPECT_EQ(m.vertices[1].position, c.max); // top-right
        EXPECT_NEAR(m.vertices[3].uv.x, c.uvMin.x, 1e-6f);
        EXPECT_NEAR(m.vertices[3].uv.y, c.uvMin.y, 1e-6f);
        EXPECT_NEAR(m.vertices[1].uv.x, c.uvMax.x, 1e-6f);
        EXPECT_NEAR(m.vertices[1].uv.y, c.uvMax.y, 1e-6f);
    }
}

TEST_F(Images, RadialFillSweepsFromItsOrigin) {
    Image& img = Make(200, 200);
    img.type = ImageType::Filled;
    img.fillMethod = FillMethod::Radial360;
    img.fillOrigin = static_cast<int>(Origin360::Bottom);
    img.fillAmount = 0.3f; // 108 degrees
    img.fillClockwise = true;
    const UIMesh* m = &img.mesh();
    // Clockwise from the bottom: the bottom-left quarter and the left edge up to 18 degrees above it.
    EXPECT_TRUE(Covers(*m, {-80, -80}));
    // This point is about 12.5 degrees above the middle, inside the 18 that remain after the first
    // 90; the next one, at about 29 degrees, is outside.
    EXPECT_TRUE(Covers(*m, {-90, 20}));
    EXPECT_FALSE(Covers(*m, {-90, 50}));
    EXPECT_FALSE(Covers(*m, {80, -80}));
    EXPECT_FALSE(Covers(*m, {80, 80}));
    // The sweep ends on the left edge at tan(18 degrees) above the middle.
    EXPECT_NEAR(m->vertices.back().position.x, -100, 1e-3f);
    EXPECT_NEAR(m->vertices.back().position.y, 100 * std::tan(18 * DEG2RAD), 1e-2f);
    // Exact area of that part of the square: the bottom-left triangle pair plus the sliver.
    float expected = 100 * 100 / 2.0f + 100 * 100 / 2.0f + 100 * (100 * std::tan(18 * DEG2RAD)) / 2;
    // 10000 for the quarter plus about 1625 for the sliver, roughly 11625 of the square's 40000.
    EXPECT_NEAR(Area(*m), expected, 1);

    // Reversing the direction mirrors the sweep, so the bottom-right quarter is filled first.
    img.fillClockwise = false;
    m = &img.mesh();
    EXPECT_TRUE(Covers(*m, {80, -80}));
    EXPECT_FALSE(Covers(*m, {-80, -80}));

    // Clockwise from the top goes to the right, the opposite side from a clockwise sweep that
    // starts at the bottom.
    img.fillOrigin = static_cast<int>(Origin360::Top);
    img.fillClockwise = true;
    m = &img.mesh();
    EXPECT_TRUE(Covers(*m, {80, 80}));
    EXPECT_FALSE(Covers(*m, {-80, 80}));

    // An empty fill yields no vertices at all, while a full one must add up to the whole square.
    img.fillAmount = 0;
    EXPECT_TRUE(img.mesh().vertices.empty());
    img.fillAmount = 1;
    EXPECT_NEAR(Area(img.mesh()), 200 * 200, 1e-2f);
}

TEST_F(Images, PreserveAspectFitsTheSpriteAroundThePivot) {
    Image& img = Make(400, 400);
    img.sprite = Solid(200, 100);
    img.preserveAspect = true;
    const UIMesh& m = img.mesh();
    // The 2:1 sprite is limited by the width: 400 wide makes it 200 high, so y spans -100..100.
    EXPECT_EQ(m.vertices[3].position, (Vector2{-200, -100}));
    EXPECT_EQ(m.vertices[1].position, (Vector2{200, 100}));
    EXPECT_TRUE(m.texture);
    img.GetComponent<RectTransform>()->SetPivot({0.5f, 0}); // bottom pivot: the picture sits on the bottom
    // The rect is relative to the pivot, so it is read only after the pivot has moved.
    Rect r = img.GetComponent<RectTransform>()->rect();
    EXPECT_EQ(img.mesh().vertices[3].position, (Vector2{r.x, r.y}));
    EXPECT_EQ(img.mesh().vertices[1].position, (Vector2{r.x + 400, r.y + 200}));
}

TEST_F(Images, SlicedKeepsItsBorders) {
    Image& img = Make(300, 100);
    img.sprite = Solid(30, 30);
    img.type = ImageType::Sliced;
    img.border = {10, 10, 10, 10};
    const UIMesh& m = img.mesh();
    ASSERT_EQ(m.QuadCount(), 9);
    // Lower-left corner patch: 10 x 10, a third of the sprite.
    EXPECT_EQ(m.vertices[3].position, (Vector2{-150, -50}));
    EXPECT_EQ(m.vertices[1].position, (Vector2{-140, -40}));
    EXPECT_NEAR(m.vertices[1].uv.x, 1 / 3.0f, 1e-6f);
    // The middle patch stretches.
    const UIVertex* mid = &m.vertices[4 * 4];
    EXPECT_EQ(mid[3].position, (Vector2{-140, -40}));
    EXPECT_EQ(mid[1].position, (Vector2{140, 40}));
    img.fillCenter = false;
    EXPECT_EQ(img.mesh().QuadCount(), 8);
    // Borders wider than the rect shrink to fit.
    img.GetComponent<RectTransform>()->SetSizeDelta({10, 10});
    // Two borders of 10 must share a width of 10, so each becomes 5 and the corner patch spans
    // -5..0 on both axes.
    EXPECT_EQ(img.mesh().vertices[1].position, (Vector2{0, 0}));
}

TEST_F(Images, WritingAFieldRebuildsOnce) {
    Image& img = Make(100, 100);
    img.mesh();
    // Read after the first mesh() so that the initial build is not counted. The two field writes
    // below then cost one rebuild together, and a resize through the RectTransform costs one more.
    int n = img.RebuildCount();
    img.mesh();
    EXPECT_EQ(img.RebuildCount(), n);
    img.type = ImageType::Filled;
    img.fillAmount = 0.5f;
    img.mesh();
    EXPECT_EQ(img.RebuildCount(), n + 1);
    img.GetComponent<RectTransform>()->SetSizeDelta({50, 50});
    img.mesh();
    EXPECT_EQ(img.RebuildCount(), n + 2);
    img.color = {1, 0, 0, 1};
    EXPECT_EQ(img.mesh().vertices[0].color, img.color);
}

TEST_F(Images, SceneDataSetsTheFill) {
    Json scene = Json::parse(
        R"({"objects": [{"name": "C", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Gauge", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]},
        {"type": "Image", "color": "#ff8000ff", "imageType": 2, "fillMethod": 0, "fillOrigin": 1, "fillAmount": 0.4}]}]}]})");
    world.LoadSceneFromJson(scene, "gauge");
    auto* img = world.Find("C/Gauge")->GetComponent<Image>();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->type, ImageType::Filled);
    // Filling 0.4 of 100 from the right covers x 10..50 of a rect spanning -50..50.
    EXPECT_EQ(img->mesh().vertices[3].position, (Vector2{10, -50}));
    EXPECT_NEAR(img->color.g, 128 / 255.0f, 1e-6f);
}

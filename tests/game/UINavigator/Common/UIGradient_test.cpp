// Gradient effects on built meshes: the direction arithmetic (45 degrees on 200 x 100 bent to
// (0.4472, 0.8944)), the gradient's vertices at 45 and 90 degrees, white defaults changing
// nothing, the four-corner blend, the label effects by vertex number whatever the mesh, a
// disabled effect, and the rebuilds that SetGradient and SetDirty cause.
#include "../UINavigatorWorld.h"

#include "UINavigator/Common/UIGradient/SetDirty.h"
#include "UINavigator/Common/UIGradient/UICornersGradient.h"
#include "UINavigator/Common/UIGradient/UIGradient.h"
#include "UINavigator/Common/UIGradient/UIGradientUtils.h"
#include "UINavigator/Common/UIGradient/UITextCornersGradient.h"
#include "UINavigator/Common/UIGradient/UITextGradient.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace uinav_test;
using engine::Color;
using engine::Vector2;

namespace {

// Expected values go through the same rounding to 1/255 steps as the mesh colours. For example
// 0.27639 x 255 is 70.48, which gives 70/255 or 0.2745, and 0.5 becomes 128/255.
float Byte(float v) {
    return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;
}

// The tolerance of 1e-5 is far below one colour step of 1/255, about 0.0039, so a channel that is
// off by a single step fails.
void ExpectColor(Color got, Color want, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << where;
    EXPECT_NEAR(got.g, want.g, 1e-5) << where;
    EXPECT_NEAR(got.b, want.b, 1e-5) << where;
    EXPECT_NEAR(got.a, want.a, 1e-5) << where;
}

TEST(GradientUtils, DirectionsAndTheAspectRatio) {
    const engine::Rect wide{-100, -50, 200, 100};
    Vector2 d90 = UIGradientUtils::RotationDir(90);
    EXPECT_NEAR(d90.x, 0, 1e-6);
    EXPECT_NEAR(d90.y, 1, 1e-6);
    Vector2 up = UIGradientUtils::CompensateAspectRatio(wide, {0, 1});
    EXPECT_NEAR(up.x, 0, 1e-6);
    EXPECT_NEAR(up.y, 1, 1e-6);
    // The direction (0.7071, 0.7071) has its x scaled by height over width, 0.5, giving (0.3536,
    // 0.7071). Dividing by the length 0.7906 gives (0.4472, 0.8944).
    Vector2 d45 = UIGradientUtils::CompensateAspectRatio(wide, UIGradientUtils::RotationDir(45));
    EXPECT_NEAR(d45.x, 0.4472f, 1e-4);
    EXPECT_NEAR(d45.y, 0.8944f, 1e-4);
    // A direction too short to normalise must come out as exactly zero, not be blown up to length
    // 1.
    Vector2 none = UIGradientUtils::CompensateAspectRatio(wide, {0.000001f, 0});
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
}

TEST(GradientUtils, MatrixOfDirectionOneZeroIsThePlaceInsideTheRectangle) {
    const engine::Rect r{-100, -50, 200, 100};
    // For this direction the result is ((x + 100) / 200, (y + 50) / 100), so (50, -25) lands at
    // (150/200, 25/100) = (0.75, 0.25).
    auto m = UIGradientUtils::LocalPositionMatrix(r, {1, 0});
    const struct {
        Vector2 p, q;
    } cases[] = {
        {{-100, -50}, {0, 0}}, {{100, 50}, {1, 1}}, {{0, 0}, {0.5f, 0.5f}}, {{50, -25}, {0.75f, 0.25f}}};
    for (const auto& c : cases) {
        Vector2 got = m * c.p;
        EXPECT_NEAR(got.x, c.q.x, 1e-5);
        EXPECT_NEAR(got.y, c.q.y, 1e-5);
    }
    // At the centre each corner weighs a quarter: red and green are each 1 in two corners, giving
    // 0.5, and blue in one, giving 0.25.
    Color mid = UIGradientUtils::Bilerp({0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0.5f, 0.5f});
    ExpectColor(mid, {0.5f, 0.5f, 0.25f, 1}, "bilerp centre");
    // The second colour lies along x from the first, so x = 2 runs past it: 0 + 2 x (1 - 0) = 2.
    Color beyond = UIGradientUtils::Bilerp({0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0});
    EXPECT_FLOAT_EQ(beyond.r, 2) << "not clamped";
}

// The image pointer is set by MakeImage and stays null in the label tests, so At may be used only
// after MakeImage.
struct Effects : ::testing::Test {
    UINavigatorWorld w;
    engine::ui::Image* image = nullptr;

    // The mesh lies around the centre of the rectangle, so a size of 200 x 100 puts its corners at
    // x = -100 and 100 and y = -50 and 50.
    engine::GameObject& MakeImage(Vector2 size, Color color = Color::White()) {
        auto& go = w.world.CreateGameObject("Img");
        go.transform().SetParent(&w.Canvas().transform());
        go.AddComponent<engine::ui::RectTransform>().SetSizeDelta(size);
        image = &go.AddComponent<engine::ui::Image>();
        image->color = color;
        return go;
    }
    // The colour of the mesh vertex at a local position.
    Color At(Vector2 p) {
        // Asking for the mesh builds it first if it is marked dirty, so At sees the effect
        // settings as they are at the call.
        for (const auto& v : image->mesh().vertices)
            if (std::fabs(v.position.x - p.x) < 1e-3 && std::fabs(v.position.y - p.y) < 1e-3) return v.color;
        // Does not stop the test: the caller goes on with a default colour and may report a second
        // mismatch for the same corner.
        ADD_FAILURE() << "no vertex at " << p.x << "," << p.y;
        return {};
    }
};

TEST_F(Effects, GradientAtFortyFiveDegreesBentForTheRectangle) {
    auto& go = MakeImage({200, 100});
    auto& g = go.AddComponent<UIGradient>();
    g.m_gradient = engine::Gradient::Linear({0, 0, 0, 1}, {1, 1, 1, 1});
    g.m_angle = 45;
    // Turns on the bending for the aspect ratio; without it the plain 45 degree direction would be
    // used and the corner values below would differ.
    g.m_ignoreRatio = false;
    image->SetVerticesDirty();
    // 0.5 + s u + c v with (c, s) = (0.4472, 0.8944), u and v from -0.5 to 0.5; ends held.
    const struct {
        // Top left has u = -0.5 and v = 0.5, so t = 0.5 - 0.4472 + 0.2236 = 0.2764. Top right
        // comes to 1.17 and is held at 1, bottom left to -0.17 and is held at 0.
        Vector2 p;
        float t;
    } corners[] = {{{-100, 50}, 0.27639f}, {{100, 50}, 1}, {{100, -50}, 0.72361f}, {{-100, -50}, 0}};
    for (const auto& c : corners) {
        const float k = Byte(c.t);
        ExpectColor(At(c.p), {k, k, k, 1}, std::to_string(c.p.x) + "," + std::to_string(c.p.y));
    }
}

// With angles along an axis t is 0.5 + u at 90 degrees and 0.5 + v at 0. The aspect ratio cannot
// bend such directions, so m_ignoreRatio is left at its default.
TEST_F(Effects, GradientAtNinetyDegreesRunsFromLeftToRight) {
    auto& go = MakeImage({200, 100});
    auto& g = go.AddComponent<UIGradient>();
    g.m_gradient = engine::Gradient::Linear({1, 0, 0, 1}, {0, 0, 1, 1});
    g.m_angle = 90;
    image->SetVerticesDirty();
    ExpectColor(At({-100, 50}), {1, 0, 0, 1}, "top left");
    ExpectColor(At({-100, -50}), {1, 0, 0, 1}, "bottom left");
    ExpectColor(At({100, 50}), {0, 0, 1, 1}, "top right");
    ExpectColor(At({100, -50}), {0, 0, 1, 1}, "bottom right");
    g.m_angle = 0; // from the bottom edge to the top
    // The mesh has been built for 90 degrees by now, and writing the field alone does not ask for
    // a new one.
    image->SetVerticesDirty();
    ExpectColor(At({-100, -50}), {1, 0, 0, 1}, "bottom at 0");
    ExpectColor(At({-100, 50}), {0, 0, 1, 1}, "top at 0");
}

TEST_F(Effects, WhiteDefaultsChangeNothing) {
    // These channels are 51, 102 and 153 out of 255, whole steps, so the colour can be compared
    // without Byte.
    const Color base{0.2f, 0.4f, 0.6f, 1};
    auto& go = MakeImage({200, 100}, base);
    go.AddComponent<UIGradient>();
    go.AddComponent<UICornersGradient>();
    go.AddComponent<UITextGradient>();
    go.AddComponent<UITextCornersGradient>();
    image->SetVerticesDirty();
    // Makes sure that the loop below has vertices to check; over an empty mesh it would pass
    // without testing anything.
    ASSERT_EQ(image->mesh().vertices.size(), 4u);
    for (const auto& v : image->mesh().vertices)
        ExpectColor(v.color, base, "vertex");
}

TEST_F(Effects, CornersGradientPutsEachColourOnItsCornerTimesTheVertexColour) {
    auto& go = MakeImage({300, 120}, {1, 1, 1, 0.6f});
    auto& g = go.AddComponent<UICornersGradient>();
    g.m_topLeftColor = {1, 0, 0, 1};
    g.m_topRightColor = {0, 1, 0, 1};
    g.m_bottomRightColor = {0, 0, 1, 1};
    g.m_bottomLeftColor = {1, 1, 0, 0.5f};
    image->SetVerticesDirty();
    ExpectColor(At({-150, 60}), {1, 0, 0, Byte(0.6f)}, "top left");
    ExpectColor(At({150, 60}), {0, 1, 0, Byte(0.6f)}, "top right");
    ExpectColor(At({150, -60}), {0, 0, 1, Byte(0.6f)}, "bottom right");
    // Alpha is multiplied as well: 0.5 of the corner times 0.6 of the image is 0.3, stored as
    // 77/255.
    ExpectColor(At({-150, -60}), {1, 1, 0, Byte(0.3f)}, "bottom left");
}

TEST_F(Effects, ADisabledEffectChangesNothing) {
    auto& go = MakeImage({200, 100});
    auto& g = go.AddComponent<UICornersGradient>();
    g.m_topLeftColor = {0, 0, 0, 1};
    image->SetVerticesDirty();
    ExpectColor(At({-100, 50}), {0, 0, 0, 1}, "enabled");
    // No SetVerticesDirty follows, so switching the effect off has to cause the rebuild itself.
    g.SetEnabled(false);
    ExpectColor(At({-100, 50}), {1, 1, 1, 1}, "disabled");
}

TEST_F(Effects, SetGradientRebuildsTheGraphicAndSetDirtyEveryFrame) {
    auto& go = MakeImage({200, 100});
    auto& g = go.AddComponent<UIGradient>();
    // SetGradient marks the graphic this reference points to, so it is set before the call.
    g.m_graphic = engine::Ref<engine::ui::Graphic>(image);
    // Builds whatever is still pending, so that the count read next does not include the first
    // build.
    image->mesh();
    const int before = image->RebuildCount();
    g.SetGradient(engine::Gradient::Constant({0, 1, 0, 1}));
    EXPECT_TRUE(image->IsVerticesDirty());
    ExpectColor(At({-100, 50}), {0, 1, 0, 1}, "new gradient");
    // Setting the gradient only marks the mesh; the single rebuild happened when At read it.
    EXPECT_EQ(image->RebuildCount(), before + 1);
    go.AddComponent<SetDirty>();
    for (int i = 0; i < 3; ++i) {
        image->mesh();
        // The mark must be gone before the frame, or the check after it would be met by the old
        // one.
        ASSERT_FALSE(image->IsVerticesDirty());
        w.Frame();
        EXPECT_TRUE(image->IsVerticesDirty()) << "marked again in frame " << i;
    }
}

// Six vertices, as no quad mesh has: vertex i still takes corner i mod 4.
engine::ui::UIMesh Odd(Color c) {
    engine::ui::UIMesh m;
    // The positions form no quad on purpose: a result that depended on them and not on the vertex
    // number would not match.
    for (int i = 0; i < 6; ++i)
        m.vertices.push_back({{static_cast<float>(i * 7), static_cast<float>(-i)}, c, {}});
    return m;
}

TEST_F(Effects, TextGradientTintsByVertexNumberTopToBottom) {
    auto& go = w.world.CreateGameObject("Label");
    go.AddComponent<engine::ui::RectTransform>();
    auto& g = go.AddComponent<UITextGradient>();
    g.m_color1 = {1, 0.5f, 0, 1};
    g.m_color2 = {0, 0, 1, 1};
    engine::ui::UIMesh m = Odd({1, 1, 1, 1});
    g.ModifyMesh(m);
    const Color top{1, Byte(0.5f), 0, 1}, bottom{0, 0, 1, 1};
    // Numbers 0 and 1 are the top corners and 2 and 3 the bottom ones; 4 and 5 begin the next
    // group of four and are top again.
    const Color want[] = {top, top, bottom, bottom, top, top};
    for (int i = 0; i < 6; ++i)
        ExpectColor(m.vertices[i].color, want[i], "vertex " + std::to_string(i));
    g.m_angle = 90; // corners left (x 0) take m_color2, right ones m_color1
    // A fresh mesh, because ModifyMesh multiplies into the colours in place. Vertex 0 already
    // holds m_color1, and times m_color2 it would turn black.
    m = Odd({1, 1, 1, 1});
    g.ModifyMesh(m);
    ExpectColor(m.vertices[0].color, bottom, "left at 90");
    ExpectColor(m.vertices[1].color, top, "right at 90");
}

TEST_F(Effects, TextCornersGradientShowsTheFourCornersOnEveryGlyph) {
    auto& go = w.world.CreateGameObject("Label");
    go.AddComponent<engine::ui::RectTransform>();
    auto& g = go.AddComponent<UITextCornersGradient>();
    g.m_topLeftColor = {1, 0, 0, 1};
    g.m_topRightColor = {0, 1, 0, 1};
    g.m_bottomRightColor = {0, 0, 1, 1};
    g.m_bottomLeftColor = {1, 1, 1, 1};
    engine::ui::UIMesh m = Odd({1, 1, 1, 1});
    g.ModifyMesh(m);
    // In order top left, top right, bottom right, bottom left, then the first two again for
    // vertices 4 and 5.
    const Color want[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    for (int i = 0; i < 6; ++i)
        ExpectColor(m.vertices[i].color, want[i], "vertex " + std::to_string(i));
}

TEST_F(Effects, TextGradientOnARealLabelColoursEachGlyphTopAndBottom) {
    auto& go = w.world.CreateGameObject("Label");
    go.transform().SetParent(&w.Canvas().transform());
    go.AddComponent<engine::ui::RectTransform>().SetSizeDelta({600, 120});
    auto& text = go.AddComponent<engine::ui::Text>();
    text.fontSize = 48;
    text.SetText("AB");
    auto& g = go.AddComponent<UITextGradient>();
    g.m_color1 = {1, 0.8f, 0.2f, 1};
    g.m_color2 = {0.6f, 0.2f, 0, 1};
    w.Frame();
    const auto& verts = text.mesh().vertices;
    ASSERT_GE(verts.size(), 8u) << "two glyph quads";
    // Ties the numbering to the real layout: colouring by vertex number gives top and bottom only
    // if the first corner of each quad lies above its fourth.
    for (size_t q = 0; q + 3 < verts.size(); q += 4)
        EXPECT_GT(verts[q].position.y, verts[q + 3].position.y) << "a quad lists its top corners first";
    for (size_t i = 0; i < verts.size(); ++i) {
        // For example vertex 5 gives 5 mod 4 = 1 and is a top corner, while vertex 6 gives 2 and
        // is a bottom one.
        const bool top = (i % 4) < 2;
        ExpectColor(verts[i].color,
                    top ? Color{1, Byte(0.8f), Byte(0.2f), 1} : Color{Byte(0.6f), Byte(0.2f), 0, 1},
                    "glyph vertex " + std::to_string(i));
    }
}

} // namespace

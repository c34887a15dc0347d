/*
 * Checks text from markup to mesh: ParseRichText turns tagged UTF-8 into styled code points, and
 * Text lays them out as one quad per visible glyph. The label tests create a Text under a shared
 * canvas, change its public fields and then call mesh(), LineCount() or FontSizeUsed(), which
 * bring the layout up to date on demand. Most geometric checks go through Bounds, which relies on
 * four vertices per quad in glyph order. Expected positions come from measured sizes or from a
 * second label rather than fixed coordinates, so they do not depend on the font's exact metrics.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace uitest;

namespace {

// Starts inside out, with minima at +infinity and maxima at -infinity, so the first Add sets all
// four sides. With no points added, Centre is not a number.
struct Box {
    float xMin = std::numeric_limits<float>::infinity(), yMin = xMin;
    float xMax = -std::numeric_limits<float>::infinity(), yMax = xMax;
    void Add(Vector2 p) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    Vector2 Centre() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
};

// Encloses quads firstQuad to firstQuad + quads - 1; a negative count runs to the end of the mesh.
// Bounds(m, 1, 1) reads vertices 4 to 7. The range must lie within the mesh, as it is not clamped.
Box Bounds(const UIMesh& m, int firstQuad = 0, int quads = -1) {
    Box b;
    int end = quads < 0 ? m.QuadCount() : firstQuad + quads;
    for (int q = firstQuad; q < end; ++q)
        for (int k = 0; k < 4; ++k)
            b.Add(m.vertices[q * 4 + k].position);
    return b;
}

class Labels : public UiFixture {
protected:
    Canvas* canvas = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        canvas = &MakeCanvas();
    }
    // A label with its pivot in the middle of a w x h rect.
    Text& Label(const std::string& text, float w = 400, float h = 200, int size = 30) {
        auto& go = world.CreateGameObject("Label", &canvas->transform());
        auto& rt = go.AddComponent<RectTransform>();
        // Vertex positions are relative to the pivot, so a label 300 wide spans -150 to 150, the
        // limits the wrapping test uses.
        rt.SetSizeDelta({w, h});
        auto& t = go.AddComponent<Text>();
        t.fontSize = size;
        t.SetText(text);
        return t;
    }
};

// Paints quad n with colours[n % size].
class Stripes : public MeshModifier {
public:
    // Must not be empty, because the quad index is taken modulo its size.
    std::vector<Color> colours{{1, 0, 0, 1}, {0, 0, 1, 1}};
    // Counts mesh rebuilds, which lets a test tell a cached mesh from a new one.
    int calls = 0;
    int quadsSeen = 0;
    // Gets the finished glyph quads and overwrites all four vertex colours of each, alpha
    // included.
    void ModifyMesh(UIMesh& mesh) override {
        ++calls;
        quadsSeen = mesh.QuadCount();
        for (int q = 0; q < mesh.QuadCount(); ++q)
            for (int k = 0; k < 4; ++k)
                mesh.vertices[q * 4 + k].color = colours[q % colours.size()];
    }
};

} // namespace

// A recognised tag vanishes from the output even if it is never closed. An unknown name, a bad
// value or a closing tag with nothing open stays as literal text, and an invalid UTF-8 byte
// becomes U+FFFD.
TEST(RichText, ParsesTheTagSubset) {
    struct Case {
        const char* input;
        // Whole code points rather than bytes, so an accented Vietnamese letter compares as one
        // character.
        std::u32string shown;
    } cases[] = {
        {"a<b>b</b>c", U"abc"},
        {"<i>x</i>", U"x"},
        {"<color=#ff000080>x</color>", U"x"},
        {"<color=red>x", U"x"},
        {"<color=\"orange\">x</color>", U"x"},
        {"<size=40>A</size>", U"A"},
        {"<color=#ggg>x", U"<color=#ggg>x"},
        {"<colour=red>x", U"<colour=red>x"},
        {"</b>x", U"</b>x"},
        {"<size=-3>x</size>", U"<size=-3>x</size>"},
        {"<b>unclosed", U"unclosed"},
        {"1 < 2 > 0", U"1 < 2 > 0"},
        {"Tiếng <b>Việt</b>", U"Tiếng Việt"},
        {"bad \xff byte", U"bad \ufffd byte"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::u32string shown;
        for (auto& rc : ParseRichText(c.input, true))
            shown.push_back(rc.codepoint);
        EXPECT_EQ(shown, c.shown);
    }
    // Without rich text every tag is literal.
    EXPECT_EQ(ParseRichText("<b>x</b>", false).size(), 8u);
}

// Each letter of the sample occurs once, counting case, so it can stand for its position in the
// nesting. Lower-case letters follow a closing tag and show which styles are restored.
TEST(RichText, StylesNestAndClose) {
    auto chars = ParseRichText("<b>B<i>I<color=#00ff00>G<size=20>S</size>g</color>i</i>b</b>n", true);
    std::u32string shown;
    for (auto& c : chars)
        shown.push_back(c.codepoint);
    ASSERT_EQ(shown, U"BIGSgibn");
    // Finds the first match, which is enough only while the letters stay distinct.
    auto at = [&](char32_t ch) { return chars[shown.find(ch)]; };
    EXPECT_TRUE(at('B').bold && !at('B').italic);
    EXPECT_TRUE(at('I').bold && at('I').italic && !at('I').hasColor);
    EXPECT_TRUE(at('G').hasColor);
    EXPECT_EQ(at('G').color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(at('S').size, 20.0f);
    // A size of 0 means no size tag applies; closing the tag returns to it while the enclosing
    // colour stays.
    EXPECT_EQ(at('g').size, 0.0f);
    EXPECT_TRUE(at('g').hasColor);
    EXPECT_FALSE(at('i').hasColor);
    EXPECT_TRUE(at('b').bold && !at('b').italic);
    EXPECT_FALSE(at('n').bold);
    Color c;
    EXPECT_TRUE(ParseColorValue("#11223344", c));
    // The fourth hex pair is alpha: 0x44 is 68, and 68 / 255 is about 0.267.
    EXPECT_NEAR(c.a, 0x44 / 255.0f, 1e-6f);
    EXPECT_TRUE(ParseColorValue("Grey", c));
    EXPECT_FALSE(ParseColorValue("#12345", c));
}

// A Text that was never given a string is null, which differs from holding "" although TextOrEmpty
// returns "" for it. The difference has to survive SetText, loading from JSON and Instantiate.
TEST_F(Labels, NullTextIsNotEmptyText) {
    Text& t = Label("x");
    Text& fresh = world.CreateGameObject("Fresh", &canvas->transform()).AddComponent<Text>();
    EXPECT_TRUE(fresh.IsNull());
    EXPECT_EQ(fresh.TextOrEmpty(), "");
    t.SetText("");
    EXPECT_FALSE(t.IsNull());
    EXPECT_EQ(t.text(), std::optional<std::string>(""));
    EXPECT_EQ(t.mesh().QuadCount(), 0);
    t.SetText(std::nullopt);
    EXPECT_TRUE(t.IsNull());

    // Both survive scene data and copies.
    Json scene = Json::parse(
        R"({"objects": [{"name": "C", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Null", "components": [{"type": "RectTransform"}, {"type": "Text", "text": null}]},
                   {"name": "Empty", "components": [{"type": "RectTransform"}, {"type": "Text", "text": ""}]}]}]})");
    world.LoadSceneFromJson(scene, "labels");
    auto* nullText = world.Find("C/Null")->GetComponent<Text>();
    auto* emptyText = world.Find("C/Empty")->GetComponent<Text>();
    EXPECT_TRUE(nullText->IsNull());
    EXPECT_FALSE(emptyText->IsNull());
    // The copy includes the children, so both kinds of label are checked in one clone.
    GameObject* copy = Instantiate(*world.Find("C"));
    EXPECT_TRUE(copy->FindChild("Null")->GetComponent<Text>()->IsNull());
    EXPECT_FALSE(copy->FindChild("Empty")->GetComponent<Text>()->IsNull());
}

TEST_F(Labels, RichVietnameseLabelHasAQuadPerGlyphInVertexOrder) {
    // 0xcc / 255 is exactly 0.8, so the comparison with the parsed tag colour can be exact.
    const Color amber{1, 0.8f, 0, 1};
    Text& t = Label("<color=#ffcc00>Bắn</color> <size=48>hạ</size> <color=red>B-52</color>", 600, 200, 24);
    // Half alpha shows that a tag replaces only red, green and blue.
    t.color = {1, 1, 1, 0.5f};
    const UIMesh& m = t.mesh();
    // 3 + 2 + 4 glyphs. This must hold before the fixed quad numbers below are used: 0 to 2 are
    // the first word, 3 and 4 the second, 5 to 8 the last.
    ASSERT_EQ(m.QuadCount(), 9); // spaces have no quad
    ASSERT_EQ(t.glyphs().size(), 9u);
    // character indexes the shown text, where tags are gone but spaces count, so it runs ahead of
    // the quad number after the first space.
    EXPECT_EQ(t.glyphs()[3].character, 4); // 'h' after "Bắn "
    EXPECT_TRUE(m.texture);
    for (int q = 0; q < 9; ++q) {
        SCOPED_TRACE(q);
        const UIVertex* v = &m.vertices[q * 4];
        // top-left, top-right, bottom-right, bottom-left
        EXPECT_EQ(v[0].position.y, v[1].position.y);
        EXPECT_EQ(v[2].position.y, v[3].position.y);
        EXPECT_GT(v[0].position.y, v[3].position.y);
        EXPECT_LT(v[0].position.x, v[1].position.x);
        EXPECT_EQ(v[0].position.x, v[3].position.x);
        EXPECT_EQ(v[1].position.x, v[2].position.x);
        EXPECT_GT(v[0].uv.y, v[3].uv.y); // the atlas is sampled upright
    }
    auto colourOf = [&](int q) { return m.vertices[q * 4].color; };
    // Tag colours replace the label's colour and keep its alpha.
    for (int q : {0, 1, 2})
        EXPECT_EQ(colourOf(q), (Color{amber.r, amber.g, amber.b, 0.5f}));
    for (int q : {3, 4})
        EXPECT_EQ(colourOf(q), (Color{1, 1, 1, 0.5f}));
    for (int q : {5, 6, 7, 8})
        EXPECT_EQ(colourOf(q), (Color{1, 0, 0, 0.5f}));
    // <size=48>: "h" stands about twice as tall as the "B" of 24 next to it.
    float hB = Bounds(m, 0, 1).yMax - Bounds(m, 0, 1).yMin;
    float hh = Bounds(m, 3, 1).yMax - Bounds(m, 3, 1).yMin;
    EXPECT_GT(hh, 1.6f * hB);
    // The stacked accents of "ắ" reach above the capital B.
    EXPECT_GT(Bounds(m, 1, 1).yMax, Bounds(m, 0, 1).yMax);
    // Glyphs run left to right on one line.
    for (int q = 1; q < 9; ++q)
        EXPECT_GT(Bounds(m, q, 1).xMin, Bounds(m, q - 1, 1).xMin);
}

TEST_F(Labels, BoldIsWiderAndItalicLeans) {
    Text& plain = Label("W");
    Text& bold = Label("<b>W</b>");
    Text& italic = Label("<i>l</i>");
    auto width = [](Text& t) { return Bounds(t.mesh()).xMax - Bounds(t.mesh()).xMin; };
    EXPECT_GT(width(bold), width(plain));
    const UIVertex* v = italic.mesh().vertices.data();
    // An upright glyph has equal x at these two corners, so any difference is the slant.
    EXPECT_GT(v[0].position.x, v[3].position.x); // top-left right of bottom-left
    bold.fontStyle = FontStyle::Bold;
    // The tag is dropped here, so the extra width can only come from fontStyle.
    bold.SetText("W");
    EXPECT_GT(width(bold), width(plain));
}

TEST_F(Labels, NineAlignments) {
    const float W = 500, H = 300;
    Text& ref = Label("Ab", W, H);
    ref.alignment = TextAnchor::UpperLeft;
    // Comparing centres of the same two letters cancels the blank space around the glyphs, leaving
    // just the shift caused by alignment.
    const Vector2 refCentre = Bounds(ref.mesh()).Centre();
    const float lineWidth = ref.preferredWidth();
    const float blockHeight = ref.preferredHeight();
    ASSERT_GT(lineWidth, 10);
    ASSERT_GT(blockHeight, 10);
    // The upper-left text starts at the rect's left edge and hangs from its top.
    EXPECT_NEAR(Bounds(ref.mesh()).xMin, -W / 2, 4);
    EXPECT_LT(Bounds(ref.mesh()).yMax, H / 2);
    EXPECT_GT(Bounds(ref.mesh()).yMax, H / 2 - blockHeight);
    for (int a = 0; a < 9; ++a) {
        SCOPED_TRACE(a);
        Text& t = Label("Ab", W, H);
        t.alignment = static_cast<TextAnchor>(a);
        Vector2 c = Bounds(t.mesh()).Centre();
        // The enum runs row by row: a % 3 is the column and a / 3 the row, each step moving by
        // half the free space. For a = 5 the text shifts right by all of W - lineWidth and down by
        // half of H - blockHeight. The tolerance leaves one unit for rounding.
        EXPECT_NEAR(c.x - refCentre.x, (W - lineWidth) * 0.5f * (a % 3), 1.01f);
        EXPECT_NEAR(refCentre.y - c.y, (H - blockHeight) * 0.5f * (a / 3), 1.01f);
    }
}

TEST_F(Labels, WrapOverflowAndTruncate) {
    const std::string sentence = "Pháo phòng không bắn rơi máy bay địch trên bầu trời Hà Nội";
    Text& wrapped = Label(sentence, 300, 1000);
    EXPECT_GT(wrapped.LineCount(), 2);
    Box b = Bounds(wrapped.mesh());
    EXPECT_GE(b.xMin, -150 - 1);
    EXPECT_LE(b.xMax, 150 + 1);

    Text& overflow = Label(sentence, 300, 1000);
    overflow.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(overflow.LineCount(), 1);
    EXPECT_GT(Bounds(overflow.mesh()).xMax, 150);

    // Only the lines that fit stay.
    Text& one = Label(sentence, 300, 1000);
    // The tall rect holds every line, so it gives the full count and, divided into the preferred
    // height, the height of one line.
    int all = one.LineCount();
    float lineHeight = one.preferredHeight() / all;
    // Room for two and a half lines: the half line must be dropped whole, not drawn in part.
    Text& truncated = Label(sentence, 300, lineHeight * 2.5f);
    EXPECT_EQ(truncated.LineCount(), 2);
    EXPECT_LT(truncated.mesh().QuadCount(), one.mesh().QuadCount());
    // The same label is laid out again after a field change, and the dropped lines return.
    truncated.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(truncated.LineCount(), all);

    // Explicit breaks; a word longer than the line is cut.
    Text& breaks = Label("một\nhai\n\nbốn", 300, 1000);
    // The empty line between the two breaks counts, giving four.
    EXPECT_EQ(breaks.LineCount(), 4);
    Text& longWord = Label("Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 100, 1000);
    EXPECT_GT(longWord.LineCount(), 1);
    EXPECT_LE(Bounds(longWord.mesh()).xMax, 50 + 1);
}

TEST_F(Labels, LineSpacingScalesTheGapBetweenLines) {
    Text& single = Label("A\nA", 300, 1000);
    Text& doubled = Label("A\nA", 300, 1000);
    doubled.lineSpacing = 2;
    // Both lines hold the same letter, so the distance between their tops equals the distance
    // between the lines. y points up, which makes it positive.
    auto gap = [](Text& t) { return Bounds(t.mesh(), 0, 1).yMax - Bounds(t.mesh(), 1, 1).yMax; };
    EXPECT_NEAR(gap(doubled), 2 * gap(single), 1.01f);
}

TEST_F(Labels, BestFitPicksTheLargestSizeThatFits) {
    Text& t = Label("Khai hỏa!", 300, 80, 14);
    t.horizontalOverflow = HorizontalWrapMode::Overflow;
    t.resizeTextForBestFit = true;
    t.resizeTextMinSize = 10;
    t.resizeTextMaxSize = 120;
    int used = t.FontSizeUsed();
    // Strictly between the set size of 14 and the maximum of 120, so the result comes from the
    // search and not from either value.
    EXPECT_GT(used, 14);
    EXPECT_LT(used, 120);
    // Measures the phrase at one fixed size in an equal rect without best fit. Overflow in both
    // directions keeps the rect from wrapping or cutting what is measured.
    auto fits = [&](int size) {
        Text& probe = Label("Khai hỏa!", 300, 80, size);
        probe.horizontalOverflow = HorizontalWrapMode::Overflow;
        probe.verticalOverflow = VerticalWrapMode::Overflow;
        return probe.preferredWidth() <= 300 && probe.preferredHeight() <= 80;
    };
    EXPECT_TRUE(fits(used));
    // One size larger must fail, which makes the chosen size the largest and not merely one that
    // fits.
    EXPECT_FALSE(fits(used + 1));
    Box b = Bounds(t.mesh());
    EXPECT_LE(b.xMax - b.xMin, 300);
    // Nothing fits: the smallest size.
    Text& tiny = Label("Khai hỏa!", 5, 5, 14);
    tiny.resizeTextForBestFit = true;
    // No minimum is set on this label, so 10 is the field's default.
    EXPECT_EQ(tiny.FontSizeUsed(), 10);
}

TEST_F(Labels, MeshModifiersRunAfterEveryRebuild) {
    Text& t = Label("abc");
    auto& stripes = t.gameObject().AddComponent<Stripes>();
    const UIMesh& m = t.mesh();
    EXPECT_EQ(stripes.quadsSeen, 3);
    EXPECT_EQ(m.vertices[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(m.vertices[4].color, (Color{0, 0, 1, 1}));
    // Vertex 8 opens quad 2, and 2 % 2 brings back the first colour.
    EXPECT_EQ(m.vertices[8].color, (Color{1, 0, 0, 1}));
    // Later checks compare with this count, so they do not depend on how many builds came before.
    int calls = stripes.calls;
    t.mesh(); // nothing changed: no rebuild
    EXPECT_EQ(stripes.calls, calls);
    t.SetText("abcd");
    t.mesh();
    EXPECT_EQ(stripes.calls, calls + 1);
    EXPECT_EQ(stripes.quadsSeen, 4);
    stripes.colours = {{0, 1, 0, 1}};
    // The text does not watch the modifier's fields; SetDirty is what marks its vertices for a
    // rebuild.
    stripes.SetDirty();
    EXPECT_TRUE(t.IsVerticesDirty());
    EXPECT_EQ(t.mesh().vertices[12].color, (Color{0, 1, 0, 1}));
    stripes.SetEnabled(false);
    // A disabled modifier is left out of the rebuild, so the label's own white returns.
    EXPECT_EQ(t.mesh().vertices[0].color, Color::White());
    stripes.SetEnabled(true);
    t.SetText("xy z");
    EXPECT_EQ(t.mesh().QuadCount(), 3);
    // The space yields no quad, so modifiers count visible glyphs and not characters.
    EXPECT_EQ(stripes.quadsSeen, 3);
    EXPECT_EQ(t.mesh().vertices[8].color, (Color{0, 1, 0, 1}));
}

TEST_F(Labels, AMissingFontFallsBackToTheDefault) {
    // Must exist before mesh() is called, as the font is looked up when the mesh is built.
    LogCapture cap;
    Text& t = Label("Hà Nội");
    t.font = "fonts/NoSuchFont.ttf";
    EXPECT_EQ(t.mesh().QuadCount(), 5);
    Text& again = Label("Huế");
    again.font = "fonts/NoSuchFont.ttf";
    EXPECT_EQ(again.mesh().QuadCount(), 3);
    // Two labels ask for the same missing font but only one error is logged, so the failure is not
    // reported per label.
    EXPECT_EQ(cap.Count(LogType::Error, "NoSuchFont.ttf"), 1);
}

TEST_F(Labels, GlyphsAreRasterisedAtTheCanvasScale) {
    Text& t = Label("H", 400, 200, 30);
    float atOne = Bounds(t.mesh()).yMax - Bounds(t.mesh()).yMin;
    canvas->SetScaleFactor(2);
    // The new scale takes effect with the step; the bounds are measured again only after it.
    Step();
    float atTwo = Bounds(t.mesh()).yMax - Bounds(t.mesh()).yMin;
    // The same size in canvas units, from a bitmap twice as tall.
    EXPECT_NEAR(atTwo, atOne, 1.01f);
    const UIVertex* v = t.mesh().vertices.data();
    // Turns the uv height into texels for an atlas 1024 texels tall. A glyph 22 units high should
    // cover about 44 at scale 2.
    float texels = (v[0].uv.y - v[3].uv.y) * 1024;
    EXPECT_NEAR(texels, 2 * atTwo, 2.01f);
}

// Unlike the missing font, this file exists and can be opened, so the fallback has to come from
// failing to parse its contents.
TEST_F(Labels, ADamagedFontFileFallsBackToTheDefault) {
    const std::string path = std::string(RRS_BINARY_DIR) + "/ui_damaged_font.ttf";
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a font at all, just text pretending", f);
        // Closing flushes the text to disk before the label tries to load it.
        std::fclose(f);
    }
    LogCapture cap;
    Text& t = Label("Đà Nẵng");
    t.font = path;
    EXPECT_EQ(t.mesh().QuadCount(), 6);
    EXPECT_EQ(cap.Count(LogType::Error, "ui_damaged_font.ttf"), 1);
}

/*
 * Breaks a label's text into lines and turns it into one textured quad per visible glyph.
 * OnPopulateMesh parses the rich text into a Layout, runs Arrange on it (several times for best
 * fit), then places the glyphs and fetches them from the font library's atlas. preferredWidth and
 * preferredHeight use the same Arrange without building a mesh. Each build records the settings
 * and atlas generation it used, and NeedsRebuild compares them with the current ones. The quads,
 * line count and size it leaves behind are read through accessors that call mesh() first.
 */
#include "engine/ui/Text.h"

#include "engine/ui/FontLibrary.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
// Canvas units; a glyph cache at a larger size would take more memory than any screen shows.
constexpr int MAX_FONT_SIZE = 1000;

// Only the text goes through a setter; the other fields are written directly. A new field that
// affects the drawing must therefore also be added to Settings and Current(), or changing it will
// not cause a rebuild.
const bool registered = RegisterType<Text>("Text", [](TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    t.Property<std::optional<std::string>>("text", &Text::text, &Text::SetText);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize, {0, MAX_FONT_SIZE});
    t.Field("fontStyle", &Text::fontStyle);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("alignment", &Text::alignment);
    t.Field("supportRichText", &Text::supportRichText);
    t.Field("horizontalOverflow", &Text::horizontalOverflow);
    t.Field("verticalOverflow", &Text::verticalOverflow);
    t.Field("resizeTextForBestFit", &Text::resizeTextForBestFit);
    t.Field("resizeTextMinSize", &Text::resizeTextMinSize, {0, MAX_FONT_SIZE});
    t.Field("resizeTextMaxSize", &Text::resizeTextMaxSize, {0, MAX_FONT_SIZE});
});

constexpr float ITALIC_SLANT = 0.2f; // x offset per unit of height above the baseline
// TextOrEmpty returns a reference, so the empty string has to outlive the call.
const std::string EMPTY;

// Codepoints that get no quad, mark a place where a line can wrap, and are left out of a line's
// width when they end it.
bool IsSpace(uint32_t cp) {
    return cp == ' ' || cp == '\t' || cp == 0xa0 || cp == 0x3000;
}
} // namespace

// Working state of one layout. The caller sets scale and the rich characters once; Arrange
// recomputes the rest, so one Layout can be arranged again at other sizes.
struct Text::Layout {
    struct Char {
        RichChar rc;
        int raster = 0; // pixel size
        bool bold = false, italic = false;
        float advance = 0; // canvas units, kerning included
        bool drawable = false;
        uint32_t shown = 0; // the codepoint drawn (a stand-in for missing ones)
    };
    struct Line {
        // The newline or the space a line was broken at lies outside the range, between one line's
        // end and the next one's start.
        int start = 0, end = 0; // [start, end) into chars
        float width = 0;
        float ascent = 0, descent = 0, lineSkip = 0;
    };
    std::vector<Char> chars;
    std::vector<Line> lines;
    float scale = 1;
    float height = 0; // of the lines kept
    bool truncated = false;
    float widest = 0;
};

const std::string& Text::TextOrEmpty() const {
    return value ? *value : EMPTY;
}

// Nothing is marked dirty here, because NeedsRebuild sees the new value. Null and "" compare as
// different.
void Text::SetText(std::optional<std::string> text) {
    if (text == value) return;
    value = std::move(text);
}

// Positional initialisation: the order must match the member order of Settings.
Text::Settings Text::Current() const {
    return {value,
            font,
            fontSize,
            fontStyle,
            lineSpacing,
            alignment,
            supportRichText,
            horizontalOverflow,
            verticalOverflow,
            resizeTextForBestFit,
            resizeTextMinSize,
            resizeTextMaxSize};
}

// A new atlas generation makes the texture coordinates in the built mesh stale, even if no setting
// changed.
bool Text::NeedsRebuild() const {
    return Graphic::NeedsRebuild() || !(Current() == built) ||
           FontLibrary::Get().Generation() != builtGeneration;
}

// Works in canvas units but measures at the pixel size that will be drawn, dividing by scale
// afterwards. The width matters only when wrap is set, the height only when truncate is set.
void Text::Arrange(Layout& out, int size, float width, float height, bool wrap, bool truncate) const {
    FontLibrary& lib = FontLibrary::Get();
    const float scale = out.scale;
    const bool baseBold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    const bool baseItalic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    // Keeps <size> tags in proportion under best fit: with fontSize 20 and size 10 the factor is
    // 0.5, so a 40 unit tag is laid out at 20 units, or 40 pixels at scale 2.
    const float sizeFactor = fontSize > 0 ? static_cast<float>(size) / fontSize : 1;
    auto rasterOf = [&](float units) {
        return std::clamp(static_cast<int>(std::lround(units * scale)), 1, FontLibrary::MAX_PIXEL_SIZE);
    };

    // Measure.
    for (size_t i = 0; i < out.chars.size(); ++i) {
        auto& c = out.chars[i];
        c.bold = c.rc.bold || baseBold;
        c.italic = c.rc.italic || baseItalic;
        c.raster = rasterOf(c.rc.size > 0 ? c.rc.size * sizeFactor : static_cast<float>(size));
        c.advance = 0;
        c.drawable = false;
        c.shown = c.rc.codepoint;
        // Line break characters stay in the list with no advance, so indices still count every
        // character.
        if (c.shown == '\n' || c.shown == '\r') continue;
        if (c.shown == '\t') c.shown = ' ';
        GlyphInfo g;
        if (!lib.Measure(font, c.bold, c.raster, c.shown, g)) {
            // A glyph the font lacks is replaced by U+FFFD, or by '?' if that is missing too. If
            // the replacement cannot be measured either, the character takes no room and is not
            // drawn.
            c.shown = lib.HasGlyph(font, c.bold, 0xfffd) ? 0xfffd : '?';
            if (!lib.Measure(font, c.bold, c.raster, c.shown, g)) continue;
        }
        c.advance = g.advance / scale;
        c.drawable = !IsSpace(c.shown);
        if (i > 0) {
            auto& p = out.chars[i - 1];
            if (p.raster == c.raster && p.bold == c.bold && p.shown != '\n')
                c.advance += lib.Kerning(font, c.bold, c.raster, p.shown, c.shown) / scale;
        }
    }

    // Break into lines.
    out.lines.clear();
    const int n = static_cast<int>(out.chars.size());
    // lastBreak is the index of the latest space on the current line, -1 when there is none.
    int start = 0, lastBreak = -1;
    float x = 0;
    auto close = [&](int s, int e) { out.lines.push_back({s, e}); };
    for (int i = 0; i < n; ++i) {
        const auto& c = out.chars[i];
        if (c.shown == '\n') {
            close(start, i);
            start = i + 1;
            x = 0;
            lastBreak = -1;
            continue;
        }
        if (c.shown == '\r') continue;
        const bool space = IsSpace(c.shown);
        // Spaces may run past the edge; only a visible character wraps. i > start keeps at least
        // one character on a line however narrow the rect is. With width 30 and advances of 10,
        // "ab cd" overflows at 'c' (30 + 10), breaks at the space and gives [0, 2) and [3, 5).
        if (wrap && !space && i > start && x + c.advance > width + 1e-3f) {
            if (lastBreak >= start) {
                close(start, lastBreak);
                start = lastBreak + 1;
            } else {
                // A word longer than the line is split before this character.
                close(start, i);
                start = i;
            }
            x = 0;
            // The part of the word already passed moves to the new line, so its width counts
            // there.
            for (int k = start; k < i; ++k)
                x += out.chars[k].advance;
            lastBreak = -1;
        }
        if (space) lastBreak = i;
        x += c.advance;
    }
    // Closed even when empty: "a\n" gives two lines, the second blank.
    close(start, n);

    // Line metrics and widths.
    FontMetrics base;
    // Used for lines with no measurable character, such as blank ones.
    lib.Metrics(font, baseBold, rasterOf(static_cast<float>(size)), base);
    out.widest = 0;
    for (auto& line : out.lines) {
        int end = line.end;
        // Trailing spaces are left out of the width so that centred and right-aligned lines sit by
        // their visible text. They stay in the line's range.
        while (end > line.start && (IsSpace(out.chars[end - 1].shown) || out.chars[end - 1].shown == '\r'))
            --end;
        float w = 0;
        for (int k = line.start; k < end; ++k)
            w += out.chars[k].advance;
        line.width = w;
        out.widest = std::max(out.widest, w);
        FontMetrics m = base;
        bool any = false;
        for (int k = line.start; k < line.end; ++k) {
            FontMetrics cm;
            if (!lib.Metrics(font, out.chars[k].bold, out.chars[k].raster, cm)) continue;
            // The first character replaces the base metrics instead of being compared with them,
            // so a line made only of smaller text is also less tall.
            if (!any) {
                m = cm;
                any = true;
            } else {
                m.ascent = std::max(m.ascent, cm.ascent);
                m.descent = std::max(m.descent, cm.descent);
                m.lineSkip = std::max(m.lineSkip, cm.lineSkip);
            }
        }
        line.ascent = m.ascent / scale;
        line.descent = m.descent / scale;
        line.lineSkip = m.lineSkip / scale;
    }

    // Keep the lines that fit (or all of them).
    out.truncated = false;
    // Line spacing applies between lines, not after the last. With lineSkip 20, spacing 1.5 and
    // height 50, the second line ends at 30 + 20 = 50 and fits, while a third would end at 80. The
    // sum is redone after dropping lines, because the new last line no longer counts its spacing:
    // 50, not 60.
    float used = 0;
    size_t keep = 0;
    for (size_t i = 0; i < out.lines.size(); ++i) {
        float bottom = used + out.lines[i].lineSkip;
        if (truncate && bottom > height + 1e-3f) {
            out.truncated = true;
            break;
        }
        ++keep;
        used += out.lines[i].lineSkip * (i + 1 < out.lines.size() ? lineSpacing : 1.0f);
    }
    if (keep < out.lines.size()) {
        out.lines.resize(keep);
        used = 0;
        for (size_t i = 0; i < keep; ++i)
            used += out.lines[i].lineSkip * (i + 1 < keep ? lineSpacing : 1.0f);
    }
    out.height = used;
}

// The truncated flag is needed because height covers only the lines kept. Width is checked only
// without wrapping.
bool Text::Fits(const Layout& l, float width, float height) const {
    if (l.truncated || l.height > height + 1e-3f) return false;
    return horizontalOverflow == HorizontalWrapMode::Wrap || l.widest <= width + 1e-3f;
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    // Recorded before the early return, so a label with nothing to draw does not count as changed.
    built = Current();
    quads.clear();
    lines = 0;
    usedSize = fontSize;
    RectTransform* rt = rectTransform();
    FontLibrary& lib = FontLibrary::Get();
    builtGeneration = lib.Generation();
    if (!rt || !value || value->empty() || fontSize <= 0) return;
    const Rect r = rt->rect();

    Layout layout;
    layout.scale = BuildScale() > 0 ? BuildScale() : 1;
    for (const RichChar& rc : ParseRichText(*value, supportRichText))
        layout.chars.push_back({rc});
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    const bool truncate = verticalOverflow == VerticalWrapMode::Truncate;

    int size = fontSize;
    if (resizeTextForBestFit) {
        // At least 1, and a minimum above the maximum collapses the range to the maximum.
        int lo = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
        int hi = std::max(lo, resizeTextMaxSize);
        // Largest size that fits; the smallest when none does.
        size = lo;
        // Binary search: from 10 to 40 it tries 25, then 33 if that fits or 17 if it does not.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            Arrange(layout, mid, r.width, r.height, wrap, truncate);
            if (Fits(layout, r.width, r.height)) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    usedSize = size;
    // Needed after the search too, since its last try may have been a size that did not fit.
    Arrange(layout, size, r.width, r.height, wrap, truncate);
    lines = static_cast<int>(layout.lines.size());

    const int anchor = static_cast<int>(alignment);
    // Anchors are numbered row by row, three to a row: MiddleRight is 5, giving 5 % 3 = 2, so 1.0
    // across, and 5 / 3 = 1, so 0.5 down.
    const float hAlign = (anchor % 3) * 0.5f;
    const float vAlign = (anchor / 3) * 0.5f;
    const float s = layout.scale;
    // Rounds to whole pixels: at scale 2, 3.3 becomes 7 / 2 = 3.5.
    auto snap = [s](float v) { return std::round(v * s) / s; };

    // Rasterising may fill the atlas and start it over: then build again against the new one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        mesh.Clear();
        quads.clear();
        const uint64_t gen = lib.Generation();
        // y grows upwards. In a rect 100 high, 40 units of middle-aligned text start 30 below the
        // top edge.
        float top = r.yMax() - (r.height - layout.height) * vAlign;
        int lineIndex = 0;
        for (const auto& line : layout.lines) {
            float baseline = snap(top - line.ascent);
            float pen = r.x + (r.width - line.width) * hAlign;
            for (int k = line.start; k < line.end; ++k) {
                const auto& c = layout.chars[k];
                if (c.shown == '\r') continue;
                if (c.drawable) {
                    GlyphInfo g;
                    if (lib.Glyph(font, c.bold, c.raster, c.shown, g) && g.inAtlas) {
                        float x0 = snap(pen) + g.left / s;
                        float x1 = x0 + g.width / s;
                        float y1 = baseline + g.top / s;
                        float y0 = y1 - g.height / s;
                        // Offsets are measured from the baseline, so a part 10 above it moves 2
                        // right and a part 5 below it moves 1 left.
                        float slantTop = c.italic ? (y1 - baseline) * ITALIC_SLANT : 0;
                        float slantBottom = c.italic ? (y0 - baseline) * ITALIC_SLANT : 0;
                        Color col = color;
                        if (c.rc.hasColor)
                            col = {c.rc.color.r, c.rc.color.g, c.rc.color.b, c.rc.color.a * color.a};
                        mesh.AddQuad({{x0 + slantTop, y1}, col, {g.uvMin.x, g.uvMax.y}},
                                     {{x1 + slantTop, y1}, col, {g.uvMax.x, g.uvMax.y}},
                                     {{x1 + slantBottom, y0}, col, {g.uvMax.x, g.uvMin.y}},
                                     {{x0 + slantBottom, y0}, col, {g.uvMin.x, g.uvMin.y}});
                        // Pushed once per AddQuad, which keeps quads in step with the mesh
                        // vertices.
                        quads.push_back({k, lineIndex});
                    }
                }
                pen += c.advance;
            }
            top -= line.lineSkip * lineSpacing;
            ++lineIndex;
        }
        if (lib.Generation() == gen) break;
    }
    // Read again because this build's own rasterising may have changed the generation.
    builtGeneration = lib.Generation();
    mesh.texture = lib.Atlas();
}

// The reference is to a member that the next build refills.
const std::vector<GlyphQuad>& Text::glyphs() {
    mesh();
    return quads;
}

int Text::LineCount() {
    mesh();
    return lines;
}

int Text::FontSizeUsed() {
    mesh();
    return usedSize;
}

// Measures at fontSize even when best fit is on. Only line breaks in the text separate lines.
float Text::preferredWidth() {
    if (!value || value->empty()) return 0;
    Layout layout;
    float sc = CurrentCanvasScale();
    layout.scale = sc > 0 ? sc : 1;
    for (const RichChar& rc : ParseRichText(*value, supportRichText))
        layout.chars.push_back({rc});
    Arrange(layout, fontSize, 0, 0, false, false);
    return layout.widest;
}

float Text::preferredHeight() {
    if (!value || value->empty()) return 0;
    RectTransform* rt = rectTransform();
    Layout layout;
    float sc = CurrentCanvasScale();
    layout.scale = sc > 0 ? sc : 1;
    for (const RichChar& rc : ParseRichText(*value, supportRichText))
        layout.chars.push_back({rc});
    // The height of 0 is no limit here, because truncate is off.
    Arrange(layout, fontSize, rt ? rt->rect().width : 0, 0, horizontalOverflow == HorizontalWrapMode::Wrap,
            false);
    return layout.height;
}

} // namespace engine::ui

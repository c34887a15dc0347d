#pragma once
// Text: a label. The text is UTF-8 and may be null (never set, or set to std::nullopt), which
// reads differently from "" although both draw nothing. Laid out in the rect: word wrap or one
// line per line break (horizontalOverflow), lines that do not fit dropped or kept
// (verticalOverflow), nine alignments, line spacing as a multiple of the font's line height, and
// optionally the largest size between resizeTextMinSize and resizeTextMaxSize that fits (best
// fit; <size> tags scale along). Rich text: see RichText.h; <b> uses the bold font, <i> slants
// the glyphs, a <color> replaces the label's colour but keeps its alpha.
//
// The mesh is one quad per visible glyph, vertices in the order top-left, top-right,
// bottom-right, bottom-left, so a mesh modifier can find and recolour glyph n at vertices 4n..4n+3
// (glyphs() maps quads back to characters). Glyphs are rasterised at the canvas's pixel scale.
#include "engine/core/Reflection.h"
#include "engine/ui/Graphic.h"

#include <optional>
#include <string>

namespace engine::ui {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

struct GlyphQuad {
    int character = 0; // index among the characters shown (tags not counted)
    int line = 0;
};

class Text : public Graphic {
public:
    std::string font = "fonts/DejaVuSans.ttf"; // under assets/
    int fontSize = 14;                         // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    const std::optional<std::string>& text() const { return value; }
    bool IsNull() const { return !value.has_value(); }
    // The text, "" when null.
    const std::string& TextOrEmpty() const;
    void SetText(std::optional<std::string> text);

    // After the last build: glyph quads, lines shown, and the size best fit chose.
    const std::vector<GlyphQuad>& glyphs();
    int LineCount();
    int FontSizeUsed();
    // Width of the longest line without wrapping; height of the text wrapped in the rect's width.
    float preferredWidth();
    float preferredHeight();

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    bool NeedsRebuild() const override;

private:
    struct Settings {
        std::optional<std::string> text;
        std::string font;
        int fontSize = 0;
        FontStyle fontStyle = FontStyle::Normal;
        float lineSpacing = 1;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool supportRichText = true;
        HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
        VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
        bool resizeTextForBestFit = false;
        int resizeTextMinSize = 0, resizeTextMaxSize = 0;
        bool operator==(const Settings&) const = default;
    };
    Settings Current() const;
    struct Layout;
    void Arrange(Layout& out, int size, float width, float height, bool wrap, bool truncate) const;
    bool Fits(const Layout& l, float width, float height) const;

    std::optional<std::string> value;
    Settings built;
    uint64_t builtGeneration = 0;
    std::vector<GlyphQuad> quads;
    int lines = 0;
    int usedSize = 0;
};

} // namespace engine::ui

namespace engine {
// A text field in data: a string, or null for no text.
template <> struct FieldCodec<std::optional<std::string>> {
    static bool Read(const Json& j, std::optional<std::string>& v, LoadContext&) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::optional<std::string>& v, const SaveContext&) {
        return v ? Json(*v) : Json(nullptr);
    }
};
} // namespace engine

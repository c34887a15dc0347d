#pragma once
// Fonts for UI text (SDL_ttf behind this header): metrics and glyphs of a font file at a pixel
// size, glyphs rasterised on demand into one shared atlas texture (white, coverage in alpha).
// Font files are paths under assets/ ("fonts/DejaVuSans.ttf"); bold uses the file named
// "<name>-Bold.ttf" next to it when there is one, else the font emboldened. A missing or broken
// font file is logged once and the default font is used instead.
//
// The atlas is packed in rows; when it is full it is cleared and its generation bumps, and text
// built against an older generation rebuilds itself.
#include "engine/render/Renderer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine::ui {

inline constexpr const char* DEFAULT_FONT = "fonts/DejaVuSans.ttf";

struct FontMetrics {
    int ascent = 0;   // pixels above the baseline
    int descent = 0;  // pixels below it (positive)
    int lineSkip = 0; // baseline to baseline
};

struct GlyphInfo {
    bool inAtlas = false; // has pixels (spaces have none)
    int advance = 0;      // pixels
    int left = 0;         // bitmap's left edge from the pen, pixels
    int top = 0;          // bitmap's top edge above the baseline, pixels
    int width = 0, height = 0;
    Vector2 uvMin, uvMax; // in the atlas, bottom-left origin
};

class FontLibrary {
public:
    static FontLibrary& Get();
    ~FontLibrary();

    // Sizes are clamped to 1..MAX_PIXEL_SIZE.
    static constexpr int MAX_PIXEL_SIZE = 400;

    bool Metrics(const std::string& font, bool bold, int pixelSize, FontMetrics& out);
    // Advance and bitmap placement without rasterising; false when the font lacks the character.
    bool Measure(const std::string& font, bool bold, int pixelSize, uint32_t codepoint, GlyphInfo& out);
    // Measured and placed in the atlas.
    bool Glyph(const std::string& font, bool bold, int pixelSize, uint32_t codepoint, GlyphInfo& out);
    int Kerning(const std::string& font, bool bold, int pixelSize, uint32_t previous, uint32_t codepoint);
    bool HasGlyph(const std::string& font, bool bold, uint32_t codepoint);

    const TextureHandle& Atlas();
    uint64_t Generation() const;
    // Drops every glyph (tests; the atlas does this itself when full).
    void ClearAtlas();

private:
    FontLibrary();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace engine::ui

/*
 * Opens fonts through SDL_ttf and turns a face plus a code point into metrics, or into a cropped
 * white bitmap packed in one shared texture. Public calls start at FaceFor, which finds or opens
 * the face; Measure then stops at the metrics, while Glyph goes on to Place, which rasterises,
 * reserves room and uploads. Metrics and atlas placements are cached apart, because clearing the
 * atlas invalidates only the placements. Texture coordinates therefore hold only for the
 * generation they were handed out in, and a caller that stores them has to compare Generation().
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace engine::ui {

namespace {
constexpr int ATLAS_SIZE = 1024;
// Empty texels kept at the atlas border and between neighbours, so linear filtering at a glyph's
// edge does not pick up ink from the next glyph.
constexpr int PADDING = 1;

std::string Resolve(const std::string& font) {
    std::filesystem::path p(font);
    if (p.is_absolute()) return font;
    return AssetPath(font);
}

// "fonts/A.ttf" looks for "fonts/A-Bold.ttf". An empty result tells FaceFor to embolden the
// regular file; with the error_code overload a failed lookup counts as absent instead of throwing.
std::string BoldSibling(const std::string& file) {
    std::filesystem::path p(file);
    auto candidate = p.parent_path() / (p.stem().string() + "-Bold" + p.extension().string());
    std::error_code ec;
    return std::filesystem::exists(candidate, ec) ? candidate.string() : std::string();
}
} // namespace

struct FontLibrary::Impl {
    bool ready = false;
    struct Face {
        TTF_Font* font = nullptr;
        int id = 0;
        bool borrowed = false; // the fallback's font, closed with the fallback
    };
    // Failed fonts are kept too, with a null font, so they are not tried again. Map entries do not
    // move, which keeps the Face pointers given out by FaceFor valid while more faces are added.
    std::map<std::tuple<std::string, bool, int>, Face> faces; // (font as given, bold, size)
    std::set<std::string> reported;
    // Whole font files, read once: every size opens from memory, so sizes cost no file handles.
    std::map<std::string, std::vector<uint8_t>> files;
    // Both caches are keyed by face id and code point. `measured` survives Clear; `placed` holds
    // atlas positions and is emptied with it.
    std::map<std::tuple<int, uint32_t>, GlyphInfo> measured;
    std::map<std::tuple<int, uint32_t>, GlyphInfo> placed;
    int nextFaceId = 1;

    TextureHandle atlas;
    std::vector<uint8_t> scratch;
    int penX = PADDING, penY = PADDING, rowHeight = 0;
    uint64_t generation = 1;

    Impl() {
        ready = TTF_WasInit() || TTF_Init() == 0;
        if (!ready) Log::Error(std::string("UI text: SDL_ttf could not start: ") + TTF_GetError());
        std::vector<uint8_t> clear(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE * 4, 0);
        atlas = Texture::FromPixels(ATLAS_SIZE, ATLAS_SIZE, clear.data(), TextureFilter::Linear);
        if (atlas) atlas->name = "ui glyph atlas";
    }
    // Runs before the members are destroyed, so the fonts close while the file bytes they read
    // from still exist.
    ~Impl() {
        for (auto& [key, face] : faces)
            if (face.font && !face.borrowed) TTF_CloseFont(face.font);
    }

    TTF_Font* Open(const std::string& file, int size, bool synthBold) {
        auto it = files.find(file);
        if (it == files.end()) {
            std::vector<uint8_t> bytes;
            if (SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb")) {
                Sint64 n = SDL_RWsize(rw);
                if (n > 0) {
                    bytes.resize(static_cast<size_t>(n));
                    // A short read drops everything, so a truncated file counts as unreadable. The
                    // empty entry is stored below as well, and later sizes fail without touching
                    // the disk again.
                    if (SDL_RWread(rw, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
                }
                SDL_RWclose(rw);
            }
            it = files.emplace(file, std::move(bytes)).first;
        }
        if (it->second.empty()) {
            TTF_SetError("cannot read the file");
            return nullptr;
        }
        // SDL_ttf keeps reading from this memory while the font is open, so an entry of `files`
        // must not be changed or erased before its fonts are closed.
        SDL_RWops* mem = SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
        // The 1 hands the stream over to SDL_ttf, which closes it with the font or when opening
        // fails.
        TTF_Font* f = mem ? TTF_OpenFontRW(mem, 1, size) : nullptr;
        if (!f) return nullptr;
        TTF_SetFontStyle(f, synthBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        TTF_SetFontKerning(f, 1);
        return f;
    }

    const Face* FaceFor(const std::string& font, bool bold, int size) {
        if (!ready) return nullptr;
        // Clamped before the key is made, so sizes 0 and 1 share one face instead of opening two.
        size = std::clamp(size, 1, MAX_PIXEL_SIZE);
        auto key = std::make_tuple(font, bold, size);
        if (auto it = faces.find(key); it != faces.end()) return it->second.font ? &it->second : nullptr;
        std::string file = Resolve(font);
        std::string boldFile = bold ? BoldSibling(file) : std::string();
        // Synthetic bold is applied only when no bold file was found; otherwise the weight would
        // be added twice.
        TTF_Font* f = Open(boldFile.empty() ? file : boldFile, size, bold && boldFile.empty());
        // The default font is excluded here, which limits the recursion below to one level.
        if (!f && font != DEFAULT_FONT) {
            // Logged before the fallback is opened, since that attempt could replace the SDL_ttf
            // error text. The set is keyed by name alone, so other sizes of the same font stay
            // quiet.
            if (reported.insert(font).second)
                Log::Error("UI text: cannot read font '" + font + "' (" + TTF_GetError() + "); using " +
                           DEFAULT_FONT);
            const Face* fallback = FaceFor(DEFAULT_FONT, bold, size);
            Face alias = fallback ? *fallback : Face{};
            // The alias shares the fallback's font and id, so both names use the same cached
            // glyphs. The flag keeps the destructor from closing that font twice.
            alias.borrowed = true;
            faces[key] = alias;
            return fallback;
        }
        if (!f && reported.insert(font).second)
            Log::Error("UI text: cannot read font '" + font + "' (" + TTF_GetError() +
                       "); text is not drawn");
        Face face{f, f ? nextFaceId++ : 0};
        faces[key] = face;
        return f ? &faces[key] : nullptr;
    }

    // False means the font lacks the character or its metrics failed; neither outcome is cached.
    // The box comes from the font's metrics, and Place later replaces its top and size with those
    // of the real bitmap.
    bool MeasureFace(const Face& face, uint32_t cp, GlyphInfo& out) {
        auto key = std::make_tuple(face.id, cp);
        if (auto it = measured.find(key); it != measured.end()) {
            out = it->second;
            return true;
        }
        if (!TTF_GlyphIsProvided32(face.font, cp)) return false;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(face.font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
        GlyphInfo g;
        g.advance = advance;
        g.left = minx;
        g.top = maxy;
        g.width = std::max(0, maxx - minx);
        g.height = std::max(0, maxy - miny);
        measured[key] = g;
        out = g;
        return true;
    }

    void Clear() {
        placed.clear();
        penX = PADDING;
        penY = PADDING;
        rowHeight = 0;
        ++generation;
        // Glyph uploads cover only their own rectangle, so old ink would otherwise remain in the
        // padding around new ones.
        if (atlas) {
            std::vector<uint8_t> clear(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE * 4, 0);
            atlas->SetPixels(clear.data());
        }
    }

    // Finds room for w x h; false when the atlas is full.
    bool Reserve(int w, int h, int& x, int& y) {
        if (w + 2 * PADDING > ATLAS_SIZE || h + 2 * PADDING > ATLAS_SIZE) return false;
        // The row is full, so the pen drops below its tallest glyph. With penX 1000 and w 30, 1031
        // exceeds 1024; from penY 1 and rowHeight 20 the next row starts at 22.
        if (penX + w + PADDING > ATLAS_SIZE) {
            penX = PADDING;
            penY += rowHeight + PADDING;
            rowHeight = 0;
        }
        if (penY + h + PADDING > ATLAS_SIZE) return false;
        x = penX;
        y = penY;
        penX += w + PADDING;
        rowHeight = std::max(rowHeight, h);
        return true;
    }

    // Returns true for blank glyphs as well, with inAtlas false and a usable advance. Results are
    // cached either way, so each glyph is rasterised once per generation.
    bool Place(const Face& face, uint32_t cp, GlyphInfo& out) {
        auto key = std::make_tuple(face.id, cp);
        if (auto it = placed.find(key); it != placed.end()) {
            out = it->second;
            return true;
        }
        GlyphInfo g;
        if (!MeasureFace(face, cp, g)) return false;
        SDL_Surface* s = TTF_RenderGlyph32_Blended(face.font, cp, SDL_Color{255, 255, 255, 255});
        if (!s) {
            out = g; // nothing to draw (a space)
            placed[key] = g;
            return true;
        }
        // A fixed format puts alpha in the top byte of every 32-bit pixel, which alphaAt relies
        // on.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!argb) return false;
        SDL_LockSurface(argb);
        // The bitmap's inked box: the surface spans the font's whole height from its ascent down.
        int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
        auto alphaAt = [&](int x, int y) {
            // The pitch is in bytes and can exceed width * 4, so the row is found by bytes before
            // it is indexed by pixels.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            return static_cast<uint8_t>(row[x] >> 24);
        };
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x)
                if (alphaAt(x, y)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        // No pixel had any alpha, so x1 kept its starting value.
        if (x1 < 0) {
            SDL_UnlockSurface(argb);
            SDL_FreeSurface(argb);
            g.inAtlas = false;
            placed[key] = g;
            out = g;
            return true;
        }
        // Both bounds are inclusive: x0 3 and x1 10 make 8 columns.
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int ax = 0, ay = 0;
        if (!Reserve(w, h, ax, ay)) {
            // This drops the placements of earlier glyphs, including those of a text still being
            // built. The new glyph is recorded only after the clear, so its own entry survives.
            Clear();
            if (!Reserve(w, h, ax, ay)) {
                SDL_UnlockSurface(argb);
                SDL_FreeSurface(argb);
                return false;
            }
        }
        // Every channel starts at 255 and only alpha is overwritten, so transparent edge texels
        // filter towards white and not towards black.
        scratch.assign(static_cast<size_t>(w) * h * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                scratch[(static_cast<size_t>(y) * w + x) * 4 + 3] = alphaAt(x0 + x, y0 + y);
        const int ascent = TTF_FontAscent(face.font);
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        atlas->UpdateRegion(ax, ay, w, h, scratch.data());
        g.inAtlas = true;
        g.width = w;
        g.height = h;
        // Surface row 0 lies at the ascent: with ascent 30 and the first ink in row 8, the top is
        // 22 pixels above the baseline.
        g.top = ascent - y0;
        const float inv = 1.0f / ATLAS_SIZE;
        // Atlas rows count down from the top while v counts up from the bottom. For ay 1 and h 20,
        // v runs from 1 - 21/1024 to 1 - 1/1024.
        g.uvMin = {ax * inv, 1 - (ay + h) * inv};
        g.uvMax = {(ax + w) * inv, 1 - ay * inv};
        placed[key] = g;
        out = g;
        return true;
    }
};

FontLibrary& FontLibrary::Get() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
FontLibrary::~FontLibrary() = default;

bool FontLibrary::Metrics(const std::string& font, bool bold, int size, FontMetrics& out) {
    const auto* face = impl->FaceFor(font, bold, size);
    if (!face) return false;
    out.ascent = TTF_FontAscent(face->font);
    // SDL_ttf gives the descent as a negative number; -7 becomes 7.
    out.descent = -TTF_FontDescent(face->font);
    out.lineSkip = TTF_FontLineSkip(face->font);
    return true;
}

bool FontLibrary::Measure(const std::string& font, bool bold, int size, uint32_t cp, GlyphInfo& out) {
    const auto* face = impl->FaceFor(font, bold, size);
    return face && impl->MeasureFace(*face, cp, out);
}

// May clear the atlas to make room, so coordinates from earlier calls are current only if
// Generation() has not changed since.
bool FontLibrary::Glyph(const std::string& font, bool bold, int size, uint32_t cp, GlyphInfo& out) {
    const auto* face = impl->FaceFor(font, bold, size);
    return face && impl->Place(*face, cp, out);
}

int FontLibrary::Kerning(const std::string& font, bool bold, int size, uint32_t previous, uint32_t cp) {
    const auto* face = impl->FaceFor(font, bold, size);
    return face ? TTF_GetFontKerningSizeGlyphs32(face->font, previous, cp) : 0;
}

bool FontLibrary::HasGlyph(const std::string& font, bool bold, uint32_t cp) {
    // Which characters a font has does not depend on the size, so one fixed size serves every
    // query. For a missing font the answer is about the fallback.
    const auto* face = impl->FaceFor(font, bold, 16);
    return face && TTF_GlyphIsProvided32(face->font, cp);
}

const TextureHandle& FontLibrary::Atlas() {
    return impl->atlas;
}
uint64_t FontLibrary::Generation() const {
    return impl->generation;
}
void FontLibrary::ClearAtlas() {
    impl->Clear();
}

} // namespace engine::ui

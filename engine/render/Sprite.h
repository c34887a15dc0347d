#pragma once
// Sprites: an image with a pixels-per-unit scale and a pivot. SVG sprites are rasterised at the size
// they are drawn (rounded up to steps of about 12 %, a few sizes cached per sprite); PNG and JPEG
// sprites keep their one texture.
//
// Sprites::Load(key) reads assets/<key>.svg, else assets/<key>.png, with optional metadata in
// assets/catalogue.json:
//   {"sprites": {"sprites/aircraft/b52": {"pixelsPerUnit": 10, "pivot": [0.5, 0.5],
//                                          "path": "sprites/aircraft/b52.svg", "filter": "nearest"}}}
// ("path" defaults to the key plus extension). A key that is an absolute file path loads that file.
// In scene data a sprite field is the key as a string (or null). The keyed asset store
// (engine/assets) loads sprites of the "sprites" section through the same decoding and metadata.
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

struct SpriteMeta {
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f}; // 0..1 of the image, bottom-left origin
    TextureFilter filter = TextureFilter::Linear;
};

class Sprite;
using SpriteHandle = std::shared_ptr<const Sprite>;

class Sprite {
public:
    // nullptr and a logged error when the file is missing or unreadable.
    static SpriteHandle FromFile(const std::string& path, const SpriteMeta& meta = {});
    // Wraps a texture made in code (UI, generated shapes).
    static SpriteHandle FromTexture(TextureHandle texture, const SpriteMeta& meta = {});
    // An SVG document held in memory; `name` for messages.
    static SpriteHandle FromSvg(const std::string& svgText, const SpriteMeta& meta = {},
                                const std::string& name = "<svg>");
    // An encoded file held in memory: SVG text, or PNG/JPEG bytes (told apart by content).
    static SpriteHandle FromEncoded(const uint8_t* data, size_t size, const SpriteMeta& meta,
                                    const std::string& name);

    const std::string& key() const { return keyName; }
    const SpriteMeta& meta() const { return info; }
    float pixelsPerUnit() const { return info.pixelsPerUnit; }
    Vector2 pivot() const { return info.pivot; }
    // Natural size in pixels and in world units.
    int width() const { return naturalWidth; }
    int height() const { return naturalHeight; }
    Vector2 size() const;
    bool IsVector() const { return !svg.empty(); }

    // The texture to draw about `pixelHeight` screen pixels tall. Never empty for a loaded sprite.
    TextureHandle TextureForHeight(float pixelHeight) const;
    // The texture at the natural size.
    TextureHandle texture() const { return base; }
    // Raster sizes held now (SVG), for tests and diagnostics.
    int CachedSizeCount() const { return static_cast<int>(rasters.size()); }
    // The raster height TextureForHeight uses for a requested height.
    static int QuantiseHeight(float pixelHeight);

    Sprite(); // use the factories

private:
    friend class Sprites;
    std::string keyName;
    SpriteMeta info;
    std::string svg; // source text of vector sprites
    int naturalWidth = 0, naturalHeight = 0;
    TextureHandle base;
    struct Raster {
        TextureHandle texture;
        uint64_t lastUse = 0;
    };
    mutable std::map<int, Raster> rasters;
    mutable uint64_t useCounter = 0;
};

class Sprites {
public:
    // Cached by key; nullptr and a logged error (once per key) when missing.
    static SpriteHandle Load(const std::string& key);
    static void ClearCache();
    // The catalogue's metadata for a key (defaults when it has none).
    static SpriteMeta Meta(const std::string& key);
};

template <> struct FieldCodec<SpriteHandle> {
    static bool Read(const Json& j, SpriteHandle& v, LoadContext& ctx);
    static Json Write(const SpriteHandle& v, const SaveContext&) {
        return v ? Json(v->key()) : Json(nullptr);
    }
};

} // namespace engine

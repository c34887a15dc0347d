/*
 * Turns SVG text, image files and encoded bytes into sprites and picks the texture each is drawn
 * with. Sprites::Load resolves a key through the catalogue to metadata and a path, and decoding
 * ends in FromSvg or FromTexture. Bitmap sprites keep one base texture, while SVG sprites also
 * keep their text, so TextureForHeight can rasterise again at other sizes. Two stores hold state:
 * the key cache behind Cache() and the rasters inside each sprite. Both are plain containers, so
 * use from several threads needs outside locking.
 */
#include "engine/render/Sprite.h"
#include "engine/render/SvgFeatures.h"
#include "engine/render/internal/SurfaceTexture.h"

#include "engine/assets/AssetCatalogue.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <locale>
#include <regex>
#include <set>
#include <sstream>

namespace engine {

namespace {

constexpr int MAX_RASTER_HEIGHT = 2048;
// Wide images hit this limit before the height limit; TextureForHeight then lowers the height to
// keep the proportions.
constexpr int MAX_RASTER_WIDTH = 4096;
// Counted per sprite and without the base texture, which is never evicted.
constexpr size_t MAX_RASTERS = 6;
constexpr float RASTER_STEP = 1.125f;

// The SVG decoder leaks its document when that has no size, so documents are checked first: the
// root <svg> tag must give a positive width and height, or a viewBox.
bool DeclaresSize(const std::string& svg) {
    size_t open = svg.find("<svg");
    if (open == std::string::npos) return false;
    size_t close = svg.find('>', open);
    if (close == std::string::npos) return false;
    const std::string tag = svg.substr(open, close - open);
    // Gives the quoted value of an attribute in the root tag, or an empty string when it is absent
    // or has no closing quote. Empty then fails the number checks below.
    auto attribute = [&](const std::string& name) -> std::string {
        for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
            // Whitespace must come before the name, so a search for "width" passes over
            // "stroke-width" and goes on to the next match.
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            size_t eq = tag.find_first_not_of(" \t\r\n", at + name.size());
            if (eq == std::string::npos || tag[eq] != '=') continue;
            size_t q = tag.find_first_not_of(" \t\r\n", eq + 1);
            if (q == std::string::npos || (tag[q] != '"' && tag[q] != '\'')) continue;
            size_t end = tag.find(tag[q], q + 1);
            if (end == std::string::npos) return {};
            return tag.substr(q + 1, end - q - 1);
        }
        return {};
    };
    // atof stops at the first character that is not part of the number, so "24px" counts as 24;
    // text without a leading number gives 0 and is refused.
    auto positive = [](const std::string& v) { return std::atof(v.c_str()) > 0; };
    if (positive(attribute("width")) && positive(attribute("height"))) return true;
    // The four numbers are min x, min y, width and height: "0 0 24 24" passes with w = h = 24,
    // while a missing number fails the stream and so the check.
    std::istringstream box(attribute("viewBox"));
    double x = 0, y = 0, w = 0, h = 0;
    return static_cast<bool>(box >> x >> y >> w >> h) && w > 0 && h > 0;
}

// The SVG decoder reads plain numbers in a gradient's default bounding-box units as user-space
// lengths: the gradient then spans a pixel and the shape looks flat. It places percentages right,
// so such numbers become percentages ("0.5" -> "50%") before decoding.
std::string BoxGradientsAsPercentages(const std::string& svg) {
    static const std::regex GRADIENT(R"(<(linear|radial)Gradient\b[^>]*>)");
    // Groups: 1 is the attribute name with its equals sign, 2 the quote, 3 the number. The closing
    // quote must follow the number, so values already written as "50%" don't match and stay as
    // they are.
    static const std::regex COORDINATE(
        R"((\s(?:x1|y1|x2|y2|cx|cy|fx|fy|r)\s*=\s*)(["'])\s*([-+.0-9eE]+)\s*\2)");
    std::string out;
    auto from = svg.cbegin();
    for (std::sregex_iterator g(svg.begin(), svg.end(), GRADIENT), end; g != end; ++g) {
        // A named copy, because the inner regex iterator and tagFrom point into it for the whole
        // loop body.
        const std::string tag = g->str();
        // Copies the text between the previous gradient tag and this one; `from` marks how far the
        // source has been copied, and the rest is appended after the loop.
        out.append(from, g->prefix().second);
        from = g->suffix().first;
        // Here the coordinates really are user-space lengths, so the tag is copied whole.
        if (tag.find("userSpaceOnUse") != std::string::npos) {
            out += tag;
            continue;
        }
        auto tagFrom = tag.cbegin();
        for (std::sregex_iterator c(tag.begin(), tag.end(), COORDINATE); c != end; ++c) {
            char* stop = nullptr;
            const std::string number = (*c)[3].str();
            const double v = std::strtod(number.c_str(), &stop);
            out.append(tagFrom, c->prefix().second);
            tagFrom = c->suffix().first;
            // The pattern also lets through text such as "1-2", which strtod reads only in part;
            // such an attribute is copied unchanged.
            if (*stop != '\0') {
                out += c->str();
                continue;
            }
            std::ostringstream percent;
            // The classic locale guarantees a decimal point: 0.125 becomes "12.5%" even where the
            // global locale writes a comma.
            percent.imbue(std::locale::classic());
            percent << v * 100 << '%';
            out += (*c)[1].str() + (*c)[2].str() + percent.str() + (*c)[2].str();
        }
        out.append(tagFrom, tag.cend());
    }
    out.append(from, svg.cend());
    return out;
}

// width/height 0: the document's own size.
TextureHandle RasteriseSvg(const std::string& svg, int width, int height, TextureFilter filter,
                           const std::string& name) {
    if (!DeclaresSize(svg)) {
        Log::Error(name + ": not an SVG document with a size (width and height, or a viewBox)");
        return nullptr;
    }
    // The stream reads straight from svg's memory without copying it, so it is closed before this
    // function returns.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = width > 0 ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    if (!s || s->w <= 0 || s->h <= 0) {
        if (s) SDL_FreeSurface(s);
        Log::Error(name + ": SVG cannot be read: " + IMG_GetError());
        return nullptr;
    }
    auto t = render_internal::SurfaceToTexture(s, filter, name);
    SDL_FreeSurface(s);
    return t;
}

// Case matters here; callers pass the path or key through Lower first, so "A.SVG" is recognised
// too.
bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // non-ASCII bytes can be in a signed char.
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Sprite metadata lives in the asset catalogue's "sprites" section, the one source for keys.
struct SpriteEntry {
    std::string path; // absolute
    SpriteMeta meta;
};

// Copies path and metadata out of the catalogue. A key from another section counts as not found.
// An invalid pixelsPerUnit or pivot is logged and keeps its default, so one bad field does not
// lose the sprite; a filter other than "nearest" leaves linear.
std::optional<SpriteEntry> FindSpriteEntry(const std::string& key) {
    const CatalogueEntry* e = AssetCatalogue::Current().Find(key);
    if (!e || e->kind != "sprites") return std::nullopt;
    SpriteEntry out{e->path, {}};
    const Json& m = e->meta;
    if (m.contains("pixelsPerUnit")) {
        if (m["pixelsPerUnit"].is_number() && m["pixelsPerUnit"].get<double>() > 0)
            out.meta.pixelsPerUnit = m["pixelsPerUnit"].get<float>();
        else
            Log::Error("catalogue: sprite " + key + ": pixelsPerUnit must be a positive number");
    }
    if (m.contains("pivot")) {
        const Json& p = m["pivot"];
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            out.meta.pivot = {p[0].get<float>(), p[1].get<float>()};
        else
            Log::Error("catalogue: sprite " + key + ": pivot must be [x, y]");
    }
    if (m.contains("filter") && m["filter"].is_string() && m["filter"].get<std::string>() == "nearest")
        out.meta.filter = TextureFilter::Nearest;
    return out;
}

std::map<std::string, SpriteHandle>& Cache() {
    static std::map<std::string, SpriteHandle> cache;
    return cache;
}

} // namespace

Sprite::Sprite() = default;

Vector2 Sprite::size() const {
    // FromTexture and FromSvg take metadata unchecked, so a scale of zero or less falls back to
    // 100 instead of dividing by it. A 200 pixel wide image at 100 is 2 units wide.
    float ppu = info.pixelsPerUnit > 0 ? info.pixelsPerUnit : 100;
    return {naturalWidth / ppu, naturalHeight / ppu};
}

SpriteHandle Sprite::FromSvg(const std::string& svgText, const SpriteMeta& meta, const std::string& name) {
    // The converted text is what the sprite stores, so later rasters need no second conversion.
    // The feature check below reads the text as it was supplied.
    std::string svg = BoxGradientsAsPercentages(svgText);
    auto base = RasteriseSvg(svg, 0, 0, meta.filter, name);
    if (!base) return nullptr;
    // The rasteriser passes over what it does not draw without a word.
    if (const auto problems = svg::CheckFeatures(svgText); !problems.empty())
        Log::Warning(name + ": " + svg::Describe(problems.front()) +
                     (problems.size() > 1 ? " (and " + std::to_string(problems.size() - 1) + " more)" : "") +
                     "; drawn without it");
    auto s = std::make_shared<Sprite>();
    s->keyName = name;
    s->info = meta;
    s->svg = std::move(svg);
    s->naturalWidth = base->width();
    s->naturalHeight = base->height();
    s->base = base;
    return s;
}

SpriteHandle Sprite::FromEncoded(const uint8_t* data, size_t size, const SpriteMeta& meta,
                                 const std::string& name) {
    if (!data || size == 0) {
        Log::Error(name + ": empty image");
        return nullptr;
    }
    // Only the first 512 bytes are searched, so an SVG must show its "<svg" or "<?xml" within
    // them; otherwise the data goes to the bitmap decoder.
    std::string_view head(reinterpret_cast<const char*>(data), std::min<size_t>(size, 512));
    if (head.find("<svg") != std::string_view::npos || head.find("<?xml") != std::string_view::npos) {
        auto s = FromSvg(std::string(reinterpret_cast<const char*>(data), size), meta, name);
        return s;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    // The argument 1 makes IMG_Load_RW close the stream, on failure as well, so it must not be
    // closed again here.
    SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!loaded) {
        Log::Error(name + ": image cannot be decoded: " + IMG_GetError());
        return nullptr;
    }
    auto tex = render_internal::SurfaceToTexture(loaded, meta.filter, name);
    SDL_FreeSurface(loaded);
    return FromTexture(std::move(tex), meta);
}

SpriteHandle Sprite::FromTexture(TextureHandle texture, const SpriteMeta& meta) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->keyName = texture->name;
    s->info = meta;
    s->naturalWidth = texture->width();
    s->naturalHeight = texture->height();
    s->base = std::move(texture);
    return s;
}

SpriteHandle Sprite::FromFile(const std::string& path, const SpriteMeta& meta) {
    if (EndsWith(Lower(path), ".svg")) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::Error("sprite file not found: " + path);
            return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        auto s = FromSvg(ss.str(), meta, path);
        return s;
    }
    auto tex = Texture::Load(path, meta.filter);
    if (!tex) return nullptr;
    return FromTexture(std::move(tex), meta);
}

int Sprite::QuantiseHeight(float pixelHeight) {
    // Written as a negated comparison so that NaN also ends up at 8 instead of reaching the
    // logarithm.
    if (!(pixelHeight > 8)) return 8;
    if (pixelHeight >= MAX_RASTER_HEIGHT) return MAX_RASTER_HEIGHT;
    // Counts the steps of 1.125 from 8 up to the request, rounded up so the raster is not smaller
    // than asked below the maximum. For 100: log(12.5) / log(1.125) is about 21.4, so 22 steps,
    // and 8 * 1.125^22 is about 106.8, giving 107. The small subtractions absorb rounding error,
    // so a request of exactly 9 stays at 9.
    float steps = std::ceil(std::log(pixelHeight / 8.0f) / std::log(RASTER_STEP) - 1e-4f);
    int h = static_cast<int>(std::ceil(8.0f * std::pow(RASTER_STEP, steps) - 1e-3f));
    return std::clamp(h, 8, MAX_RASTER_HEIGHT);
}

// Const for callers, yet it updates rasters and useCounter. Bitmap sprites always get base; for
// SVG sprites base is also the fallback when rasterising fails, and that failure is not cached.
TextureHandle Sprite::TextureForHeight(float pixelHeight) const {
    if (svg.empty() || naturalHeight <= 0) return base;
    int h = QuantiseHeight(pixelHeight);
    int w = static_cast<int>(std::lround(static_cast<double>(h) * naturalWidth / naturalHeight));
    // A 400x100 image at height 2048 would be 8192 wide; it becomes 4096x1024. The cache is keyed
    // by this lowered height, so larger requests share the one entry.
    if (w > MAX_RASTER_WIDTH) {
        w = MAX_RASTER_WIDTH;
        h = std::max(1, static_cast<int>(std::lround(static_cast<double>(w) * naturalHeight / naturalWidth)));
    }
    w = std::max(w, 1);
    ++useCounter;
    if (auto it = rasters.find(h); it != rasters.end()) {
        it->second.lastUse = useCounter;
        return it->second.texture;
    }
    auto tex = RasteriseSvg(svg, w, h, info.filter, keyName);
    if (!tex) return base;
    // Evicts before inserting, which keeps the count at MAX_RASTERS or below. The smallest lastUse
    // is the raster that has gone unused for the most calls.
    if (rasters.size() >= MAX_RASTERS) {
        auto oldest = rasters.begin();
        for (auto it = rasters.begin(); it != rasters.end(); ++it)
            if (it->second.lastUse < oldest->second.lastUse) oldest = it;
        rasters.erase(oldest);
    }
    rasters[h] = {tex, useCounter};
    return tex;
}

SpriteHandle Sprites::Load(const std::string& key) {
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    SpriteMeta meta;
    std::vector<std::string> candidates;
    if (auto entry = FindSpriteEntry(key)) {
        meta = entry->meta;
        if (!entry->path.empty()) candidates.push_back(entry->path);
    }
    // A path from the catalogue is the only candidate when there is one. Otherwise the key's own
    // extension decides, or .svg is tried before .png; the list is never empty, which the front()
    // call below relies on.
    if (candidates.empty()) {
        std::string lower = Lower(key);
        if (EndsWith(lower, ".svg") || EndsWith(lower, ".png") || EndsWith(lower, ".jpg")) {
            candidates.push_back(AssetPath(key));
        } else {
            candidates.push_back(AssetPath(key + ".svg"));
            candidates.push_back(AssetPath(key + ".png"));
        }
    }
    SpriteHandle found;
    for (auto& path : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        if (auto s = Sprite::FromFile(path, meta)) {
            // FromFile returns a const sprite whose key is not the one asked for. The copy carries
            // the requested key, which FieldCodec writes back to scene data.
            auto copy = std::make_shared<Sprite>(*s);
            copy->keyName = key;
            found = copy;
        }
        // The first file that exists settles the result: if the .svg is there but cannot be
        // decoded, the .png is not tried.
        break;
    }
    if (!found) Log::Error("sprite \"" + key + "\" not found (looked for " + candidates.front() + ")");
    cache[key] = found; // a miss is remembered too: one message per key
    return found;
}

// Sprites still held elsewhere live on through their handles, but the next Load of that key makes
// a new object. Remembered misses are dropped too, so those keys are looked up again.
void Sprites::ClearCache() {
    Cache().clear();
}

SpriteMeta Sprites::Meta(const std::string& key) {
    auto entry = FindSpriteEntry(key);
    return entry ? entry->meta : SpriteMeta{};
}

bool FieldCodec<SpriteHandle>::Read(const Json& j, SpriteHandle& v, LoadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    // Any other JSON type is refused and leaves v untouched.
    if (!j.is_string()) return false;
    v = Sprites::Load(j.get<std::string>());
    return true; // a missing sprite is logged by Load and drawn as nothing
}

} // namespace engine

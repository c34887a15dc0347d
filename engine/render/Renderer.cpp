/*
 * Holds the parts of drawing that do not depend on a backend: textures as pixels in memory, quads
 * and rectangles built on DrawGeometry, PNG export, and the global frame rate and screen size.
 * Image files pass from SDL_image through a conversion to tightly packed RGBA bytes before they
 * become a texture. Pixel changes raise a texture's version, which is how a renderer learns that
 * its uploaded copy is stale. The overlay and Screen calls forward to the current world's render
 * system, and Screen falls back on file-level sizes when there is none.
 */
#include "engine/render/Renderer.h"
#include "engine/render/internal/SurfaceTexture.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <atomic>
#include <cstring>

namespace engine {

namespace {
// Atomic, so textures constructed on different threads still get distinct ids.
std::atomic<uint64_t> nextTextureId{1};
int targetFrameRate = 60;
int fallbackWidth = 0, fallbackHeight = 0;
} // namespace

// ---- Texture ------------------------------------------------------------------------------------

Texture::Texture(int width, int height, TextureFilter filter, bool target)
    : w(width), h(height), filterMode(filter), renderTarget(target), id(nextTextureId++) {
    // A render target keeps no pixels in memory, which is why SetPixels and UpdateRegion refuse
    // it. Other textures start as transparent black; a 2x3 one takes 24 bytes.
    if (!renderTarget) pixels.assign(static_cast<size_t>(w) * h * 4, 0);
}

TextureHandle Texture::FromPixels(int width, int height, const uint8_t* rgba, TextureFilter filter) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error("Texture::FromPixels: bad size " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    auto t = std::make_shared<Texture>(width, height, filter, false);
    // Null pixels are allowed and leave the texture transparent, ready to be filled through
    // UpdateRegion.
    if (rgba) t->SetPixels(rgba);
    return t;
}

TextureHandle Texture::CreateRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error("Texture::CreateRenderTarget: bad size " + std::to_string(width) + "x" +
                   std::to_string(height));
        return nullptr;
    }
    return std::make_shared<Texture>(width, height, TextureFilter::Linear, true);
}

TextureHandle Texture::Load(const std::string& path, TextureFilter filter) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        Log::Error("Texture::Load: cannot read " + path + ": " + IMG_GetError());
        return nullptr;
    }
    // The conversion leaves its input surface alone, so it is freed here whether or not a texture
    // came back.
    auto t = render_internal::SurfaceToTexture(loaded, filter, path);
    SDL_FreeSurface(loaded);
    return t;
}

namespace render_internal {

TextureHandle SurfaceToTexture(SDL_Surface* loaded, TextureFilter filter, const std::string& name) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is the layout
    // Texture stores.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        Log::Error(name + ": cannot convert image: " + SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> packed(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may include padding: a row 3 pixels wide needs
    // 12 bytes but may occupy 16.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&packed[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    auto t = Texture::FromPixels(rgba->w, rgba->h, packed.data(), filter);
    SDL_FreeSurface(rgba);
    if (t) t->name = name;
    return t;
}

} // namespace render_internal

const TextureHandle& Texture::White() {
    static const TextureHandle white = [] {
        const uint8_t px[4] = {255, 255, 255, 255};
        auto t = FromPixels(1, 1, px, TextureFilter::Nearest);
        t->name = "white";
        return t;
    }();
    return white;
}

void Texture::SetPixels(const uint8_t* rgba) {
    if (renderTarget || !rgba) return;
    // No length is passed, so the caller must supply width*height*4 bytes.
    std::memcpy(pixels.data(), rgba, pixels.size());
    ++version;
}

bool Texture::UpdateRegion(int x, int y, int width, int height, const uint8_t* rgba) {
    if (renderTarget || !rgba || x < 0 || y < 0 || width < 0 || height < 0 || x + width > w || y + height > h)
        return false;
    // The source is packed at the block's own width, the destination at the texture's. In a
    // texture 4 wide, a block at x 1, y 2 starts at byte (2*4+1)*4 = 36, and its next row 16 bytes
    // later.
    for (int row = 0; row < height; ++row)
        std::memcpy(&pixels[(static_cast<size_t>(y + row) * w + x) * 4],
                    rgba + static_cast<size_t>(row) * width * 4, static_cast<size_t>(width) * 4);
    ++version;
    return true;
}

// ---- Renderer -----------------------------------------------------------------------------------

void Renderer::DrawQuad(const TextureHandle& texture, const Vertex corners[4], BlendMode blend) {
    // Both triangles share the diagonal from corner 0 to corner 2, so the corners must follow the
    // outline; a zigzag order would not cover the quad.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(texture, corners, 4, indices, 6, blend);
}

void Renderer::FillRect(Vector2 min, Vector2 max, Color color) {
    const Vertex v[4] = {{min, color, {0, 0}},
                         {{max.x, min.y}, color, {1, 0}},
                         {max, color, {1, 1}},
                         {{min.x, max.y}, color, {0, 1}}};
    // An opaque colour simply overwrites, so blending is used just below full alpha.
    DrawQuad(nullptr, v, color.a >= 1.0f ? BlendMode::None : BlendMode::Alpha);
}

bool Renderer::SavePNG(const std::string& path) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        Log::Error("SavePNG " + path + ": no frame has been drawn");
        return false;
    }
    // The surface borrows the vector's memory instead of copying it, so rgba must stay alive and
    // unresized until the surface is freed. Freeing the surface leaves the pixels to the vector.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error("SavePNG " + path + ": " + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error("SavePNG " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

void Renderer::SetTargetFrameRate(int fps) {
    targetFrameRate = fps >= 1 ? fps : 60;
}
int Renderer::TargetFrameRate() {
    return targetFrameRate;
}

Renderer::OverlayToken Renderer::AddOverlay(int sortKey, OverlayCallback callback) {
    return RenderSystem::Get().AddOverlay(sortKey, std::move(callback));
}

void Renderer::RemoveOverlay(OverlayToken token) {
    // Looks the module up without creating it, since a world with no render system has no
    // overlays. Tokens are counted per render system, so the world that issued one must be
    // current: the same number can name another overlay elsewhere.
    if (World* w = World::Current())
        if (auto* rs = w->FindModule<RenderSystem>()) rs->RemoveOverlay(token);
}

// ---- Screen -------------------------------------------------------------------------------------

int Screen::width() {
    if (World* w = World::Current())
        if (auto* rs = w->FindModule<RenderSystem>()) return rs->screenWidth();
    return fallbackWidth > 0 ? fallbackWidth : 1280;
}

int Screen::height() {
    if (World* w = World::Current())
        if (auto* rs = w->FindModule<RenderSystem>()) return rs->screenHeight();
    return fallbackHeight > 0 ? fallbackHeight : 720;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Warning("Screen::SetSize: ignored " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    // Kept outside the world too, so a render system created later starts with this size. An
    // existing one is told directly, because a size of its own would hide the fallback.
    fallbackWidth = width;
    fallbackHeight = height;
    if (World* w = World::Current())
        if (auto* rs = w->FindModule<RenderSystem>()) rs->SetScreenSize(width, height);
}

// Reads the stored value directly. Going through Screen::width would call back into
// RenderSystem::screenWidth, which calls this function, and never end.
int ScreenFallbackWidth() {
    return fallbackWidth > 0 ? fallbackWidth : 1280;
}
int ScreenFallbackHeight() {
    return fallbackHeight > 0 ? fallbackHeight : 720;
}

} // namespace engine

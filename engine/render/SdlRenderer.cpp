// Both backends: SDL's renderer API over a window or over a memory surface. This file is the only
// place that knows SDL's top-left origin; everything above it is bottom-left.
#include "engine/core/Log.h"
#include "engine/render/Cursor.h"
#include "engine/render/RenderBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

SDL_BlendMode ToSdl(BlendMode b) {
    switch (b) {
    case BlendMode::Alpha:
        return SDL_BLENDMODE_BLEND;
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MOD;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    }
    // Reached only by a value outside the enum, such as one cast from an integer; it draws as
    // plain alpha.
    return SDL_BLENDMODE_BLEND;
}

Uint8 ToByte(float v) {
    // Clamping comes first because casting a float outside the byte range is undefined. Adding 0.5
    // rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.5, which is cut to 255.
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// One class serves both backends, and a null window is what marks the headless one. Drawing calls
// convert to SDL's coordinates with targetHeight, so SetRenderTarget and BeginFrame must keep it
// in step with the current target. A second switch, `drawing`, lets a headless frame run its
// checks without rasterising.
class SdlRenderer final : public Renderer {
public:
    // Takes ownership of the window, renderer and surface, which the destructor releases.
    // ownsVideo says whether it must also give back the video subsystem.
    SdlRenderer(SDL_Window* w, SDL_Renderer* r, SDL_Surface* s, bool ownsVideo)
        : window(w), sdl(r), surface(s), ownsVideo(ownsVideo) {
        captureFrames = window == nullptr;
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_RendererInfo info{};
        // Asked of SDL rather than passed in, because a window may have ended up with the software
        // renderer as its fallback. DrawGeometry snaps rectangles only when this is set.
        software = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }

    ~SdlRenderer() override {
        // Textures die with their renderer.
        cache.clear();
        if (cursor) {
            // SDL must be showing another cursor before ours is freed.
            SDL_SetCursor(SDL_GetDefaultCursor());
            SDL_FreeCursor(cursor);
        }
        // The renderer goes before the surface or window it draws to, and the video subsystem goes
        // last.
        SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    int width() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        // w stays 0 when SDL can't tell the size, so callers get at least 1 and can divide by it.
        return std::max(w, 1);
    }
    int height() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        return std::max(h, 1);
    }
    bool IsHeadless() const override { return window == nullptr; }
    void SetCaptureFrames(bool capture) override { captureFrames = capture || window == nullptr; }
    // A window ignores the requested mode, so it can't stop updating on screen.
    void SetDrawMode(DrawMode mode) override { drawMode = window ? DrawMode::EveryFrame : mode; }
    void RequestFrame() override {
        frameRequested = true;
        if (inFrame) drawing = true; // asked for during the frame: it draws from here on
    }
    uint64_t DrawnFrameCount() const override { return drawnFrames; }

    void DrawGeometry(const TextureHandle& texture, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount, BlendMode blend) override {
        if (!vertices || vertexCount <= 0 || clippedAway) return;
        if (indexCount < 0 || (indexCount > 0 && !indices)) return;
        // Without indices each three vertices form a triangle, so a count such as 4 is refused as
        // a whole.
        if (indexCount == 0 && vertexCount % 3 != 0) return;
        // Indices are checked before the `drawing` test below, so a frame that isn't rasterised
        // still reports bad ones. A single bad index drops the whole call.
        for (int i = 0; i < indexCount; ++i)
            if (indices[i] < 0 || indices[i] >= vertexCount) {
                Log::Error("DrawGeometry: index " + std::to_string(indices[i]) + " out of range");
                return;
            }
        if (!drawing) return;
        SDL_Texture* tex = nullptr;
        if (texture) {
            tex = Upload(texture);
            if (!tex) return;
            // For textured geometry SDL takes the blend mode from the texture, and without a
            // texture from the renderer's draw state. It is set on every call because the same
            // texture may be drawn with different modes.
            SDL_SetTextureBlendMode(tex, ToSdl(blend));
        } else {
            SDL_SetRenderDrawBlendMode(sdl, ToSdl(blend));
        }
        const float h = static_cast<float>(targetHeight);
        scratch.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) {
            const Vertex& v = vertices[i];
            SDL_Vertex& o = scratch[static_cast<size_t>(i)];
            // Flips y about the height of the current target: on one 720 high, y = 100 becomes
            // 620. The v coordinate is flipped to match, or images would appear upside down.
            o.position = {v.pos.x, h - v.pos.y};
            o.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
            o.tex_coord = {v.uv.x, 1.0f - v.uv.y};
        }
        if (software)
            SnapRectangles(indexCount > 0 ? indices : nullptr, indexCount > 0 ? indexCount : vertexCount);
        SDL_RenderGeometry(sdl, tex, scratch.data(), vertexCount, indexCount > 0 ? indices : nullptr,
                           indexCount);
    }

    // The software renderer draws an axis-aligned pair of triangles as a blit whose position and
    // size are each cut to whole pixels, so two rectangles meeting at a fractional edge (the patches
    // of a sliced image at a canvas scale other than 1) leave a one-pixel seam between them. Such
    // rectangles get their corners put on whole pixels here (down, as the blit cuts): neighbours
    // then meet on the same pixel edge.
    void SnapRectangles(const int* indices, int count) {
        // Takes six indices at a time, the two triangles of a quad as DrawQuad lays them out. A
        // remainder of fewer than six is left as it is.
        for (int k = 0; k + 6 <= count; k += 6) {
            int ids[6];
            for (int j = 0; j < 6; ++j)
                ids[j] = indices ? indices[k + j] : k + j;
            float xs[2] = {0, 0}, ys[2] = {0, 0};
            int nx = 0, ny = 0;
            bool rect = true;
            for (int j = 0; j < 6 && rect; ++j) {
                const SDL_FPoint p = scratch[static_cast<size_t>(ids[j])].position;
                // Collects the distinct x values of the six corners, at most two; the block below
                // does the same for y. A third value means the shape is rotated or skewed, and it
                // keeps its exact positions.
                if (!(nx > 0 && p.x == xs[0]) && !(nx > 1 && p.x == xs[1])) {
                    if (nx == 2)
                        rect = false;
                    else
                        xs[nx++] = p.x;
                }
                if (!(ny > 0 && p.y == ys[0]) && !(ny > 1 && p.y == ys[1])) {
                    if (ny == 2)
                        rect = false;
                    else
                        ys[ny++] = p.y;
                }
            }
            // Fewer than two distinct values on an axis means the shape has no area, so there is
            // nothing to snap.
            if (!rect || nx != 2 || ny != 2) continue;
            // A corner shared by both triangles comes up twice here, which does no harm since
            // flooring a whole number changes nothing. A rectangle from x = 10.4 to 20.7 becomes
            // 10 to 20, and a neighbour starting at 20.7 also starts at 20.
            for (int id : ids) {
                SDL_FPoint& p = scratch[static_cast<size_t>(id)].position;
                p.x = std::floor(p.x);
                p.y = std::floor(p.y);
            }
        }
    }

    void PushClipRect(ScreenRect rect) override {
        if (!clips.empty()) {
            const ScreenRect& p = clips.back();
            int x0 = std::max(rect.x, p.x), y0 = std::max(rect.y, p.y);
            // The overlap of both rectangles: a parent spanning x 0 to 100 and a new one at x = 80
            // with width 50 give x = 80 and width 20. If they don't meet, the difference is
            // negative and is raised to 0, which ApplyClip treats as fully clipped.
            int x1 = std::min(rect.x + rect.width, p.x + p.width),
                y1 = std::min(rect.y + rect.height, p.y + p.height);
            rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        }
        // Pushed even when empty, so that each push still has its matching pop.
        clips.push_back(rect);
        ApplyClip();
    }

    void PopClipRect() override {
        if (clips.empty()) {
            Log::Warning("PopClipRect without a matching PushClipRect");
            return;
        }
        clips.pop_back();
        ApplyClip();
    }

    void SetRenderTarget(const TextureHandle& target) override {
        SDL_Texture* tex = nullptr;
        if (target) {
            // SDL can only draw into textures created with target access, and Upload gives that
            // only to textures marked as render targets.
            if (!target->IsRenderTarget()) {
                Log::Error("SetRenderTarget: texture " + target->name + " is not a render target");
                return;
            }
            tex = Upload(target);
            if (!tex) return;
        }
        SDL_SetRenderTarget(sdl, tex);
        // Must be set before ApplyClip and any drawing, since both flip y with it.
        targetHeight = target ? target->height() : height();
        clips.clear();
        ApplyClip();
    }

    void Clear(Color c) override {
        // A skipped frame must leave the surface alone, because it still holds the last drawn
        // frame.
        if (!drawing) return;
        SDL_SetRenderDrawColor(sdl, ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a));
        SDL_RenderClear(sdl);
    }

    void BeginFrame() override {
        inFrame = true;
        // In Requested mode a frame is drawn only if RequestFrame was called beforehand. The
        // request is used up here, so it doesn't keep later frames drawing.
        drawing = drawMode == DrawMode::EveryFrame || frameRequested;
        frameRequested = false;
        // The cache holds only weak references, so this is where SDL copies of textures that
        // nobody uses any more are freed. An entry's SDL texture has to be destroyed by hand, as
        // erasing the entry only drops the pointer.
        std::erase_if(cache, [](auto& kv) {
            if (!kv.second.texture.expired()) return false;
            SDL_DestroyTexture(kv.second.sdlTexture);
            return true;
        });
        SDL_SetRenderTarget(sdl, nullptr);
        // Read again each frame because the window may have been resized since the last one.
        targetHeight = height();
        clips.clear();
        ApplyClip();
    }

    void EndFrame() override {
        inFrame = false;
        // Reading back and presenting must concern the screen, whatever target or clip the last
        // caller left behind.
        SDL_SetRenderTarget(sdl, nullptr);
        SDL_RenderSetClipRect(sdl, nullptr);
        // Counts skipped frames too, unlike drawnFrames below.
        ++frames;
        if (!drawing) return; // nothing was drawn: the last drawn frame stays readable
        ++drawnFrames;
        if (captureFrames) {
            int w = width(), h = height();
            // Read into a fresh buffer, so a failed read leaves lastFrame with the previous
            // picture and its matching size.
            std::vector<uint8_t> buf(static_cast<size_t>(w) * h * 4);
            // Must come before SDL_RenderPresent, after which the contents of the back buffer are
            // no longer defined.
            if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, buf.data(), w * 4) == 0) {
                lastFrame = std::move(buf);
                lastWidth = w;
                lastHeight = h;
            } else {
                Log::Error(std::string("reading the frame back failed: ") + SDL_GetError());
            }
        }
        SDL_RenderPresent(sdl);
        if (window) {
            KeepLandscape();
            ApplyCursor();
            Pace();
        }
    }

    bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) const override {
        if (lastFrame.empty()) return false;
        rgba = lastFrame;
        w = lastWidth;
        h = lastHeight;
        return true;
    }

private:
    struct CacheEntry {
        // Weak, so that the cache doesn't keep a texture alive after its users let go of it.
        std::weak_ptr<Texture> texture;
        SDL_Texture* sdlTexture = nullptr;
        uint64_t version = 0;
    };

    // Returns the SDL copy of a texture, creating it on first use and refreshing it when the
    // version has moved. The cache keeps ownership of the result. Returns nullptr after logging
    // when SDL can't create it; nothing is cached then, so the next use tries again.
    SDL_Texture* Upload(const TextureHandle& t) {
        auto it = cache.find(t->Id());
        if (it != cache.end()) {
            CacheEntry& e = it->second;
            // The contents of a render target come from drawing, so its pixels in memory are never
            // uploaded over them.
            if (!t->IsRenderTarget() && e.version != t->Version()) {
                UploadPixels(e.sdlTexture, *t);
                e.version = t->Version();
            }
            return e.sdlTexture;
        }
        // Render targets keep their true size, since cameras draw into them pixel for pixel.
        const int kx = t->IsRenderTarget() ? 1 : Replication(t->width());
        const int ky = t->IsRenderTarget() ? 1 : Replication(t->height());
        SDL_Texture* tex =
            SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32,
                              t->IsRenderTarget() ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                              t->width() * kx, t->height() * ky);
        if (!tex) {
            Log::Error("texture " + t->name + " (" + std::to_string(t->width()) + "x" +
                       std::to_string(t->height()) + ") cannot be created: " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(tex, t->filter() == TextureFilter::Nearest ? SDL_ScaleModeNearest
                                                                           : SDL_ScaleModeLinear);
        if (t->IsRenderTarget()) {
            // A new target has undefined contents, so it is cleared to transparent. This can
            // happen in the middle of a frame, hence the current target is saved and put back.
            SDL_Texture* saved = SDL_GetRenderTarget(sdl);
            SDL_SetRenderTarget(sdl, tex);
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
            SDL_RenderClear(sdl);
            SDL_SetRenderTarget(sdl, saved);
            // Switching targets disturbs SDL's clip, so the one on top of the stack is applied
            // again.
            ApplyClip();
        } else {
            UploadPixels(tex, *t);
        }
        cache[t->Id()] = {t, tex, t->Version()};
        return tex;
    }

    // SDL's software renderer samples textures under 4 texels wide or high wrongly (a 2x2 texture
    // draws as its first texel), so tiny textures are uploaded with each texel repeated.
    static int Replication(int size) { return size >= 4 ? 1 : (4 + size - 1) / size; }

    void UploadPixels(SDL_Texture* tex, const Texture& t) {
        // Must give the same factors that Upload used to create the texture, or the row length and
        // size would not fit it.
        const int kx = Replication(t.width()), ky = Replication(t.height());
        if (kx == 1 && ky == 1) {
            SDL_UpdateTexture(tex, nullptr, t.Pixels().data(), t.width() * 4);
            return;
        }
        const int w = t.width() * kx, h = t.height() * ky;
        std::vector<uint8_t> big(static_cast<size_t>(w) * h * 4);
        const auto& src = t.Pixels();
        // Integer division maps each enlarged texel to its source: with kx = 2, columns 0 and 1
        // read source column 0, and columns 2 and 3 read column 1.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memcpy(&big[(static_cast<size_t>(y) * w + x) * 4],
                            &src[(static_cast<size_t>(y / ky) * t.width() + x / kx) * 4], 4);
        SDL_UpdateTexture(tex, nullptr, big.data(), w * 4);
    }

    // Passes the top of the clip stack on to SDL. It has to run after each change of the stack or
    // of the target.
    void ApplyClip() {
        clippedAway = false;
        if (clips.empty()) {
            SDL_RenderSetClipRect(sdl, nullptr);
            return;
        }
        const ScreenRect& c = clips.back();
        if (c.width <= 0 || c.height <= 0) {
            // An empty clip isn't handed to SDL; the flag makes DrawGeometry return early instead.
            // SDL keeps its old clip meanwhile, which the next ApplyClip with a usable rectangle
            // replaces.
            clippedAway = true;
            return;
        }
        // SDL wants the top edge measured from the top: on a target 720 high, a clip at y = 100
        // with height 50 starts at 720 - 150 = 570.
        SDL_Rect r{c.x, targetHeight - (c.y + c.height), c.width, c.height};
        SDL_RenderSetClipRect(sdl, &r);
    }

    void KeepLandscape() {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const RenderBackend::WindowSize fit = RenderBackend::LandscapeWindowSize(w, h);
        // The corrected size is never taller than wide, so the next check leaves it alone and the
        // window isn't resized over and over.
        if (fit.width != w || fit.height != h) SDL_SetWindowSize(window, fit.width, fit.height);
    }

    // The pointer image of Cursor, made once per change; the previous one is freed after the switch.
    void ApplyCursor() {
        const CursorState& want = Cursor::Current();
        if (want.version == cursorVersion) return;
        // Stored before the image is made, so one that fails logs a single warning instead of one
        // per frame.
        cursorVersion = want.version;
        SDL_Cursor* made = nullptr;
        if (want.sprite && want.sprite->texture()) {
            const Texture& t = *want.sprite->texture();
            SDL_Surface* image =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.Pixels().data()), t.width(),
                                                   t.height(), 32, t.width() * 4, SDL_PIXELFORMAT_RGBA32);
            if (image) {
                made = SDL_CreateColorCursor(image, static_cast<int>(want.hotSpot.x),
                                             static_cast<int>(want.hotSpot.y));
                SDL_FreeSurface(image);
            }
            if (!made) Log::Warning(std::string("the pointer image could not be made: ") + SDL_GetError());
        }
        // With no sprite, or when making the image failed, the system's default pointer is shown.
        SDL_SetCursor(made ? made : SDL_GetDefaultCursor());
        if (cursor) SDL_FreeCursor(cursor);
        cursor = made;
    }

    // Holds the window to the target frame rate, through vsync when the target is at or above the
    // display's refresh rate and with a timer otherwise. On a 60 Hz display a target of 60 uses
    // vsync and 30 uses the timer.
    void Pace() {
        const int fps = TargetFrameRate();
        SDL_DisplayMode mode;
        // Assumed when SDL can't tell the display's refresh rate.
        int refresh = 60;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
            refresh = mode.refresh_rate;
        const bool wantVsync = fps >= refresh;
        if (wantVsync != vsync) {
            SDL_RenderSetVSync(sdl, wantVsync ? 1 : 0);
            vsync = wantVsync;
        }
        if (vsync) {
            // Forgets the schedule, so a later switch to the timer starts from the current time.
            nextDeadline = 0;
            return;
        }
        const Uint64 freq = SDL_GetPerformanceFrequency();
        const Uint64 period = freq / static_cast<Uint64>(fps);
        Uint64 now = SDL_GetPerformanceCounter();
        // A frame more than one period late restarts the schedule from now, so a long stall isn't
        // followed by a burst of unpaced frames. A smaller delay keeps the schedule, and the next
        // wait is shorter by that much.
        if (nextDeadline == 0 || now > nextDeadline + period) nextDeadline = now;
        nextDeadline += period;
        while ((now = SDL_GetPerformanceCounter()) < nextDeadline) {
            Uint64 ms = (nextDeadline - now) * 1000 / freq;
            // Sleeps one millisecond less than what remains, since SDL_Delay may overrun, then
            // yields in a loop until the deadline. With 23 ms left it first asks for 22.
            SDL_Delay(ms > 1 ? static_cast<Uint32>(ms - 1) : 0);
        }
    }

    SDL_Window* window;
    SDL_Cursor* cursor = nullptr; // ours, shown while set
    uint64_t cursorVersion = 0;
    SDL_Renderer* sdl;
    SDL_Surface* surface;
    bool ownsVideo;
    bool captureFrames = false;
    bool software = false; // SDL's software renderer (the headless one, or the fallback)
    DrawMode drawMode = DrawMode::EveryFrame;
    bool frameRequested = false;
    bool drawing = true; // this frame rasterises
    bool inFrame = false;
    uint64_t drawnFrames = 0;
    bool clippedAway = false;
    bool vsync = true;
    int targetHeight = 0;
    Uint64 nextDeadline = 0;
    std::vector<ScreenRect> clips;
    std::vector<SDL_Vertex> scratch;
    std::unordered_map<uint64_t, CacheEntry> cache;
    std::vector<uint8_t> lastFrame;
    int lastWidth = 0, lastHeight = 0;
};

} // namespace

RenderBackend::WindowSize RenderBackend::LandscapeWindowSize(int width, int height) {
    const int w = std::max(width, 1), h = std::max(height, 1);
    // Square windows pass unchanged. A window of 900x1600 becomes 900x506, as 900 * 9 / 16 is cut
    // to a whole number; at width 1 the result would be 0 and is raised to 1.
    if (h <= w) return {w, h};
    return {w, std::max(1, w * 9 / 16)};
}

std::shared_ptr<Renderer> RenderBackend::CreateWindow(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("no window: SDL video cannot start: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags =
        SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!window) {
        Log::Error(std::string("no window: ") + SDL_GetError());
        // Each failure from here on releases what was set up before it, since no SdlRenderer
        // exists yet to do so.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* r = nullptr;
    if (!options.softwareOnly)
        r = SDL_CreateRenderer(
            window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Reached with no renderer either because software was asked for or because the hardware one
    // failed; only the second case is worth a warning.
    if (!r) {
        if (!options.softwareOnly)
            Log::Warning(std::string("no hardware renderer, using software: ") + SDL_GetError());
        r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!r) {
        Log::Error(std::string("no renderer for the window: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_shared<SdlRenderer>(window, r, nullptr, true);
}

std::shared_ptr<Renderer> RenderBackend::CreateHeadless(int width, int height) {
    // Keeps the surface at a usable size: 0 becomes 1, and 10000 becomes 8192.
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::Error(std::string("headless target cannot be made: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        Log::Error(std::string("headless renderer cannot be made: ") + SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    // The surface is handed over because the renderer draws straight into it, so it must live as
    // long. The last argument is false as no video subsystem was started here, so the destructor
    // must not quit one.
    return std::make_shared<SdlRenderer>(nullptr, r, s, false);
}

} // namespace engine

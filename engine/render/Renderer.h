#pragma once
// engine/render: the drawing surface of one frame, the textures drawn on it, and the hooks that
// let other modules (the UI overlay) draw after the cameras.
//
// Everything here is in screen pixels with the origin at the BOTTOM-LEFT corner of the screen, y up.
// Texture coordinates follow the same rule: uv (0,0) is the bottom-left of the image, (1,1) the
// top-right. The flip to SDL's top-left convention happens once, inside the backend.
//
// Two backends implement Renderer: an SDL window (hardware renderer when available, software
// otherwise) and a headless one that renders the same frame into memory. Both run on the frame
// loop thread only; a Renderer is used between BeginFrame and EndFrame by the world's render system.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Vertex {
    Vector2 pos; // screen pixels, bottom-left origin
    Color color; // multiplied with the texture colour (straight alpha)
    Vector2 uv;  // 0..1, bottom-left origin
};

// Pixels, bottom-left origin.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

enum class BlendMode { Alpha, Additive, Multiply, None };
enum class TextureFilter { Linear, Nearest };

class Texture;
using TextureHandle = std::shared_ptr<Texture>;

// RGBA8 pixels kept in memory and uploaded lazily to each renderer that draws them, so a texture can
// be made before any window exists and outlives a renderer. Rows are stored top row first (image
// order), as decoders produce them; sampling still uses bottom-left uv.
class Texture {
public:
    // `rgba` holds width*height*4 bytes, straight (not premultiplied) alpha. nullptr on bad sizes.
    static TextureHandle FromPixels(int width, int height, const uint8_t* rgba,
                                    TextureFilter filter = TextureFilter::Linear);
    // PNG, JPEG or SVG (at its natural size) from a file; nullptr and a logged error when unreadable.
    static TextureHandle Load(const std::string& path, TextureFilter filter = TextureFilter::Linear);
    // A texture cameras can render into (Camera::targetTexture), then drawn like any other.
    static TextureHandle CreateRenderTarget(int width, int height);
    // A shared 1x1 white texture.
    static const TextureHandle& White();

    Texture(int width, int height, TextureFilter filter, bool renderTarget);
    int width() const { return w; }
    int height() const { return h; }
    bool IsRenderTarget() const { return renderTarget; }
    TextureFilter filter() const { return filterMode; }
    uint64_t Id() const { return id; }
    // Bumped by every pixel change; renderers re-upload when it moves.
    uint64_t Version() const { return version; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }

    // Replaces all pixels (same size).
    void SetPixels(const uint8_t* rgba);
    // Replaces a block; x,y are the block's top-left in image order (for glyph atlases).
    // Returns false (and changes nothing) when the block leaves the texture.
    bool UpdateRegion(int x, int y, int width, int height, const uint8_t* rgba);

    std::string name; // for log messages

private:
    int w = 0, h = 0;
    TextureFilter filterMode = TextureFilter::Linear;
    bool renderTarget = false;
    uint64_t id = 0;
    uint64_t version = 1;
    std::vector<uint8_t> pixels;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Drawable size in pixels (follows window resizes).
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool IsHeadless() const = 0;

    // Triangles. `texture` may be empty: the vertex colours alone. Indices are into `vertices`;
    // indexCount 0 draws vertices as consecutive triangles.
    virtual void DrawGeometry(const TextureHandle& texture, const Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount, BlendMode blend = BlendMode::Alpha) = 0;
    // A quad of 4 corners in order (any winding): triangles 0-1-2 and 0-2-3.
    void DrawQuad(const TextureHandle& texture, const Vertex corners[4], BlendMode blend = BlendMode::Alpha);
    // An axis-aligned rectangle in one colour.
    void FillRect(Vector2 min, Vector2 max, Color color);

    // Clipping: pixels, bottom-left origin. A pushed rect intersects the current one; Pop restores.
    virtual void PushClipRect(ScreenRect rect) = 0;
    virtual void PopClipRect() = 0;

    // Where drawing goes: a render-target texture, or the screen when empty. Clears the clip stack.
    virtual void SetRenderTarget(const TextureHandle& target) = 0;
    // Fills the current target (respecting nothing but the target).
    virtual void Clear(Color color) = 0;

    // Frame bracket, called by the render system. EndFrame presents (window) and keeps the frame
    // readable for SavePNG / ReadPixels.
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;

    // The last finished frame as RGBA8, top row first. False when no frame was drawn yet.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const = 0;
    // Writes the last finished frame as PNG; false (and a logged error) when it could not be written.
    bool SavePNG(const std::string& path) const;
    // A window keeps a copy of each frame only when asked (reading back costs time); headless always does.
    virtual void SetCaptureFrames(bool capture) {}
    // Headless only. Requested: only frames asked for with RequestFrame() are rasterised (and kept for
    // ReadPixels); every other frame still builds, sorts and checks its draw list but draws nothing.
    // EveryFrame (the default) draws them all. A window always draws.
    enum class DrawMode { EveryFrame, Requested };
    virtual void SetDrawMode(DrawMode mode) {}
    // The next frame (or the one begun and not yet ended) is drawn.
    virtual void RequestFrame() {}
    // Frames rasterised since creation; FrameCount() counts every frame.
    virtual uint64_t DrawnFrameCount() const { return frames; }

    // Frames drawn since creation.
    uint64_t FrameCount() const { return frames; }

    // The target frame rate of the loop, any positive integer (a window paces itself to it; the
    // headless loop ignores it). Values below 1 restore the default of 60.
    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();

    // ---- draw-after-the-cameras hooks, per world (the current one) ----
    // Called every rendered frame after all cameras drew to the screen, lowest sortKey first (equal
    // keys in the order added), with the screen as target and no clip. Overlays live as long as the
    // world; remove one earlier with its token (unknown tokens are ignored).
    using OverlayCallback = std::function<void(Renderer&)>;
    using OverlayToken = uint64_t;
    static OverlayToken AddOverlay(int sortKey, OverlayCallback callback);
    static void RemoveOverlay(OverlayToken token);

protected:
    uint64_t frames = 0;
};

// The size of the screen the current world renders to: the renderer's drawable size, else the size
// set here (tests, tools without a renderer), else 1280x720.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
};

} // namespace engine

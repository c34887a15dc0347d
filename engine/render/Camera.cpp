/*
 * Finds the enabled cameras of the current world and converts points between world, screen pixels
 * and viewport. The conversions rest on one float pixel rectangle, the camera's rect clamped to
 * its target, whose height together with orthographicSize gives the scale. Screen to world inverts
 * the world-to-screen matrix, and the world/viewport pair goes through screen pixels, so a change
 * to the rectangle or matrix reaches them all.
 */
#include "engine/render/Camera.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <cmath>

namespace engine {

namespace {
struct FloatRect {
    float x, y, w, h;
};

FloatRect PixelRectF(const Camera& c) {
    float W = static_cast<float>(c.pixelWidth()), H = static_cast<float>(c.pixelHeight());
    ViewportRect r = c.rect;
    // Clamps the edges rather than the size, so a rect hanging over the border loses the outside
    // part: x -0.25 with width 0.5 on an 800 pixel target becomes 0 to 0.25, 200 pixels wide.
    float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
    float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
    FloatRect f{x0 * W, y0 * H, std::max(0.0f, x1 - x0) * W, std::max(0.0f, y1 - y0) * H};
    // At least one pixel each way keeps the divisions in aspect and ScreenToViewportPoint finite
    // for an empty rect.
    if (f.w < 1) f.w = 1;
    if (f.h < 1) f.h = 1;
    return f;
}

// Zero and negative sizes become 1e-4, which keeps the scale finite and positive.
float SafeOrtho(float size) {
    return size > 1e-4f ? size : 1e-4f;
}

const bool registered = [] {
    RegisterStruct<ViewportRect>("ViewportRect", [](StructBuilder<ViewportRect>& s) {
        s.Field("x", &ViewportRect::x);
        s.Field("y", &ViewportRect::y);
        s.Field("width", &ViewportRect::width);
        s.Field("height", &ViewportRect::height);
    });
    RegisterType<Camera>("Camera", [](TypeBuilder<Camera>& t) {
        t.Base<Behaviour>();
        t.Field("orthographicSize", &Camera::orthographicSize);
        t.Field("backgroundColor", &Camera::backgroundColor);
        t.Field("clearFlags", &Camera::clearFlags);
        t.Field("cullingMask", &Camera::cullingMask);
        t.Field("depth", &Camera::depth);
        t.Field("rect", &Camera::rect);
    });
    return true;
}();
} // namespace

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    World* w = World::Current();
    if (!w) return out;
    for (Camera* c : w->FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    auto cams = allCameras();
    for (Camera* c : cams)
        if (c->CompareTag("MainCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : Screen::width();
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : Screen::height();
}

ScreenRect Camera::pixelRect() const {
    FloatRect f = PixelRectF(*this);
    return {static_cast<int>(std::lround(f.x)), static_cast<int>(std::lround(f.y)),
            static_cast<int>(std::lround(f.w)), static_cast<int>(std::lround(f.h))};
}

float Camera::aspect() const {
    FloatRect f = PixelRectF(*this);
    return f.w / f.h;
}

float Camera::PixelsPerUnit() const {
    // The full view height is twice orthographicSize: 600 pixels at size 5 give 600 / 10 = 60
    // pixels per unit.
    return PixelRectF(*this).h / (2.0f * SafeOrtho(orthographicSize));
}

Affine2D Camera::WorldToScreenMatrix() const {
    FloatRect f = PixelRectF(*this);
    float ppu = f.h / (2.0f * SafeOrtho(orthographicSize));
    Vector3 cp = transform().position();
    // Negated because the world appears to turn against the camera: a camera turned by 90 degrees
    // sees it turned by -90.
    float r = -transform().rotation() * DEG2RAD;
    float cs = std::cos(r), sn = std::sin(r);
    Affine2D m;
    m.a = cs * ppu;
    m.b = sn * ppu;
    m.c = -sn * ppu;
    m.d = cs * ppu;
    // Chosen so that the camera's position lands on the centre of the rectangle. For 800 x 600
    // pixels, size 5 and an unrotated camera at (2, 1), the offsets are 400 - 120 = 280 and 300 -
    // 60 = 240, and (2, 1) maps to (400, 300).
    m.tx = f.x + f.w * 0.5f - (m.a * cp.x + m.c * cp.y);
    m.ty = f.y + f.h * 0.5f - (m.b * cp.x + m.d * cp.y);
    // Depth is only shifted, not scaled to pixels, so z stays in world units.
    m.tz = -cp.z;
    m.sz = 1;
    return m;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return WorldToScreenMatrix().Apply(world);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return WorldToScreenMatrix().Inverse().Apply(screen);
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    // A screen z of 0 is the camera's own plane, which is where the ray has to start.
    return {ScreenToWorldPoint({screen.x, screen.y, 0}), {0, 0, 1}};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    FloatRect f = PixelRectF(*this);
    return {(screen.x - f.x) / f.w, (screen.y - f.y) / f.h, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    FloatRect f = PixelRectF(*this);
    return {f.x + viewport.x * f.w, f.y + viewport.y * f.h, viewport.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    return ScreenToViewportPoint(WorldToScreenPoint(world));
}

} // namespace engine

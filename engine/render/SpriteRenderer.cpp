/*
 * Turns a sprite and its object's transform into a textured quad. WorldCorners builds the
 * pivot-relative rectangle and moves it to world space; bounds() boxes those corners, and Draw
 * projects them to the screen, asks the sprite for a texture of suitable height and submits the
 * quad.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Reflection.h"

#include <cmath>

namespace engine {

namespace {
const bool registered = RegisterType<SpriteRenderer>("SpriteRenderer", [](TypeBuilder<SpriteRenderer>& t) {
    t.Base<RenderComponent>();
    t.Field("sprite", &SpriteRenderer::sprite);
    t.Field("color", &SpriteRenderer::color);
    t.Field("flipX", &SpriteRenderer::flipX);
    t.Field("flipY", &SpriteRenderer::flipY);
});
} // namespace

bool SpriteRenderer::WorldCorners(Vector2 out[4]) const {
    if (!sprite || sprite->width() <= 0) return false;
    Vector2 size = sprite->size();
    Vector2 pivot = sprite->pivot();
    // The pivot is a fraction of the size and lands on the object's origin: size (2, 1) with pivot
    // (0.5, 0) gives x from -1 to 1 and y from 0 to 1.
    float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    float x1 = x0 + size.x, y1 = y0 + size.y;
    Affine2D m = transform().LocalToWorld();
    const Vector2 local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
        Vector3 w = m.Apply(Vector3(local[i]));
        out[i] = {w.x, w.y};
    }
    return true;
}

Bounds2D SpriteRenderer::bounds() const {
    Bounds2D b;
    Vector2 c[4];
    if (!WorldCorners(c)) return b;
    for (auto& p : c)
        b.Encapsulate(p);
    return b;
}

void SpriteRenderer::Draw(DrawContext& ctx) {
    Vector2 corners[4];
    if (color.a <= 0 || !WorldCorners(corners)) return;
    Vector2 s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = ctx.WorldToScreen(corners[i]);
    // On-screen height of the image's vertical edge picks the raster size of vector sprites.
    float pixelHeight = (s[3] - s[0]).Magnitude();
    // The edge's length, not its y difference, is passed, so rotation does not shrink the chosen
    // raster.
    TextureHandle tex = sprite->TextureForHeight(pixelHeight);
    if (!tex) return;
    // Flipping swaps texture coordinates only: flipX gives u0 = 1 and u1 = 0.
    float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    float v0 = flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const Vertex quad[4] = {
        {s[0], color, {u0, v0}}, {s[1], color, {u1, v0}}, {s[2], color, {u1, v1}}, {s[3], color, {u0, v1}}};
    ctx.renderer.DrawQuad(tex, quad);
}

} // namespace engine

/*
 * Stateless steps that the gradient effects chain: a rectangle and a direction go into
 * LocalPositionMatrix, the mapped point selects a colour, and Tint applies it to the vertex.
 */
#include "UINavigator/Common/UIGradient/UIGradientUtils.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

engine::Vector2 UIGradientUtils::RotationDir(float angle) {
    const float rad = angle * static_cast<float>(M_PI) / 180.0f;
    return {std::cos(rad), std::sin(rad)};
}

engine::Vector2 UIGradientUtils::CompensateAspectRatio(const engine::Rect& rect, engine::Vector2 dir) {
    // At 45 degrees on a 200 by 100 rectangle x drops from 0.707 to 0.354, and rescaling gives
    // about (0.447, 0.894).
    const float x = rect.width != 0 ? dir.x * rect.height / rect.width : 0;
    const float len = std::sqrt(x * x + dir.y * dir.y);
    // The negated test also catches a NaN length. A zero direction makes the matrix send every
    // point to (0.5, 0.5), the middle of the gradient.
    if (!(len >= 0.00001f)) return {0, 0};
    return {x / len, dir.y / len};
}

// Divides by both sizes, so neither may be zero; GraphicRect's result tells whether that holds.
UIGradientUtils::Matrix2x3 UIGradientUtils::LocalPositionMatrix(const engine::Rect& rect,
                                                                engine::Vector2 dir) {
    const float c = dir.x, s = dir.y;
    // (ax, ay) is the rectangle's centre in units of its size; the offsets m02 and m12 move it to
    // (0.5, 0.5).
    const float ax = rect.x / rect.width + 0.5f;
    const float ay = rect.y / rect.height + 0.5f;
    Matrix2x3 m;
    m.m00 = c / rect.width;
    m.m01 = s / rect.height;
    m.m02 = -(c * ax - s * ay - 0.5f);
    m.m10 = s / rect.width;
    m.m11 = c / rect.height;
    m.m12 = -(s * ax + c * ay - 0.5f);
    return m;
}

engine::Color UIGradientUtils::Bilerp(engine::Color a1, engine::Color a2, engine::Color b1, engine::Color b2,
                                      engine::Vector2 t) {
    auto lerp = [](float p, float q, float k) { return p + (q - p) * k; };
    auto mix = [&](engine::Color p, engine::Color q, float k) {
        return engine::Color{lerp(p.r, q.r, k), lerp(p.g, q.g, k), lerp(p.b, q.b, k), lerp(p.a, q.a, k)};
    };
    return mix(mix(a1, a2, t.x), mix(b1, b2, t.x), t.y);
}

engine::Color UIGradientUtils::Tint(engine::Color vertex, engine::Color g) {
    auto channel = [](float v, float k) {
        const float x = std::clamp(v * k, 0.0f, 1.0f);
        // Half times half is 63.75 steps of 255 and is stored as 64.
        return std::round(x * 255.0f) / 255.0f;
    };
    return {channel(vertex.r, g.r), channel(vertex.g, g.g), channel(vertex.b, g.b), channel(vertex.a, g.a)};
}

bool UIGradientUtils::GraphicRect(const engine::ui::MeshModifier& modifier, engine::Rect& out) {
    auto* rt = modifier.GetComponent<engine::ui::RectTransform>();
    if (!rt) return false;
    out = rt->rect();
    return out.width > 0 && out.height > 0;
}

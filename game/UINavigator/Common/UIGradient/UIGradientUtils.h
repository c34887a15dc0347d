#pragma once
// The arithmetic shared by the gradient effects: a direction from an angle, the direction bent
// for a rectangle's aspect ratio, the map from a point of a rectangle to gradient coordinates, a
// bilinear blend of four corner colours, and the corners of a glyph quad in vertex order.
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <array>

class UIGradientUtils {
public:
    struct Matrix2x3 {
        float m00 = 0, m01 = 0, m02 = 0, m10 = 0, m11 = 0, m12 = 0;
        engine::Vector2 operator*(engine::Vector2 p) const {
            return {m00 * p.x - m01 * p.y + m02, m10 * p.x + m11 * p.y + m12};
        }
    };

    // Top-left, top-right, bottom-right, bottom-left: the order in which quads list their vertices.
    static const std::array<engine::Vector2, 4>& VerticePositions() { return ms_verticesPositions; }

    // (cos, sin) of an angle in degrees.
    static engine::Vector2 RotationDir(float angle);
    // (c h / w, s) at length 1; (0, 0) when too short to scale.
    static engine::Vector2 CompensateAspectRatio(const engine::Rect& rect, engine::Vector2 dir);
    // Its second coordinate runs 0 to 1 across the rectangle along `dir`.
    static Matrix2x3 LocalPositionMatrix(const engine::Rect& rect, engine::Vector2 dir);
    // Per channel, unclamped: lerp(lerp(a1, a2, x), lerp(b1, b2, x), y).
    static engine::Color Bilerp(engine::Color a1, engine::Color a2, engine::Color b1, engine::Color b2,
                                engine::Vector2 t);

    // The rectangle of the graphic on the modifier's object, in its mesh's space; false without one
    // or when it has no area.
    static bool GraphicRect(const engine::ui::MeshModifier& modifier, engine::Rect& out);
    // The vertex colour times `g`, clamped and held to 8-bit steps as vertex colours are.
    static engine::Color Tint(engine::Color vertex, engine::Color g);

private:
    static constexpr std::array<engine::Vector2, 4> ms_verticesPositions{
        engine::Vector2{0, 1}, engine::Vector2{1, 1}, engine::Vector2{1, 0}, engine::Vector2{0, 0}};
};

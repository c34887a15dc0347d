#pragma once
// Draws one sprite at its object's transform (position, rotation, scale), tinted by `color`
// (alpha included) and optionally mirrored. Draw mode simple only.
#include "engine/render/RenderComponent.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public RenderComponent {
public:
    SpriteHandle sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    Bounds2D bounds() const override;
    void Draw(DrawContext& ctx) override;

    // The four corners in world space, counter-clockwise from the image's bottom-left (after flips
    // the image is mirrored, the corners stay where they are).
    bool WorldCorners(Vector2 out[4]) const;
};

} // namespace engine

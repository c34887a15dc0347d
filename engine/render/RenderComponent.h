#pragma once
// Base of everything a camera draws in the world (sprites, particles, trails). The render system
// walks the scene tree every rendered frame, lets each enabled renderer on an active object advance
// its effects in scaled time (Simulate), then each camera draws the ones its culling mask accepts:
// by sorting layer, then order in layer, then hierarchy order.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingLayers.h"

namespace engine {

class Camera;

// World-space axis-aligned box (z ignored).
struct Bounds2D {
    Vector2 min, max;
    bool valid = false;
    Vector2 center() const { return (min + max) * 0.5f; }
    Vector2 size() const { return max - min; }
    bool Contains(Vector2 p) const {
        return valid && p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
    }
    void Encapsulate(Vector2 p);
};

// What a renderer needs to draw itself for one camera.
struct DrawContext {
    Renderer& renderer;
    const Camera& camera;
    Affine2D worldToScreen;  // world units to screen pixels (bottom-left origin)
    float pixelsPerUnit = 1; // screen pixels per world unit for this camera
    Vector2 WorldToScreen(Vector2 p) const {
        Vector3 s = worldToScreen.Apply(Vector3(p));
        return {s.x, s.y};
    }
};

class RenderComponent : public Behaviour {
public:
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    // World-space box of what it draws now; invalid when it draws nothing.
    virtual Bounds2D bounds() const { return {}; }

    // Called by the render system; not for game code.
    virtual void Simulate(float deltaTime) {}
    virtual void Draw(DrawContext& ctx) {}

protected:
    // Makes sure the world has a render system to simulate and draw this.
    void InternalAwake() override;
};

} // namespace engine

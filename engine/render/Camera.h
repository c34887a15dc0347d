#pragma once
// An orthographic 2D camera. It looks down -z at its transform's x,y (rotated with the transform),
// shows `orthographicSize` world units above and below its centre, and draws the renderers whose
// object layer is in `cullingMask`. Cameras draw in ascending `depth`; a camera with a target
// texture draws into it instead of the screen (a second view shown inside the UI).
//
// Screen points are pixels with the origin at the bottom-left of the screen (or of the target
// texture); viewport points are 0..1 over the camera's rect. A point's z is its distance in front
// of the camera (world z - camera z).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Affine2D;

enum class CameraClearFlags { SolidColor = 0, Nothing = 1 };

// A half-line in world space.
struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Normalised viewport rectangle (0..1 of the target), bottom-left origin.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Behaviour {
public:
    float orthographicSize = 5;                    // half the view height, world units; > 0
    Color backgroundColor{0.42f, 0.48f, 0.55f, 1}; // muted blue-grey sky
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    int cullingMask = -1; // bit per object layer; -1 draws everything
    float depth = 0;      // lower draws first
    ViewportRect rect;
    TextureHandle targetTexture; // empty: the screen

    // First enabled camera on an active object tagged "MainCamera", else the first enabled camera;
    // nullptr when none (valid for the call only).
    static Camera* main();
    // Enabled cameras on active objects, in hierarchy order.
    static std::vector<Camera*> allCameras();

    // Size of what it renders to, in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    ScreenRect pixelRect() const;
    float aspect() const;
    // Screen pixels per world unit.
    float PixelsPerUnit() const;
    bool Culls(int layer) const { return ((static_cast<unsigned>(cullingMask) >> (layer & 31)) & 1u) == 0; }

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    // The ray from the camera through a screen point (its z is ignored). The camera is orthographic,
    // so every ray starts on the camera's own plane and runs along its view axis, +z.
    Ray ScreenPointToRay(Vector3 screen) const;

    // World to screen pixels as one map (used by the render system).
    Affine2D WorldToScreenMatrix() const;
};

} // namespace engine

#pragma once
// Graphic: something a canvas draws for a RectTransform (Image, Text). It builds a mesh in the
// rect's local space (units of the canvas, origin at the pivot) when something it depends on
// changed; mesh modifiers on the same object then get the vertex list to change (outlines,
// gradients, per-glyph effects). The canvas draws the mesh through the object's transform, with
// the colour tint of a selectable and the alpha of the canvas groups above multiplied in.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace engine::ui {

class Canvas;
class RectTransform;

struct UIVertex {
    Vector2 position; // local, canvas units, origin at the pivot
    Color color;
    Vector2 uv; // 0..1, bottom-left origin
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices; // triangles
    TextureHandle texture;    // empty: plain colour

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // A quad from four corners given top-left, top-right, bottom-right, bottom-left.
    void AddQuad(const UIVertex& tl, const UIVertex& tr, const UIVertex& br, const UIVertex& bl);
    void AddTriangle(int a, int b, int c);
    int QuadCount() const { return static_cast<int>(vertices.size() / 4); }
};

class Graphic : public Behaviour {
public:
    // Baked into the vertices; a change is noticed at the next draw.
    Color color = Color::White();
    bool raycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(Color c);

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The mesh changes: rebuilt before the next draw (or the next call of mesh()).
    void SetVerticesDirty();
    bool IsVerticesDirty() const { return dirty; }
    // The mesh as drawn: rebuilt now when out of date, modifiers applied.
    const UIMesh& mesh();
    int RebuildCount() const { return rebuilds; }

    // Colour transition tint (selectables), multiplied at draw time; fades in real time.
    Color tint() const { return tintNow; }
    void CrossFadeColor(Color target, float duration);
    void AdvanceTint(float unscaledDt);

    // Hit test against the rect, for a point in this graphic's world space.
    virtual bool RaycastWorld(Vector3 world) const;

protected:
    // Fills `mesh` in local space for the current rect.
    virtual void OnPopulateMesh(UIMesh& mesh) = 0;
    // True when something the mesh depends on changed outside SetVerticesDirty (the rect, canvas scale).
    virtual bool NeedsRebuild() const;
    void InternalOnEnable() override;
    void InternalOnDisable() override;

    // The pixels per canvas unit the mesh was built for (text rasterises at it).
    float BuildScale() const { return builtScale; }
    float CurrentCanvasScale() const;

private:
    void Rebuild();
    UIMesh built;
    bool dirty = true;
    uint64_t builtShape = 0;
    Color builtColor;
    float builtScale = 0;
    int rebuilds = 0;
    Color tintNow = Color::White();
    Color tintFrom = Color::White();
    Color tintTo = Color::White();
    float tintTime = 0, tintDuration = 0;
};

// A component that changes the mesh of the Graphic on its object after each rebuild.
class MeshModifier : public Behaviour {
public:
    virtual void ModifyMesh(UIMesh& mesh) = 0;
    // Call when the modifier's own settings change.
    void SetDirty();

protected:
    void InternalOnEnable() override { SetDirty(); }
    void InternalOnDisable() override { SetDirty(); }
};

} // namespace engine::ui

#pragma once
// RectTransform: the rectangle of a UI object, placed relative to the rectangle of its parent.
// It sits next to the object's Transform and drives its local position (the pivot's place in the
// parent); the Transform keeps rotation and scale, so world positions, rotation and scale read as
// on any object. Moving the Transform directly moves anchoredPosition with it.
//
// Layout: anchorMin/anchorMax are fractions of the parent rect; the object's edges sit at the
// anchors plus offsetMin/offsetMax. For fixed anchors (min == max) sizeDelta is the size; for
// stretched anchors it is what the size adds to the anchored span. anchoredPosition is the pivot's
// offset from the anchor point (the anchors' span interpolated at the pivot). A parent without a
// RectTransform counts as an empty rect at its origin, and such a root keeps the position its
// Transform had when the RectTransform came. Everything is recomputed when a value changes (the
// object and those below it) and again once a frame in the UI slot.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <array>

namespace engine::ui {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin() const { return aMin; }
    Vector2 anchorMax() const { return aMax; }
    Vector2 pivot() const { return pivotValue; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return delta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // The anchored position stays, so the rect moves around its new pivot.
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Size along an axis, anchors and pivot unchanged.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetSize(Vector2 size);
    // Fill the parent: anchors 0..1, no offsets.
    void Stretch();

    // In local space: x, y is the lower-left corner relative to the pivot.
    Rect rect() const;
    // Size of the parent's rect (zero without a parent RectTransform).
    Vector2 ParentSize() const;
    RectTransform* ParentRect() const;

    // Corners in local and world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // A world point inside the rect (as seen after the object's rotation and scale)?
    bool ContainsWorldPoint(Vector3 world) const;

    Vector3 localPosition() const;
    Vector3 position() const;
    Vector3 localScale() const;
    void SetLocalScale(Vector3 s);
    float localRotation() const;
    void SetLocalRotation(float degrees);

    // Places this object and every RectTransform below it now.
    void UpdateLayout();
    // Bumped whenever the rect's size or pivot changes; graphics rebuild their mesh on it.
    uint64_t ShapeVersion() const { return shapeVersion; }

    // The canvas places its own root (size in canvas units, world centre, scale).
    void DriveAsCanvasRoot(Vector2 size, Vector3 worldCentre, float scale);

protected:
    // Placed as soon as it joins an active tree (parents wake first).
    void InternalAwake() override { Sync(); }
    void InternalOnEnable() override { Sync(); }

private:
    void Sync();
    void Reconcile() const;
    Vector2 AnchorReference() const;
    void Changed(bool shape);

    Vector2 aMin{0.5f, 0.5f};
    Vector2 aMax{0.5f, 0.5f};
    Vector2 pivotValue{0.5f, 0.5f};
    mutable Vector2 anchored;
    Vector2 delta{100, 100};
    // What Sync last wrote, to tell our writes from someone moving the Transform.
    mutable Vector2 written;
    mutable bool haveWritten = false;
    Vector2 lastSize{-1, -1};
    Vector2 lastPivot{-1, -1};
    uint64_t shapeVersion = 1;
};

} // namespace engine::ui

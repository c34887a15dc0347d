/*
 * Turns anchors, pivot, anchored position and size into a local position written to the object's
 * Transform. Reconcile first folds a direct move of the Transform into the anchored position; Sync
 * then writes the anchor reference plus that position and remembers what it wrote. The setters of
 * layout values reconcile before they change anything, then call Changed, which places either this
 * object or its whole subtree. Rects are not cached: rect() derives its size from the chain of
 * parents on each call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine::ui {

namespace {
const bool registered = RegisterType<RectTransform>("RectTransform", [](TypeBuilder<RectTransform>& t) {
    t.Property<Vector2>("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin);
    t.Property<Vector2>("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax);
    t.Property<Vector2>("pivot", &RectTransform::pivot, &RectTransform::SetPivot);
    t.Property<Vector2>("anchoredPosition", &RectTransform::anchoredPosition,
                        &RectTransform::SetAnchoredPosition);
    t.Property<Vector2>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
});

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
} // namespace

RectTransform* RectTransform::ParentRect() const {
    GameObject* p = gameObject().parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* p = ParentRect();
    return p ? p->rect().size() : Vector2{};
}

// The anchors' share of the parent plus delta gives the size. With a parent 800 wide, anchors 0 to
// 1 and delta -20, the width is 780, and a pivot of 0.5 puts x at -390.
Rect RectTransform::rect() const {
    Vector2 ps = ParentSize();
    float w = ps.x * (aMax.x - aMin.x) + delta.x;
    float h = ps.y * (aMax.y - aMin.y) + delta.y;
    return {-pivotValue.x * w, -pivotValue.y * h, w, h};
}

// The anchor point in the parent's local space, where 0 is the parent's pivot. For a parent 800
// wide with pivot 0.5, both anchors at 0 give x = -400; anchors 0 to 1 with this pivot at 0.5 give
// 0.
Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = ParentRect();
    if (!p) return {};
    Rect pr = p->rect();
    return {pr.x + pr.width * Lerp(aMin.x, aMax.x, pivotValue.x),
            pr.y + pr.height * Lerp(aMin.y, aMax.y, pivotValue.y)};
}

void RectTransform::Reconcile() const {
    Vector2 now = transform().localPosition();
    if (!haveWritten) {
        // Outside any rect (a world-space canvas, a tree being built) the object stays where it was put.
        if (!ParentRect()) anchored = now;
        // Under a parent rect the first call keeps the anchored position as set, so the
        // Transform's earlier place is not taken for a move.
        written = now;
        haveWritten = true;
        return;
    }
    if (now == written) return;
    // Someone moved the Transform: that is the new anchored position in the parent as it is now.
    anchored = now - AnchorReference();
    written = now;
}

Vector2 RectTransform::anchoredPosition() const {
    Reconcile();
    return anchored;
}

// Reconcile must come first, or the write below would overwrite a direct move before it was
// adopted. The z of the Transform is kept.
void RectTransform::Sync() {
    Reconcile();
    Vector2 ref = AnchorReference();
    Vector2 target = ref + anchored;
    Vector3 lp = transform().localPosition();
    if (lp.x != target.x || lp.y != target.y) transform().SetLocalPosition({target.x, target.y, lp.z});
    written = target;
    haveWritten = true;
    Vector2 size = rect().size();
    // The last values start at -1, so an ordinary rect bumps the version on its first pass. A mere
    // move leaves it alone.
    if (size != lastSize || pivotValue != lastPivot) {
        lastSize = size;
        lastPivot = pivotValue;
        ++shapeVersion;
    }
}

// The parent goes first because each child's position and size are derived from its rect. The
// descent stops at a child without a RectTransform.
void RectTransform::UpdateLayout() {
    Sync();
    for (auto& child : gameObject().children())
        if (auto* rt = child->GetComponent<RectTransform>()) rt->UpdateLayout();
}

// A new anchored position leaves the rect as it was and children are placed relative to it, so
// Sync is enough; size, anchor or pivot changes need the whole subtree.
void RectTransform::Changed(bool shape) {
    if (!owner) return;
    if (shape)
        UpdateLayout();
    else
        Sync();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Done before the anchors change, so that a pending move of the Transform is measured from the
    // old anchor point.
    Reconcile();
    aMin = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Reconcile();
    aMax = v;
    Changed(true);
}
void RectTransform::SetAnchors(Vector2 mn, Vector2 mx) {
    Reconcile();
    aMin = mn;
    aMax = mx;
    Changed(true);
}
void RectTransform::SetPivot(Vector2 v) {
    Reconcile();
    pivotValue = v;
    Changed(true);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Reconcile();
    anchored = v;
    Changed(false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Reconcile();
    delta = v;
    Changed(true);
}

Vector2 RectTransform::offsetMin() const {
    Vector2 a = anchoredPosition();
    return {a.x - delta.x * pivotValue.x, a.y - delta.y * pivotValue.y};
}

Vector2 RectTransform::offsetMax() const {
    Vector2 a = anchoredPosition();
    return {a.x + delta.x * (1 - pivotValue.x), a.y + delta.y * (1 - pivotValue.y)};
}

// Moves the lower-left corner while the upper-right stays. With pivot 0.5, delta 100 and anchored
// 0, going from -50 to -30 is a change of 20: delta becomes 80 and anchored 10, so offsetMax is
// still 50. The call to offsetMin() also reconciles.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 change = v - offsetMin();
    delta -= change;
    anchored += Vector2{change.x * (1 - pivotValue.x), change.y * (1 - pivotValue.y)};
    Changed(true);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 change = v - offsetMax();
    delta += change;
    anchored += Vector2{change.x * pivotValue.x, change.y * pivotValue.y};
    Changed(true);
}

// Solves the size formula of rect() for delta: a size of 300 on anchors spanning 800 stores -500.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Reconcile();
    Vector2 ps = ParentSize();
    if (axis == Axis::Horizontal)
        delta.x = size - ps.x * (aMax.x - aMin.x);
    else
        delta.y = size - ps.y * (aMax.y - aMin.y);
    Changed(true);
}

void RectTransform::SetSize(Vector2 size) {
    Reconcile();
    Vector2 ps = ParentSize();
    delta = {size.x - ps.x * (aMax.x - aMin.x), size.y - ps.y * (aMax.y - aMin.y)};
    Changed(true);
}

void RectTransform::Stretch() {
    Reconcile();
    aMin = {0, 0};
    aMax = {1, 1};
    anchored = {};
    delta = {};
    Changed(true);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto c = GetLocalCorners();
    Affine2D m = transform().LocalToWorld();
    for (auto& p : c)
        p = m.Apply(p);
    return c;
}

bool RectTransform::ContainsWorldPoint(Vector3 world) const {
    Vector3 local = transform().InverseTransformPoint(world);
    return rect().Contains({local.x, local.y});
}

Vector3 RectTransform::localPosition() const {
    return transform().localPosition();
}
Vector3 RectTransform::position() const {
    return transform().position();
}
Vector3 RectTransform::localScale() const {
    return transform().localScale();
}
void RectTransform::SetLocalScale(Vector3 s) {
    transform().SetLocalScale(s);
}
float RectTransform::localRotation() const {
    return transform().localRotation();
}
void RectTransform::SetLocalRotation(float degrees) {
    transform().SetLocalRotation(degrees);
}

// With both anchors at 0 the size is delta itself, whatever the parent. The position is set in
// world space and read back as a local one, which also becomes the written value so that Reconcile
// sees no outside move. Children are laid out on each call, even if nothing changed.
void RectTransform::DriveAsCanvasRoot(Vector2 size, Vector3 worldCentre, float scale) {
    aMin = aMax = {0, 0};
    pivotValue = {0.5f, 0.5f};
    delta = size;
    Transform& t = transform();
    Vector3 s{scale, scale, 1};
    if (t.localScale() != s) t.SetLocalScale(s);
    if (t.position() != worldCentre) t.SetPosition(worldCentre);
    Vector2 lp = t.localPosition();
    // The canvas owns its root's position: no adoption of this write.
    anchored = lp;
    written = lp;
    haveWritten = true;
    Vector2 sz = rect().size();
    if (sz != lastSize || pivotValue != lastPivot) {
        lastSize = sz;
        lastPivot = pivotValue;
        ++shapeVersion;
    }
    for (auto& child : gameObject().children())
        if (auto* rt = child->GetComponent<RectTransform>()) rt->UpdateLayout();
}

} // namespace engine::ui

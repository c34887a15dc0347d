/*
 * Combines local position, angle and scale with those of the ancestors into affine maps, and turns
 * world values back into local ones. World values are not cached: the getters walk the parent
 * chain on every call, so their cost grows with depth. The hierarchy itself belongs to GameObject,
 * which parent() asks; the sibling methods reorder its lists directly. Changes are stamped through
 * Touch, and Version() reports the newest stamp on the chain.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Shared by all transforms, so stamps of different objects can be compared; Version() depends on
// that.
uint64_t versionCounter = 0;
}

// The right operand acts first: (A * B).Apply(p) equals A.Apply(B.Apply(p)). With A scaling by 2
// and moving x by 10, and B moving x by 3, tx becomes 2 * 3 + 10 = 16.
Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.sz = sz * o.sz;
    r.tz = tz + sz * o.tz;
    return r;
}

Affine2D Affine2D::Inverse() const {
    Affine2D r;
    float det = a * d - b * c;
    // A zero scale on either axis makes det 0. The clamp keeps its sign and avoids a division by
    // zero, at the price of very large coefficients.
    if (std::fabs(det) < 1e-12f) det = det < 0 ? -1e-12f : 1e-12f;
    float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Uses the inverted coefficients, so r.a to r.d must be set before this.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    r.sz = std::fabs(sz) < 1e-12f ? 1.0f : 1.0f / sz;
    r.tz = -tz * r.sz;
    return r;
}

void Transform::Touch() {
    version = ++versionCounter;
}

// A new stamp exceeds all earlier ones, so a change to any ancestor raises the maximum. Callers
// can compare it with the value they stored.
uint64_t Transform::Version() const {
    uint64_t v = version;
    for (Transform* p = parent(); p; p = p->parent())
        v = std::max(v, p->version);
    return v;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPos = p;
    Touch();
}
void Transform::SetLocalRotation(float degrees) {
    localRot = degrees;
    Touch();
}
void Transform::SetLocalScale(Vector3 s) {
    localScl = s;
    Touch();
}

// Scales first, then rotates, then translates, and finally applies the parent's map. At 90 degrees
// with scale (2, 1), a = 0, b = 2, c = -1, d = 0, so the local point (1, 0) lands at (0, 2) before
// translation.
Affine2D Transform::LocalToWorld() const {
    float r = localRot * DEG2RAD;
    float cs = std::cos(r), sn = std::sin(r);
    Affine2D m;
    m.a = cs * localScl.x;
    m.b = sn * localScl.x;
    m.c = -sn * localScl.y;
    m.d = cs * localScl.y;
    m.tx = localPos.x;
    m.ty = localPos.y;
    m.tz = localPos.z;
    m.sz = localScl.z;
    if (Transform* p = parent()) return p->LocalToWorld() * m;
    return m;
}

// localPos is expressed in the parent's space, so the parent's map is applied, not this
// transform's own.
Vector3 Transform::position() const {
    if (Transform* p = parent()) return p->LocalToWorld().Apply(localPos);
    return localPos;
}
void Transform::SetPosition(Vector3 p) {
    if (Transform* par = parent())
        SetLocalPosition(par->LocalToWorld().Inverse().Apply(p));
    else
        SetLocalPosition(p);
}
// Angles simply add up and are not wrapped: 350 below a parent at 20 gives 370.
float Transform::rotation() const {
    float r = localRot;
    for (Transform* p = parent(); p; p = p->parent())
        r += p->localRot;
    return r;
}
void Transform::SetRotation(float degrees) {
    Transform* p = parent();
    SetLocalRotation(p ? degrees - p->rotation() : degrees);
}
// Multiplies axis by axis and leaves rotation out, so below a rotated, unevenly scaled chain it
// can differ from the scale within LocalToWorld.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScl;
    for (Transform* p = parent(); p; p = p->parent())
        s = Vector3::Scale(s, p->localScl);
    return s;
}
Vector3 Transform::up() const {
    float r = rotation() * DEG2RAD;
    return {-std::sin(r), std::cos(r), 0};
}
Vector3 Transform::right() const {
    float r = rotation() * DEG2RAD;
    return {std::cos(r), std::sin(r), 0};
}
void Transform::SetUp(Vector2 dir) {
    if (dir.SqrMagnitude() < 1e-12f) return;
    // up lies 90 degrees ahead of the angle atan2 measures from the x axis: (0, 1) gives 90 - 90 =
    // 0, (1, 0) gives -90.
    SetRotation(std::atan2(dir.y, dir.x) * RAD2DEG - 90.0f);
}
void Transform::SetRight(Vector2 dir) {
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(std::atan2(dir.y, dir.x) * RAD2DEG);
}
Vector3 Transform::TransformPoint(Vector3 p) const {
    return LocalToWorld().Apply(p);
}
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return LocalToWorld().Inverse().Apply(p);
}
// Applies rotation only, so the length of v is kept whatever the scale.
Vector3 Transform::TransformDirection(Vector3 v) const {
    float r = rotation() * DEG2RAD;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * v.x - sn * v.y, sn * v.x + cs * v.y, v.z};
}
Vector3 Transform::InverseTransformDirection(Vector3 v) const {
    float r = -rotation() * DEG2RAD;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * v.x - sn * v.y, sn * v.x + cs * v.y, v.z};
}
void Transform::Translate(Vector3 delta, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

Transform* Transform::parent() const {
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}
int Transform::childCount() const {
    return static_cast<int>(gameObject().children().size());
}
Transform* Transform::GetChild(int index) const {
    auto& ch = gameObject().children();
    if (index < 0 || index >= static_cast<int>(ch.size())) {
        Log::Error("Transform.GetChild: index " + std::to_string(index) + " out of range on " +
                   gameObject().Path());
        return nullptr;
    }
    return &ch[index]->transform();
}
Transform* Transform::Find(std::string_view path) const {
    GameObject* g = gameObject().FindChild(path);
    return g ? &g->transform() : nullptr;
}
// A transform counts as a child of itself; SetParent relies on this to refuse itself as parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    GameObject& go = gameObject();
    // A detached root searches its own children, where it cannot be, and so ends at 0.
    const auto& list = go.parent() ? go.parent()->children()
                                   : (go.scene() ? go.scene()->GetRootGameObjects() : go.children());
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &go) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    GameObject& go = gameObject();
    std::vector<std::unique_ptr<GameObject>>* list = nullptr;
    if (go.parentPtr)
        list = &go.parentPtr->childList;
    else if (go.scenePtr)
        list = &go.scenePtr->roots;
    if (!list) return;
    auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == &go; });
    if (it == list->end()) return;
    auto owned = std::move(*it);
    list->erase(it);
    // Clamped after the erase, so the index counts positions among the other siblings: moving A to
    // 1 in [A, B, C] gives [B, A, C].
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, std::move(owned));
    Touch();
}
void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& go = gameObject();
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Transform.SetParent: " + go.Path() + " cannot become a child of its own descendant");
        return;
    }
    // The world pose must be read before Reparent changes the chain it is computed from.
    Vector3 wp = position();
    float wr = rotation();
    Vector3 ws = lossyScale();
    go.Reparent(newParent ? &newParent->gameObject() : nullptr);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::One();
        // Finds the local scale that restores the world scale: 6 below a parent of 2 becomes 3. A
        // parent axis near zero cannot be divided out, so the world value is kept as local.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-9f ? a : a / b; };
        localScl = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    }
    // Needed even when the local values stay the same, because the ancestors have changed and
    // caches must notice.
    Touch();
}

} // namespace engine

/*
 * Keeps a cached mesh for a UI element and rebuilds it lazily. mesh() compares the rect's shape
 * version, canvas scale and colour with the values of the last build, and Rebuild then lets the
 * subclass fill the mesh and the active modifiers alter it in turn. The tint is separate state
 * that fades over time without causing a rebuild.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
const bool registered = [] {
    RegisterType<Graphic>("Graphic", [](TypeBuilder<Graphic>& t) {
        t.Base<Behaviour>();
        t.Property<Color>("color", &Graphic::GetColor, &Graphic::SetColor);
        t.Field("raycastTarget", &Graphic::raycastTarget);
    });
    RegisterType<MeshModifier>("MeshModifier", [](TypeBuilder<MeshModifier>& t) { t.Base<Behaviour>(); });
    return true;
}();
} // namespace

void UIMesh::AddQuad(const UIVertex& tl, const UIVertex& tr, const UIVertex& br, const UIVertex& bl) {
    // Indices are offset by the vertices already present, so quads can be appended to a mesh that
    // has content.
    int i = static_cast<int>(vertices.size());
    vertices.push_back(tl);
    vertices.push_back(tr);
    vertices.push_back(br);
    vertices.push_back(bl);
    indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

void UIMesh::AddTriangle(int a, int b, int c) {
    indices.insert(indices.end(), {a, b, c});
}

void Graphic::SetColor(Color c) {
    if (c == color) return;
    color = c;
    SetVerticesDirty();
}

RectTransform* Graphic::rectTransform() const {
    return owner ? GetComponent<RectTransform>() : nullptr;
}

Canvas* Graphic::canvas() const {
    return owner ? GetComponentInParent<Canvas>(true) : nullptr;
}

void Graphic::SetVerticesDirty() {
    dirty = true;
}

float Graphic::CurrentCanvasScale() const {
    Canvas* c = canvas();
    if (!c) return 1;
    Canvas* root = c->rootCanvas();
    float s = root ? root->scaleFactor() : c->scaleFactor();
    // A scale of zero or less becomes 1, so mesh builders get a positive factor.
    return s > 0 ? s : 1;
}

bool Graphic::NeedsRebuild() const {
    RectTransform* rt = rectTransform();
    // `color` is a public field, so direct writes that bypass SetColor are caught by this
    // comparison.
    return (rt && rt->ShapeVersion() != builtShape) || CurrentCanvasScale() != builtScale ||
           color != builtColor;
}

const UIMesh& Graphic::mesh() {
    if (dirty || NeedsRebuild()) Rebuild();
    return built;
}

void Graphic::Rebuild() {
    // Cleared before the build, so a SetVerticesDirty call made while the mesh is being filled or
    // modified asks for another rebuild.
    dirty = false;
    RectTransform* rt = rectTransform();
    builtShape = rt ? rt->ShapeVersion() : 0;
    builtScale = CurrentCanvasScale();
    builtColor = color;
    built.Clear();
    // UIMesh::Clear leaves the texture alone, so a stale one would survive without this.
    built.texture.reset();
    OnPopulateMesh(built);
    ++rebuilds;
    for (auto* m : gameObject().GetComponents<MeshModifier>()) {
        if (!m->isActiveAndEnabled()) continue;
        World::RunAs(m, [&] { m->ModifyMesh(built); });
    }
}

void Graphic::CrossFadeColor(Color target, float duration) {
    if (duration <= 0) {
        tintNow = tintFrom = tintTo = target;
        tintDuration = tintTime = 0;
        return;
    }
    // Repeating the same request during a fade must not restart it, or a call in each frame would
    // keep it from finishing.
    if (target == tintTo && tintTime < tintDuration) return; // already heading there
    tintFrom = tintNow;
    tintTo = target;
    tintTime = 0;
    tintDuration = duration;
}

void Graphic::AdvanceTint(float dt) {
    // Also keeps a zero duration from reaching the division below.
    if (tintTime >= tintDuration) return;
    tintTime = std::min(tintDuration, tintTime + dt);
    tintNow = Color::Lerp(tintFrom, tintTo, tintTime / tintDuration);
}

bool Graphic::RaycastWorld(Vector3 world) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsWorldPoint(world);
}

void Graphic::InternalOnEnable() {
    dirty = true;
}
void Graphic::InternalOnDisable() {}

void MeshModifier::SetDirty() {
    if (!owner) return;
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

} // namespace engine::ui

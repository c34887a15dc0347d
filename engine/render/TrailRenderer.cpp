/*
 * Records where the object has been and turns that path into a triangle ribbon. Simulate ages,
 * expires and appends points; Polyline joins them with the object's current position; bounds() and
 * Draw both work from that line, so they agree on its extent. Fewer than two distinct positions
 * give no ribbon.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
const bool registered = RegisterType<TrailRenderer>("TrailRenderer", [](TypeBuilder<TrailRenderer>& t) {
    t.Base<RenderComponent>();
    t.Field("time", &TrailRenderer::time);
    t.Field("widthCurve", &TrailRenderer::widthCurve);
    t.Field("widthMultiplier", &TrailRenderer::widthMultiplier);
    t.Field("colorGradient", &TrailRenderer::colorGradient);
    t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
    t.Field("emitting", &TrailRenderer::emitting);
    t.Method("Clear", &TrailRenderer::Clear);
});
} // namespace

// Enabling starts with no points, so the ribbon does not stretch from where the object was last
// active.
void TrailRenderer::InternalOnEnable() {
    points.clear();
}

void TrailRenderer::Clear() {
    points.clear();
}

Vector3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return Vector3(points[static_cast<size_t>(index)].position);
}

void TrailRenderer::Simulate(float dt) {
    for (auto& p : points)
        p.age += dt;
    // A point whose age equals `time` still survives; it goes once it is older.
    std::erase_if(points, [this](const Point& p) { return p.age > time; });
    // Ageing comes before this exit, so a trail that stops emitting still shrinks away.
    if (!emitting) return;
    Vector3 w = transform().position();
    Vector2 pos{w.x, w.y};
    // The 1e-4 floor keeps a minVertexDistance of zero or less from adding a point on every frame
    // at rest.
    if (points.empty() ||
        Vector2::Distance(points.back().position, pos) >= std::max(minVertexDistance, 1e-4f))
        points.push_back({pos, 0});
}

// The stored points and, while emitting, the object itself as the newest end.
std::vector<Vector2> TrailRenderer::Polyline() const {
    std::vector<Vector2> line;
    line.reserve(points.size() + 1);
    for (const auto& p : points)
        line.push_back(p.position);
    if (emitting) {
        Vector3 w = transform().position();
        Vector2 pos{w.x, w.y};
        // An end that coincides with the last point is skipped, as it would give a segment without
        // direction.
        if (line.empty() || Vector2::Distance(line.back(), pos) > 1e-4f) line.push_back(pos);
    }
    return line;
}

Bounds2D TrailRenderer::bounds() const {
    Bounds2D b;
    auto line = Polyline();
    if (line.size() < 2) return b;
    float half = 0;
    for (const auto& k : widthCurve.keys)
        half = std::max(half, k.value);
    // Without keys the box assumes a width of 1 before the multiplier.
    if (widthCurve.keys.empty()) half = 1;
    half *= widthMultiplier * 0.5f;
    for (auto& p : line) {
        // Growing by `half` on both axes covers the ribbon edge whichever way its normal points.
        b.Encapsulate(p - Vector2{half, half});
        b.Encapsulate(p + Vector2{half, half});
    }
    return b;
}

void TrailRenderer::Draw(DrawContext& ctx) {
    auto line = Polyline();
    const size_t n = line.size();
    if (n < 2) return;
    std::vector<Vertex> verts;
    std::vector<int> indices;
    verts.reserve(n * 2);
    indices.reserve((n - 1) * 6);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take their direction from both neighbours, which smooths the joints; the
        // two ends use their single neighbour.
        Vector2 prev = line[i > 0 ? i - 1 : i], next = line[i + 1 < n ? i + 1 : i];
        Vector2 tangent = (next - prev).Normalized();
        Vector2 normal{-tangent.y, tangent.x};
        // 0 at the newest end (the object), 1 at the oldest.
        float u = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1);
        // With three points, u runs 1, 0.5, 0, so the width and colour are sampled from the oldest
        // end forward.
        float half = widthCurve.Evaluate(u) * widthMultiplier * 0.5f;
        Color c = colorGradient.Evaluate(u);
        verts.push_back({ctx.WorldToScreen(line[i] + normal * half), c, {u, 1}});
        verts.push_back({ctx.WorldToScreen(line[i] - normal * half), c, {u, 0}});
        if (i + 1 < n) {
            int b = static_cast<int>(i * 2);
            // Each point owns two vertices, even on the +normal side and odd on the other. For i =
            // 1, b is 2 and the triangles are 2, 3, 5 and 2, 5, 4.
            for (int k : {0, 1, 3, 0, 3, 2})
                indices.push_back(b + k);
        }
    }
    ctx.renderer.DrawGeometry(nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                              static_cast<int>(indices.size()), BlendMode::Alpha);
}

} // namespace engine

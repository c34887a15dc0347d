// Ray casts and overlap queries. Box2D's ray cast does not report a shape the ray starts in, and
// asserts on a zero-length ray, so every cast first tests the origin as a point; a cast of no
// length is only that point test.
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/PhysicsInternal.h"

#include <algorithm>

namespace engine {

using namespace physics_internal;

namespace {

// Entry point of the queries: fetches the module, creating it if needed, and with autoSync on
// pushes moved transforms into their bodies before anything is tested.
Physics2D::Impl& QueryImpl() {
    Physics2D::Impl& im = Physics2D::Get().impl();
    if (im.autoSync) im.Sync();
    return im;
}

template <class F> struct RayCallback final : b2RayCastCallback {
    F fn;
    explicit RayCallback(F f) : fn(std::move(f)) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        return fn(f, point, normal, fraction);
    }
};

// Colliders containing the point, each once.
void PointHits(Physics2D::Impl& im, b2Vec2 p, int mask, std::vector<ColliderState*>& out) {
    // The tiny box only gathers candidates from the broad phase; TestPoint then decides with the
    // exact point.
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    QueryAABB(im.world, box, [&](b2Fixture* f) {
        ColliderState* cs = Physics2D::Impl::StateOf(f);
        if (!im.Accept(cs, mask)) return true;
        // One collider can own several fixtures, such as the pieces of a concave polygon, so one
        // already found is skipped.
        if (std::find(out.begin(), out.end(), cs) != out.end()) return true;
        if (f->TestPoint(p)) out.push_back(cs);
        return true;
    });
}

// The broad phase reports in no useful order; sorting by id makes results repeatable and puts the
// earliest created collider first.
void SortById(std::vector<ColliderState*>& v) {
    std::sort(v.begin(), v.end(),
              [](const ColliderState* x, const ColliderState* y) { return x->id < y->id; });
}

// The shared cast. `all` collects every collider once (nearest hit each); otherwise the nearest.
// Returns false when the input was unusable.
bool Cast(Physics2D::Impl& im, Vector2 origin, Vector2 direction, float distance, int mask, bool all,
          std::vector<RawHit>& hits, float& castLength, Vector2& unitDirection) {
    // Only NaN is refused for distance; infinity passes and is cut to MAX_CAST_DISTANCE below.
    if (!Finite(origin) || !Finite(direction) || std::isnan(distance)) {
        Log::Error("Physics2D ray cast: origin, direction and distance must be numbers; nothing is hit");
        return false;
    }
    float len = direction.Magnitude();
    float dist = std::min(distance, Physics2D::MAX_CAST_DISTANCE);
    // With direction (3, 4) and distance 10, len is 5, the unit direction (0.6, 0.8) and
    // castLength 10, so the ray ends at origin + (6, 8). A direction or distance too close to zero
    // leaves castLength at 0.
    const bool pointOnly = !(len > 1e-12f) || !(dist > 1e-6f);
    unitDirection = len > 1e-12f ? direction / len : Vector2{};
    castLength = pointOnly ? 0.0f : dist;
    b2Vec2 o = ToB2(origin);
    // This aliases the module's scratch list, and the ray callback below still reads it, so
    // nothing may refill it until the cast is over.
    std::vector<ColliderState*>& inside = im.queryScratch;
    inside.clear();
    PointHits(im, o, mask, inside);
    SortById(inside);
    // No surface was crossed, so the normal is the reversed direction, or zero when there is no
    // direction. A single cast ends here with the lowest id, since nothing can be nearer than
    // distance 0.
    for (ColliderState* cs : inside) {
        hits.push_back({cs, o, ToB2(-unitDirection), 0});
        if (!all) return true;
    }
    if (pointOnly) return true;
    b2Vec2 p2 = o + dist * ToB2(unitDirection);
    // Far from the world origin a short ray can vanish in float rounding: at x = 1e8, adding 1
    // gives the same float. Box2D would assert on that ray.
    if (!p2.IsValid() || b2DistanceSquared(o, p2) <= 0) return true;
    RawHit best;
    // Larger than any fraction Box2D reports (0 to 1), so the first accepted hit replaces it.
    float bestFraction = 2;
    // The return value steers Box2D: -1 ignores the fixture, a fraction clips the ray there, and 1
    // continues at full length.
    auto report = [&](b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) -> float {
        ColliderState* cs = Physics2D::Impl::StateOf(f);
        if (!im.Accept(cs, mask)) return -1.0f;
        // Already recorded at distance 0; another fixture of the same collider must not add a
        // second hit.
        if (std::find(inside.begin(), inside.end(), cs) != inside.end()) return -1.0f;
        if (!all) {
            // Equal fractions go to the lower id, so the winner does not depend on the order of
            // reports.
            if (fraction < bestFraction || (fraction == bestFraction && best.cs && cs->id < best.cs->id)) {
                bestFraction = fraction;
                best = {cs, point, normal, fraction * dist};
            }
            // Clipping the ray here spares Box2D the fixtures farther away.
            return fraction;
        }
        // Fixtures arrive in arbitrary order. If two pieces of one collider are met at fractions
        // 0.6 and 0.4 of a ray of 10, the entry at distance 6 is replaced by the one at 4.
        auto it = std::find_if(hits.begin(), hits.end(), [&](const RawHit& h) { return h.cs == cs; });
        if (it == hits.end())
            hits.push_back({cs, point, normal, fraction * dist});
        else if (fraction * dist < it->distance)
            *it = {cs, point, normal, fraction * dist};
        return 1.0f;
    };
    RayCallback<decltype(report)> cb(report);
    im.world.RayCast(&cb, o, p2);
    if (!all && best.cs) hits.push_back(best);
    return true;
}

RaycastHit2D MakeHit(const RawHit& h, float castLength) {
    RaycastHit2D hit;
    Collider2D* c = h.cs->collider;
    hit.collider = Ref<Collider2D>(c);
    hit.rigidbody = Ref<Rigidbody2D>(c->attachedRigidbody());
    hit.gameObject = Ref<GameObject>(&c->gameObject());
    hit.point = FromB2(h.point);
    hit.normal = FromB2(h.normal);
    hit.distance = h.distance;
    // A hit at distance 4 on a cast of 10 gives 0.4; a point test has length 0 and must not divide
    // by it.
    hit.fraction = castLength > 0 ? h.distance / castLength : 0.0f;
    return hit;
}

// Finds the colliders a shape overlaps, in id order: the shape's bounding box picks the
// candidates, then an exact test runs against each child of the fixture's shape.
std::vector<ColliderState*> ShapeHits(Physics2D::Impl& im, const b2Shape& shape, const b2Transform& xf,
                                      int mask) {
    std::vector<ColliderState*> out;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    QueryAABB(im.world, box, [&](b2Fixture* f) {
        ColliderState* cs = Physics2D::Impl::StateOf(f);
        if (!im.Accept(cs, mask)) return true;
        if (std::find(out.begin(), out.end(), cs) != out.end()) return true;
        for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
            // A shape can have many children, as a chain does; comparing boxes first avoids the
            // costlier exact test for those out of reach.
            if (!b2TestOverlap(box, f->GetAABB(i))) continue;
            if (b2TestOverlap(&shape, 0, f->GetShape(), i, xf, f->GetBody()->GetTransform())) {
                out.push_back(cs);
                break;
            }
        }
        return true;
    });
    SortById(out);
    return out;
}

std::vector<Ref<Collider2D>> ToRefs(const std::vector<ColliderState*>& v) {
    std::vector<Ref<Collider2D>> out;
    out.reserve(v.size());
    for (auto* cs : v)
        out.emplace_back(cs->collider);
    return out;
}

std::vector<ColliderState*> CircleHits(Vector2 center, float radius, int mask) {
    Physics2D::Impl& im = QueryImpl();
    if (!Finite(center) || std::isnan(radius)) {
        Log::Error("Physics2D.OverlapCircle: center and radius must be numbers; nothing overlaps");
        return {};
    }
    std::vector<ColliderState*> out;
    // A zero or negative radius becomes a point test at the center.
    if (!(radius > 0)) {
        PointHits(im, ToB2(center), mask, out);
        SortById(out);
        return out;
    }
    b2CircleShape circle;
    // The circle sits at its local origin, and the transform alone carries the center.
    circle.m_p.SetZero();
    circle.m_radius = std::min(radius, Physics2D::MAX_CAST_DISTANCE);
    b2Transform xf;
    xf.Set(ToB2(center), 0);
    return ShapeHits(im, circle, xf, mask);
}

std::vector<ColliderState*> BoxHits(Vector2 center, Vector2 size, float angle, int mask) {
    Physics2D::Impl& im = QueryImpl();
    if (!Finite(center) || !Finite(size) || !std::isfinite(angle)) {
        Log::Error("Physics2D.OverlapBox: center, size and angle must be numbers; nothing overlaps");
        return {};
    }
    b2PolygonShape box;
    // Box2D takes half extents, so size (2, 4) becomes 1 and 2. The sign of size is dropped, and
    // the lower bound keeps a flat or zero-sized box a valid polygon.
    float hx = std::clamp(std::fabs(size.x) * 0.5f, 1e-4f, Physics2D::MAX_CAST_DISTANCE);
    float hy = std::clamp(std::fabs(size.y) * 0.5f, 1e-4f, Physics2D::MAX_CAST_DISTANCE);
    box.SetAsBox(hx, hy);
    box.m_radius = 0; // the query box is exact; Box2D's skin is for contacts
    b2Transform xf;
    xf.Set(ToB2(center), angle * DEG2RAD);
    return ShapeHits(im, box, xf, mask);
}

} // namespace

// The filter shared by all queries: the collider must be live, pass the trigger setting and have
// its layer's bit in the mask. Layer 3 passes mask 8, as 8 >> 3 is 1. The unsigned cast makes
// ALL_LAYERS (-1) a mask with every bit set.
bool Physics2D::Impl::Accept(const ColliderState* cs, int layerMask) const {
    if (!cs || !cs->live) return false;
    if (cs->trigger && !queriesHitTriggers) return false;
    return ((static_cast<uint32_t>(layerMask) >> LayerOf(cs->collider->gameObject())) & 1u) != 0;
}

std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                               int layerMask) {
    Impl& im = QueryImpl();
    // Reused between calls to save allocations; it must be cleared first because Cast only
    // appends.
    std::vector<RawHit>& hits = im.hitScratch;
    hits.clear();
    float length = 0;
    Vector2 unit;
    if (!Cast(im, origin, direction, distance, layerMask, false, hits, length, unit) || hits.empty())
        return {};
    return MakeHit(hits.front(), length);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    Impl& im = QueryImpl();
    std::vector<RawHit> hits;
    float length = 0;
    Vector2 unit;
    std::vector<RaycastHit2D> out;
    if (!Cast(im, origin, direction, distance, layerMask, true, hits, length, unit)) return out;
    // Colliders around the origin come first at distance 0; equal distances are ordered by id.
    std::stable_sort(hits.begin(), hits.end(), [](const RawHit& x, const RawHit& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.cs->id < y.cs->id;
    });
    out.reserve(hits.size());
    for (auto& h : hits)
        out.push_back(MakeHit(h, length));
    return out;
}

std::optional<RaycastHit2D> Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
    Vector2 d = end - start;
    // The vector's own length is the distance, so (0, 0) to (3, 4) casts 5 units, and equal ends
    // become a point test.
    return Raycast(start, d, d.Magnitude(), layerMask);
}

Ref<Collider2D> Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? Ref<Collider2D>() : all.front();
}

std::vector<Ref<Collider2D>> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    Impl& im = QueryImpl();
    if (!Finite(point)) {
        Log::Error("Physics2D.OverlapPoint: the point must be finite; nothing overlaps");
        return {};
    }
    std::vector<ColliderState*> out;
    PointHits(im, ToB2(point), layerMask, out);
    SortById(out);
    return ToRefs(out);
}

Ref<Collider2D> Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask) {
    auto hits = CircleHits(center, radius, layerMask);
    // The list is sorted by id, so the front is the earliest created collider.
    return hits.empty() ? Ref<Collider2D>() : Ref<Collider2D>(hits.front()->collider);
}

std::vector<Ref<Collider2D>> Physics2D::OverlapCircleAll(Vector2 center, float radius, int layerMask) {
    return ToRefs(CircleHits(center, radius, layerMask));
}

Ref<Collider2D> Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask) {
    auto hits = BoxHits(center, size, angle, layerMask);
    return hits.empty() ? Ref<Collider2D>() : Ref<Collider2D>(hits.front()->collider);
}

std::vector<Ref<Collider2D>> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle,
                                                      int layerMask) {
    return ToRefs(BoxHits(center, size, angle, layerMask));
}

// The body's transform takes precedence, so a collider attached to a body on another object yields
// the body's; null if neither reference resolves.
Transform* RaycastHit2D::transform() const {
    if (Rigidbody2D* rb = rigidbody.Get()) return &rb->transform();
    if (Collider2D* c = collider.Get()) return &c->transform();
    return nullptr;
}

} // namespace engine

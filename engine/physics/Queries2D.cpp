// Ray casts and overlap queries. Box2D's ray cast does not report a shape the ray starts in, and
// asserts on a zero-length ray, so every cast also tests the origin as a point (in the same walk of
// the tree); a cast of no length is only that point test.
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/internal/PhysicsInternal.h"

#include <algorithm>
#include <limits>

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

b2AABB PointBox(b2Vec2 p) {
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    return box;
}

// Colliders containing the point, each once.
void PointHits(Physics2D::Impl& im, b2Vec2 p, int mask, std::vector<ColliderState*>& out) {
    QueryAABB(im.world, PointBox(p), [&](b2Fixture* f) {
        ColliderState* cs = Physics2D::Impl::StateOf(f);
        if (!im.Accept(cs, mask)) return true;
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

// One walk of Box2D's tree along the ray finds both the shapes the ray starts in and the ones it
// hits: the ray's box always holds its start, so every shape holding the origin is visited however
// far the walk has clipped the ray. The hits are worked out as Box2D's own world ray cast does.
struct CastWalk {
    Physics2D::Impl& im;
    const b2BroadPhase& broadPhase;
    b2AABB originBox; // the box a point query would use
    b2Vec2 origin;
    int mask;
    bool all;
    std::vector<ColliderState*>& inside;
    std::vector<RawHit>& hits; // every collider's nearest, when `all`
    float dist = 0;
    ColliderState* best = nullptr; // the nearest, otherwise
    b2Vec2 bestNormal{0, 0};
    float bestFraction = 2;
    bool rayDone = false; // the nearest hit is settled (or no longer matters); only the origin is left

    // Box2D stops the walk on 0; this keeps it going along the origin alone.
    static constexpr float ORIGIN_ONLY = std::numeric_limits<float>::min();

    float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
        auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
        b2Fixture* f = proxy->fixture;
        if (b2TestOverlap(broadPhase.GetFatAABB(proxyId), originBox)) TestOrigin(f);
        if (rayDone) return ORIGIN_ONLY;
        b2RayCastOutput output;
        if (!f->RayCast(&output, input, proxy->childIndex)) return input.maxFraction;
        return Hit(f, input, output);
    }

    // Out of line, so that the walk itself keeps its registers.
    [[gnu::noinline]] void TestOrigin(b2Fixture* f) {
        ColliderState* cs = Physics2D::Impl::StateOf(f);
        if (!im.Accept(cs, mask) || std::find(inside.begin(), inside.end(), cs) != inside.end() ||
            !f->TestPoint(origin))
            return;
        inside.push_back(cs);
        if (!all) rayDone = true; // a start inside wins over any hit
    }

    [[gnu::noinline]] float Hit(b2Fixture* f, const b2RayCastInput& input, const b2RayCastOutput& output) {
        ColliderState* cs = Physics2D::Impl::StateOf(f);
        if (!im.Accept(cs, mask)) return -1.0f;
        const float fraction = output.fraction;
        if (!all) {
            if (fraction < bestFraction || (fraction == bestFraction && best && cs->id < best->id)) {
                bestFraction = fraction;
                best = cs;
                bestNormal = output.normal;
            }
            if (fraction == 0.0f) rayDone = true;
            return rayDone ? ORIGIN_ONLY : fraction;
        }
        const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
        auto it = std::find_if(hits.begin(), hits.end(), [&](const RawHit& h) { return h.cs == cs; });
        if (it == hits.end())
            hits.push_back({cs, point, output.normal, fraction * dist});
        else if (fraction * dist < it->distance)
            *it = {cs, point, output.normal, fraction * dist};
        return 1.0f;
    }

    // Its own function: inlined into Cast the walk lost registers to it.
    [[gnu::noinline]] void Run(const b2RayCastInput& input) { broadPhase.RayCast(this, input); }
};

// The shared cast. `all` collects every collider once (nearest hit each); otherwise the nearest.
// Returns false when the input was unusable.
bool Cast(Physics2D::Impl& im, Vector2 origin, Vector2 direction, float distance, int mask, bool all,
          std::vector<RawHit>& hits, float& castLength, Vector2& unitDirection) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(distance)) {
        Log::Error("Physics2D ray cast: origin, direction and distance must be numbers; nothing is hit");
        return false;
    }
    // The usual unit direction skips the square root and the division: both would give it back.
    const float squared = direction.SqrMagnitude();
    const float len = squared == 1.0f ? 1.0f : std::sqrt(squared);
    float dist = std::min(distance, Physics2D::MAX_CAST_DISTANCE);
    const bool pointOnly = !(len > 1e-12f) || !(dist > 1e-6f);
    unitDirection = len == 1.0f ? direction : len > 1e-12f ? direction / len : Vector2{};
    castLength = pointOnly ? 0.0f : dist;
    b2Vec2 o = ToB2(origin);
    b2Vec2 p2 = o + dist * ToB2(unitDirection);
    std::vector<ColliderState*>& inside = im.queryScratch;
    inside.clear();
    auto addInside = [&] {
        SortById(inside);
        for (ColliderState* cs : inside) {
            hits.push_back({cs, o, ToB2(-unitDirection), 0});
            if (!all) return;
        }
    };
    if (pointOnly || !p2.IsValid() || b2DistanceSquared(o, p2) <= 0) {
        PointHits(im, o, mask, inside);
        addInside();
        return true;
    }
    CastWalk walk{im, im.world.GetContactManager().m_broadPhase, PointBox(o), o, mask, all, inside, hits};
    walk.dist = dist;
    b2RayCastInput input;
    input.p1 = o;
    input.p2 = p2;
    input.maxFraction = 1.0f;
    walk.Run(input);
    if (!inside.empty()) {
        // Hits on a collider the ray starts in give way to its hit at the origin.
        if (all)
            hits.erase(std::remove_if(hits.begin(), hits.end(),
                                      [&](const RawHit& h) {
                                          return std::find(inside.begin(), inside.end(), h.cs) !=
                                                 inside.end();
                                      }),
                       hits.end());
        std::vector<RawHit> rayHits;
        rayHits.swap(hits);
        addInside();
        hits.insert(hits.end(), rayHits.begin(), rayHits.end());
        return true;
    }
    if (!all && walk.best) {
        const float f = walk.bestFraction;
        hits.push_back({walk.best, (1.0f - f) * input.p1 + f * input.p2, walk.bestNormal, f * dist});
    }
    return true;
}

// Fills the caller's result in place: copying a finished one stalled on its stores.
void FillHit(RaycastHit2D& hit, const RawHit& h, float castLength) {
    Collider2D* c = h.cs->collider;
    hit.collider = Ref<Collider2D>(c);
    hit.rigidbody = Ref<Rigidbody2D>(c->attachedRigidbody());
    hit.gameObject = Ref<GameObject>(&c->gameObject());
    hit.point = FromB2(h.point);
    hit.normal = FromB2(h.normal);
    hit.distance = h.distance;
    hit.fraction = castLength > 0 ? h.distance / castLength : 0.0f;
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
    std::vector<RawHit>& hits = im.hitScratch;
    hits.clear();
    float length = 0;
    Vector2 unit;
    std::optional<RaycastHit2D> out;
    if (Cast(im, origin, direction, distance, layerMask, false, hits, length, unit) && !hits.empty())
        FillHit(out.emplace(), hits.front(), length);
    return out;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    Impl& im = QueryImpl();
    std::vector<RawHit> hits;
    float length = 0;
    Vector2 unit;
    std::vector<RaycastHit2D> out;
    if (!Cast(im, origin, direction, distance, layerMask, true, hits, length, unit)) return out;
    std::stable_sort(hits.begin(), hits.end(), [](const RawHit& x, const RawHit& y) {
        return x.distance != y.distance ? x.distance < y.distance : x.cs->id < y.cs->id;
    });
    out.reserve(hits.size());
    for (auto& h : hits)
        FillHit(out.emplace_back(), h, length);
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

// Turns collider geometry into Box2D shapes. Box2D asserts on degenerate input (flat polygons,
// near-duplicate chain points, too many corners), so everything is checked here first with
// tolerances stricter than Box2D's own.
#include "engine/physics/internal/PhysicsInternal.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine::physics_internal {
namespace {

constexpr float WELD = b2_linearSlop;              // corners closer than this merge
constexpr float CHAIN_WELD = 2.0f * b2_linearSlop; // chain points closer than this merge
// Smallest polygon area MakePolygon accepts, measured after the transform has been applied.
constexpr double MIN_AREA = 1e-5;

bool FiniteB(b2Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, 0 for a straight line.
// (0,0), (1,0), (0,1) gives 1. Doubles keep nearly equal products from cancelling to noise.
double Cross(Vector2 o, Vector2 a, Vector2 b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}
double CrossB(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Shoelace sum: positive for a counter-clockwise outline. A unit square gives 1, and -1 when
// listed the other way round.
double SignedArea(const std::vector<Vector2>& p) {
    double s = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vector2& a = p[i];
        const Vector2& b = p[(i + 1) % n];
        s += double(a.x) * b.y - double(b.x) * a.y;
    }
    return s * 0.5;
}

// Tolerance for "flat" corners, relative to the outline's size.
double FlatTolerance(const std::vector<Vector2>& p) {
    float extent = 0;
    for (auto& v : p)
        extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
    // The result is compared with Cross, which is an area, so it grows with the square of the
    // extent: a largest coordinate of 10 gives 100 * 1e-9 = 1e-7. The extent is measured from the
    // origin, so an outline far out gets a looser tolerance, where floats are coarser too. The
    // floor keeps the result above 0 for tiny outlines.
    double e = std::max(1e-6, double(extent));
    return e * e * 1e-9;
}

// Removes one corner at a time and rescans, since each removal changes the angle at both
// neighbours. Spikes that double back on themselves also have a cross product near 0 and go too. A
// fully flat outline ends with two points, so callers must check the size afterwards.
void RemoveFlatCorners(std::vector<Vector2>& p) {
    const double tol = FlatTolerance(p);
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size();
            const Vector2& a = p[(i + n - 1) % n];
            const Vector2& c = p[(i + 1) % n];
            if (std::fabs(Cross(a, p[i], c)) <= tol) {
                p.erase(p.begin() + static_cast<long>(i));
                changed = true;
                // Leaves the scan at once, because the erase has invalidated a and c.
                break;
            }
        }
    }
}

// Convex, counter-clockwise, and simple (the turning adds up to one full turn).
bool IsConvex(const std::vector<Vector2>& p) {
    const size_t n = p.size();
    double turning = 0;
    for (size_t i = 0; i < n; ++i) {
        Vector2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        if (Cross(a, b, c) <= 0) return false;
        Vector2 d1 = b - a, d2 = c - b;
        turning +=
            std::atan2(double(d1.x) * d2.y - double(d1.y) * d2.x, double(d1.x) * d2.x + double(d1.y) * d2.y);
    }
    // A five-pointed star drawn in one stroke turns left at each corner and passes the test above,
    // but its turning adds up to 4 pi, so it fails here.
    return std::fabs(turning - 2 * 3.14159265358979) < 0.01;
}

// Monotone chain: sorted points are swept left to right for the lower side, then back for the
// upper. Popping on <= 0 also drops points lying on an edge. Input on a single line comes back
// with fewer than 3 points, which the caller must check.
std::vector<Vector2> ConvexHull(std::vector<Vector2> p) {
    std::sort(p.begin(), p.end(),
              [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<Vector2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    // t marks where the upper side starts, so its pops cannot eat into the finished lower side.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0)
            --k;
        h[k++] = p[i - 1];
    }
    // The second sweep ends on the starting point again; the repeat is cut off.
    h.resize(k - 1);
    return h;
}

// Pieces of at most 8 corners that share edges with the first corner (a fan).
std::vector<std::vector<Vector2>> SplitConvex(const std::vector<Vector2>& p) {
    const size_t maxCorners = b2_maxPolygonVertices;
    if (p.size() <= maxCorners) return {p};
    std::vector<std::vector<Vector2>> out;
    // Each piece is corner 0 plus up to 7 more, and the step of 6 makes neighbours share a corner.
    // Ten corners give 0,1..7 and then 0,7,8,9. The condition i + 1 < size leaves at least two
    // corners after corner 0, so no piece is less than a triangle.
    for (size_t i = 1; i + 1 < p.size(); i += maxCorners - 2) {
        std::vector<Vector2> piece{p[0]};
        for (size_t k = i; k < p.size() && k < i + maxCorners - 1; ++k)
            piece.push_back(p[k]);
        out.push_back(std::move(piece));
    }
    return out;
}

// Expects a counter-clockwise triangle. Points on an edge count as inside, so a corner that merely
// touches a candidate ear blocks it.
bool InTriangle(Vector2 q, Vector2 a, Vector2 b, Vector2 c) {
    return Cross(a, b, q) >= 0 && Cross(b, c, q) >= 0 && Cross(c, a, q) >= 0;
}

// Ear clipping of a simple counter-clockwise outline into index triangles; empty when no ear can be
// found (the outline crosses itself).
std::vector<std::vector<int>> EarClip(const std::vector<Vector2>& p) {
    std::vector<int> idx(p.size());
    std::iota(idx.begin(), idx.end(), 0);
    std::vector<std::vector<int>> tris;
    const double tol = FlatTolerance(p);
    while (idx.size() > 3) {
        const size_t m = idx.size();
        bool clipped = false;
        for (size_t i = 0; i < m && !clipped; ++i) {
            int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            // Reflex and flat corners cannot be ears.
            if (Cross(p[ia], p[ib], p[ic]) <= tol) continue;
            bool blocked = false;
            for (int k : idx) {
                if (k == ia || k == ib || k == ic) continue;
                if (InTriangle(p[k], p[ia], p[ib], p[ic])) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            tris.push_back({ia, ib, ic});
            idx.erase(idx.begin() + static_cast<long>(i));
            clipped = true;
        }
        // Starts over with a fresh m, as idx is now one shorter.
        if (clipped) continue;
        // A flat corner left by earlier clips: drop it without a triangle.
        for (size_t i = 0; i < m && !clipped; ++i) {
            int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            if (std::fabs(Cross(p[ia], p[ib], p[ic])) <= tol) {
                idx.erase(idx.begin() + static_cast<long>(i));
                clipped = true;
            }
        }
        // Triangles found so far are discarded, so the caller sees either a whole decomposition or
        // none.
        if (!clipped) return {};
    }
    if (Cross(p[idx[0]], p[idx[1]], p[idx[2]]) > tol) tris.push_back({idx[0], idx[1], idx[2]});
    return tris;
}

// Greedy merge of neighbouring convex pieces while the result stays convex and small enough.
std::vector<std::vector<int>> MergeConvex(std::vector<std::vector<int>> polys,
                                          const std::vector<Vector2>& p) {
    const double tol = FlatTolerance(p);
    // Flat corners pass here, within the tolerance; dropFlat removes them afterwards.
    auto convex = [&](const std::vector<int>& q) {
        for (size_t i = 0, n = q.size(); i < n; ++i)
            if (Cross(p[q[(i + n - 1) % n]], p[q[i]], p[q[(i + 1) % n]]) < -tol) return false;
        return true;
    };
    auto dropFlat = [&](std::vector<int>& q) {
        for (size_t i = 0; i < q.size() && q.size() > 3;) {
            size_t n = q.size();
            if (std::fabs(Cross(p[q[(i + n - 1) % n]], p[q[i]], p[q[(i + 1) % n]])) <= tol)
                q.erase(q.begin() + static_cast<long>(i));
            else
                ++i;
        }
    };
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < polys.size() && !merged; ++i) {
            for (size_t j = i + 1; j < polys.size() && !merged; ++j) {
                const auto& A = polys[i];
                const auto& B = polys[j];
                for (size_t k = 0; k < A.size() && !merged; ++k) {
                    int u = A[k], v = A[(k + 1) % A.size()];
                    for (size_t l = 0; l < B.size(); ++l) {
                        // Both pieces run counter-clockwise, so a shared edge appears as u to v in
                        // one and v to u in the other.
                        if (B[l] != v || B[(l + 1) % B.size()] != u) continue;
                        // Walks all of A from v round to u, then the corners of B other than those
                        // two. A = 0,1,2 and B = 0,2,3 share the edge 2-0 and give 0,1,2,3.
                        std::vector<int> q;
                        for (size_t s = 0; s < A.size(); ++s)
                            q.push_back(A[(k + 1 + s) % A.size()]);
                        for (size_t s = 2; s < B.size(); ++s)
                            q.push_back(B[(l + s) % B.size()]);
                        // Gives up on this edge only; the loop over k goes on to the next edge of
                        // A.
                        if (!convex(q)) break;
                        dropFlat(q);
                        // Counted after dropFlat, so corners that vanish do not use up the limit.
                        if (q.size() > static_cast<size_t>(b2_maxPolygonVertices)) break;
                        polys[i] = std::move(q);
                        polys.erase(polys.begin() + static_cast<long>(j));
                        // Ends all the loops and restarts the search, because A and B no longer
                        // refer to valid pieces after the move and erase.
                        merged = true;
                        break;
                    }
                }
            }
        }
    }
    return polys;
}

// Box2D-safe convex polygon: welded, hulled, counter-clockwise, with area.
bool MakePolygon(const std::vector<b2Vec2>& pts, b2PolygonShape& out) {
    std::vector<b2Vec2> w;
    for (auto& v : pts) {
        if (!FiniteB(v)) return false;
        bool dup = false;
        // Compares with each point kept so far, not just the previous one, since near-duplicates
        // need not be neighbours.
        for (auto& q : w)
            if (b2DistanceSquared(v, q) < WELD * WELD) {
                dup = true;
                break;
            }
        if (!dup) w.push_back(v);
    }
    if (w.size() < 3 || w.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
    // Sorting loses the outline order, which is fine because the hull rebuilds it
    // counter-clockwise. That also handles a mirroring transform, which would turn the corners
    // clockwise.
    std::sort(w.begin(), w.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> h(2 * w.size());
    size_t k = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        while (k >= 2 && CrossB(h[k - 2], h[k - 1], w[i]) <= 0)
            --k;
        h[k++] = w[i];
    }
    for (size_t i = w.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && CrossB(h[k - 2], h[k - 1], w[i - 1]) <= 0)
            --k;
        h[k++] = w[i - 1];
    }
    h.resize(k - 1);
    if (h.size() < 3) return false;
    double area = 0;
    // A fan of triangles from h[0]; each term is twice an area, hence the 0.5 below.
    for (size_t i = 1; i + 1 < h.size(); ++i)
        area += CrossB(h[0], h[i], h[i + 1]);
    if (area * 0.5 < MIN_AREA) return false;
    out.Set(h.data(), static_cast<int32>(h.size()));
    return true;
}

} // namespace

std::vector<std::vector<Vector2>> DecomposePolygon(const std::vector<Vector2>& input, bool& usedHull) {
    usedHull = false;
    std::vector<Vector2> p;
    for (auto v : input) {
        if (!Finite(v)) continue;
        if (p.empty() || (v - p.back()).SqrMagnitude() > 1e-12f) p.push_back(v);
    }
    // An outline that repeats its first point at the end is closed twice; the loop drops the
    // repeat.
    while (p.size() > 1 && (p.front() - p.back()).SqrMagnitude() <= 1e-12f)
        p.pop_back();
    RemoveFlatCorners(p);
    if (p.size() < 3) return {};
    double area = SignedArea(p);
    if (std::fabs(area) <= FlatTolerance(p)) return {};
    // IsConvex and EarClip both rely on counter-clockwise order.
    if (area < 0) std::reverse(p.begin(), p.end());
    if (IsConvex(p)) return SplitConvex(p);
    auto tris = EarClip(p);
    if (tris.empty()) {
        // The hull fills in notches, so the shape may cover more than the outline did; the flag
        // lets the caller know.
        usedHull = true;
        auto h = ConvexHull(p);
        if (h.size() < 3) return {};
        return SplitConvex(h);
    }
    std::vector<std::vector<Vector2>> out;
    for (auto& q : MergeConvex(std::move(tris), p)) {
        std::vector<Vector2> piece;
        for (int i : q)
            piece.push_back(p[i]);
        out.push_back(std::move(piece));
    }
    return out;
}

// Maps geometry through m and hands each Box2D shape to emit, returning how many circles, polygons
// and chains were left out. The shape is a local that dies after the call, so emit must copy
// whatever it keeps.
int BuildShapes(const Geometry& g, const Affine2D& m, const std::function<void(const b2Shape&)>& emit) {
    int skipped = 0;
    // A Box2D circle cannot become an ellipse, so uneven scaling uses the larger factor: with a =
    // 2, d = 3 and b = c = 0, a radius of 0.5 becomes 1.5.
    const float radiusScale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    auto map = [&](Vector2 v) {
        Vector3 r = m.Apply(Vector3(v.x, v.y, 0));
        return b2Vec2(r.x, r.y);
    };
    for (const auto& c : g.circles) {
        b2Vec2 center = map(c.center);
        float r = std::fabs(c.radius) * radiusScale;
        if (!FiniteB(center) || !std::isfinite(r) || r < 1e-4f) {
            ++skipped;
            continue;
        }
        b2CircleShape s;
        s.m_p = center;
        s.m_radius = r;
        emit(s);
    }
    for (const auto& poly : g.polygons) {
        std::vector<b2Vec2> pts;
        for (auto v : poly)
            pts.push_back(map(v));
        b2PolygonShape s;
        if (!MakePolygon(pts, s)) {
            ++skipped;
            continue;
        }
        emit(s);
    }
    for (const auto& chain : g.chains) {
        std::vector<b2Vec2> pts;
        bool finite = true;
        for (auto v : chain) {
            b2Vec2 q = map(v);
            if (!FiniteB(q)) {
                // One bad point drops the whole chain; skipping just that point would join its
                // neighbours with an edge nobody drew.
                finite = false;
                break;
            }
            if (pts.empty() || b2DistanceSquared(q, pts.back()) > CHAIN_WELD * CHAIN_WELD) pts.push_back(q);
        }
        if (!finite || pts.size() < 2) {
            ++skipped;
            continue;
        }
        // Box2D 2.4 chains collide on one side only; a second chain the other way round makes the
        // edge solid from both, without the bumps separate segments would have at their joints.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) std::reverse(pts.begin(), pts.end());
            const size_t n = pts.size();
            // The ghost points extend the end edges in a straight line: points (1,0) and (3,0)
            // give prev (-1,0). They are computed after the reversal so that they match the
            // direction of this pass.
            b2Vec2 prev = pts[0] + (pts[0] - pts[1]);
            b2Vec2 next = pts[n - 1] + (pts[n - 1] - pts[n - 2]);
            b2ChainShape s;
            s.CreateChain(pts.data(), static_cast<int32>(n), prev, next);
            emit(s);
        }
    }
    return skipped;
}

} // namespace engine::physics_internal

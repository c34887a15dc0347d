/*
 * Checks the static Physics2D queries (ray and line casts, point, circle and box overlaps) against
 * values worked out by hand and, in one randomised test, against each other. Every test builds its
 * own World, and several share the Course layout. The queries take no world argument, so they find
 * what the test's live World holds. Switching a collider on or off shows in the next query, but a
 * transform changed by code needs a physics step, SyncTransforms or auto sync first.
 */
#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace physics_test;

namespace {

// Turns a hit into text so that one comparison checks both whether something was hit and what: "-"
// is a miss, "<gone>" a hit whose collider reference no longer resolves. Tests that go on to read
// the hit use ASSERT_EQ on this name, which stops them before they dereference an empty optional.
std::string NameOf(const std::optional<RaycastHit2D>& hit) {
    if (!hit) return "-";
    return hit->collider ? hit->collider->gameObject().name : "<gone>";
}

// A row of boxes on the x axis at 3, 6 and 9 (1 x 1), a circle inside which one ray starts, a
// concave polygon, a trigger, an object on "Ignore Raycast", one on "Player" and a switched-off box.
struct Course {
    World world;
    // These point at objects held by `world`, so they must not be used after the Course is gone.
    GameObject* near;
    GameObject* mid;
    GameObject* far;
    Course() {
        Physics2D::SetGravity({0, 0});
        // Each 1 x 1 box reaches 0.5 either side of its centre, so the row covers x = 2.5 to 3.5,
        // 5.5 to 6.5 and 8.5 to 9.5. The distances expected in the tests follow from these faces.
        near = &MakeBox(world, "Near", {3, 0}, {1, 1}, std::nullopt);
        mid = &MakeBox(world, "Mid", {6, 0}, {1, 1}, std::nullopt);
        far = &MakeBox(world, "Far", {9, 0}, {1, 1}, std::nullopt);
        // Mid alone is on this layer, so a mask can single it out or pass through it to Far.
        mid->layer = Layers::NameToLayer("Player");
        MakeCircle(world, "Ring", {0, 10}, 1.0f, RigidbodyType2D::Dynamic);
        // An L shape: the notch is the upper right quarter of the 2 x 2 square at (20, 0).
        GameObject& ell = world.CreateGameObject("Ell");
        ell.transform().SetPosition(Vector3(20, 0, 0));
        // The points are relative to the object at (20, 0). The solid part is therefore x 19 to 21
        // below y = 0 and x 19 to 20 above it, up to y = 1.
        ell.AddComponent<PolygonCollider2D>().SetPoints({{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}});
        MakeBox(world, "Sensor", {0, -5}, {1, 1}, std::nullopt, true);
        GameObject& ignored = MakeBox(world, "Ignored", {0, -10}, {1, 1}, std::nullopt);
        ignored.layer = Layers::NameToLayer("Ignore Raycast");
        GameObject& off = MakeBox(world, "Off", {0, -15}, {1, 1}, std::nullopt);
        // Off lies straight above Beyond, so a ray going down shows whether the switched-off box
        // is passed.
        off.GetComponent<Collider2D>()->SetEnabled(false);
        MakeBox(world, "Beyond", {0, -20}, {1, 1}, std::nullopt);
        // Its own height of y = 50 keeps this box out of the way of the rays along the row. Its
        // left face is at x = 4999.5.
        MakeBox(world, "Distant", {5000, 50}, {1, 1}, std::nullopt);
    }
};

} // namespace

TEST(Raycast, TableOfRays) {
    Course course;
    // NameToLayer gives a layer number, while masks hold one bit per layer, hence the shift.
    const int player = 1 << Layers::NameToLayer("Player");
    const int notPlayer = ~player;
    struct Ray {
        const char* label;
        Vector2 origin, direction;
        float distance;
        int mask;
        const char* expect;
        // Measured in world units along the ray, whatever the length of `direction`. Rows that
        // expect "-" leave this and the normal at zero, and neither is compared.
        float hitDistance;
        Vector2 normal;
    };
    // Near's face at x = 2.5 is hit from the origin at 2.5, so a ray of 2.4 misses. Going down
    // from y = 5, x = 20.5 enters the notch and stops at y = 0 after 5, while x = 19.5 meets the
    // top at y = 1 after 4. A ray that starts inside a shape reports distance 0 and a normal
    // against its direction, or a zero normal if it has no direction. A distance of zero or less
    // tests only the origin.
    const Ray rays[] = {
        {"closest of three boxes", {0, 0}, {1, 0}, 20, Physics2D::ALL_LAYERS, "Near", 2.5f, {-1, 0}},
        {"direction length does not matter",
         {0, 0},
         {7, 0},
         20,
         Physics2D::ALL_LAYERS,
         "Near",
         2.5f,
         {-1, 0}},
        {"from between the boxes", {4, 0}, {1, 0}, 20, Physics2D::ALL_LAYERS, "Mid", 1.5f, {-1, 0}},
        {"coming back", {12, 0}, {-1, 0}, 20, Physics2D::ALL_LAYERS, "Far", 2.5f, {1, 0}},
        {"too short", {0, 0}, {1, 0}, 2.4f, Physics2D::ALL_LAYERS, "-", 0, {}},
        {"mask of Player only skips the nearer box", {0, 0}, {1, 0}, 20, player, "Mid", 5.5f, {-1, 0}},
        {"mask without Player passes it", {4, 0}, {1, 0}, 20, notPlayer, "Far", 4.5f, {-1, 0}},
        {"empty mask", {0, 0}, {1, 0}, 20, 0, "-", 0, {}},
        {"starts inside a circle", {0.3f, 10.2f}, {1, 0}, 5, Physics2D::ALL_LAYERS, "Ring", 0, {-1, 0}},
        {"starts inside a polygon", {19.5f, -0.5f}, {0, 1}, 5, Physics2D::ALL_LAYERS, "Ell", 0, {0, -1}},
        {"into the polygon's notch from above",
         {20.5f, 5},
         {0, -1},
         10,
         Physics2D::ALL_LAYERS,
         "Ell",
         5,
         {0, 1}},
        {"past the notch's left wall", {19.5f, 5}, {0, -1}, 10, Physics2D::ALL_LAYERS, "Ell", 4, {0, 1}},
        {"triggers are hit by default", {0, -3}, {0, -1}, 10, Physics2D::ALL_LAYERS, "Sensor", 1.5f, {0, 1}},
        {"default mask skips Ignore Raycast",
         {0, -8},
         {0, -1},
         100,
         Physics2D::DefaultRaycastLayers(),
         "Beyond",
         11.5f,
         {0, 1}},
        {"all layers include Ignore Raycast",
         {0, -8},
         {0, -1},
         100,
         Physics2D::ALL_LAYERS,
         "Ignored",
         1.5f,
         {0, 1}},
        {"unlimited distance", {0, 50}, {1, 0}, INFINITY, Physics2D::ALL_LAYERS, "Distant", 4999.5f, {-1, 0}},
        {"zero-length direction inside", {3, 0.2f}, {0, 0}, 10, Physics2D::ALL_LAYERS, "Near", 0, {0, 0}},
        {"zero-length direction outside", {4, 0}, {0, 0}, 10, Physics2D::ALL_LAYERS, "-", 0, {}},
        {"zero distance inside", {6.2f, 0}, {1, 0}, 0, Physics2D::ALL_LAYERS, "Mid", 0, {-1, 0}},
        {"zero distance outside", {4, 0}, {1, 0}, 0, Physics2D::ALL_LAYERS, "-", 0, {}},
        {"negative distance is a point test", {4, 0}, {1, 0}, -5, Physics2D::ALL_LAYERS, "-", 0, {}},
    };
    for (const auto& r : rays) {
        SCOPED_TRACE(r.label);
        auto hit = Physics2D::Raycast(r.origin, r.direction, r.distance, r.mask);
        ASSERT_EQ(NameOf(hit), r.expect);
        // An expected miss is done here, as there is no hit to read below.
        if (!hit) continue;
        EXPECT_NEAR(hit->distance, r.hitDistance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, r.normal.x, 1e-4f);
        EXPECT_NEAR(hit->normal.y, r.normal.y, 1e-4f);
        Vector2 dir = r.direction.Normalized();
        // The expected point is rebuilt from the unit direction, so the row with direction (7, 0)
        // must give the same point, (2.5, 0), as the one with (1, 0).
        Vector2 expectPoint = r.origin + dir * r.hitDistance;
        EXPECT_NEAR(hit->point.x, expectPoint.x, 1e-3f);
        EXPECT_NEAR(hit->point.y, expectPoint.y, 1e-3f);
        EXPECT_EQ(hit->gameObject.Get(), &hit->collider->gameObject());
        // The fraction is the hit distance over the ray length, so it is compared only where that
        // length is positive and the direction is not zero. Near at 2.5 on a ray of 20 gives
        // 0.125.
        if (r.distance > 0 && std::isfinite(r.distance) && dir.SqrMagnitude() > 0) {
            EXPECT_NEAR(hit->fraction, r.hitDistance / r.distance, 1e-4f);
        } else if (!std::isfinite(r.distance)) {
            // An unlimited ray has no length to divide by, so its fraction is taken over
            // MAX_CAST_DISTANCE.
            EXPECT_NEAR(hit->fraction, r.hitDistance / Physics2D::MAX_CAST_DISTANCE, 1e-6f);
        }
    }
}

TEST(Raycast, SwitchedOffColliderAndTriggerSettingAreHonoured) {
    Course course;
    // "Off" sits between the ray and "Beyond".
    auto hit = Physics2D::Raycast({0, -13}, {0, -1}, 20);
    EXPECT_EQ(NameOf(hit), "Beyond");
    // No step or sync follows: the box must be hit by the very next ray.
    course.world.Find("Off")->GetComponent<Collider2D>()->SetEnabled(true);
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, -13}, {0, -1}, 20)), "Off");

    EXPECT_TRUE(Physics2D::queriesHitTriggers());
    Physics2D::SetQueriesHitTriggers(false);
    // The ray runs from y = -3 to -13. With triggers ignored it passes Sensor and meets the top of
    // Ignored at y = -9.5. ALL_LAYERS is needed because the default mask would leave Ignored out.
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, -3}, {0, -1}, 10, Physics2D::ALL_LAYERS)), "Ignored")
        << "through the sensor";
    EXPECT_FALSE(Physics2D::OverlapPoint({0, -5}));
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, -5}, {0, -1}, 0)), "-") << "not even from inside";
    // The same zero-length ray that has just missed must hit again, so the setting counts at the
    // time of each query.
    Physics2D::SetQueriesHitTriggers(true);
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, -5}, {0, -1}, 0)), "Sensor");
}

TEST(Raycast, BadNumbersAreLoggedAndHitNothing) {
    Course course;
    LogCapture cap;
    EXPECT_FALSE(Physics2D::Raycast({NAN, 0}, {1, 0}, 10));
    // An infinite direction is refused, although an infinite distance is accepted as an unlimited
    // ray.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, INFINITY}, 10));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, NAN));
    // One error for each of the three casts above. The count is taken before the RaycastAll below,
    // so anything that call logs stays out of it.
    EXPECT_EQ(cap.Count(LogType::Error, "ray cast"), 3);
    EXPECT_TRUE(Physics2D::RaycastAll({NAN, 0}, {1, 0}).empty());
}

TEST(Raycast, AllHitsEachColliderOnceNearestFirst) {
    Course course;
    // The ray starts at x = 3, inside Near. The faces of Mid at 5.5 and Far at 8.5 are then 2.5
    // and 5.5 away.
    auto hits = Physics2D::RaycastAll({3, 0.1f}, {1, 0}, 10, Physics2D::ALL_LAYERS);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name, "Near");
    EXPECT_EQ(hits[0].distance, 0) << "starts inside Near";
    EXPECT_EQ(hits[1].collider->gameObject().name, "Mid");
    EXPECT_NEAR(hits[1].distance, 2.5f, 1e-3f);
    EXPECT_EQ(hits[2].collider->gameObject().name, "Far");
    EXPECT_NEAR(hits[2].distance, 5.5f, 1e-3f);
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {1, 0}, 20, 0).empty());
}

TEST(Raycast, LinecastStopsAtItsEnd) {
    Course course;
    // Mid begins at x = 5.5, so a line ending at 5.4 falls just short and one ending at 5.6 just
    // reaches it.
    EXPECT_EQ(NameOf(Physics2D::Linecast({4, 0}, {5.4f, 0})), "-");
    auto hit = Physics2D::Linecast({4, 0}, {5.6f, 0});
    ASSERT_EQ(NameOf(hit), "Mid");
    // The line is 1.6 long and meets Mid after 1.5, a fraction of 0.9375.
    EXPECT_NEAR(hit->fraction, 1.5f / 1.6f, 1e-4f);
    EXPECT_EQ(NameOf(Physics2D::Linecast({3, 0}, {3, 0})), "Near") << "a line of no length is a point";
}

TEST(Raycast, EdgeColliderIsSolidFromBothSides) {
    World world;
    GameObject& ground = world.CreateGameObject("Ground");
    // An open roof shape with its peak at (0, 1). The rays at x = 0 strike exactly the point where
    // both slopes meet.
    ground.AddComponent<EdgeCollider2D>().SetPoints({{-5, 0}, {0, 1}, {5, 0}});
    auto down = Physics2D::Raycast({0, 5}, {0, -1}, 10);
    ASSERT_EQ(NameOf(down), "Ground");
    EXPECT_NEAR(down->point.y, 1, 1e-4f);
    auto up = Physics2D::Raycast({0, -5}, {0, 1}, 10);
    ASSERT_EQ(NameOf(up), "Ground");
    EXPECT_NEAR(up->point.y, 1, 1e-4f);
    // Hit from below, the edge must report a normal that faces the ray, so its y is negative.
    EXPECT_LT(up->normal.y, 0);
    EXPECT_EQ(Physics2D::RaycastAll({-2.5f, 5}, {0, -1}, 10).size(), 1u)
        << "once, although two chains lie there";
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0.5f})) << "an edge has no inside";
    // The circle's centre is about 0.196 from either slope, within the radius of 0.3. A circle can
    // touch the line even though a point under it overlaps nothing.
    EXPECT_TRUE(Physics2D::OverlapCircle({0, 0.8f}, 0.3f));
}

TEST(Raycast, ShapesFollowTheLossyScaleAndTheHitNamesTheBody) {
    World world;
    GameObject& parent = world.CreateGameObject("Parent");
    parent.transform().SetLocalScale({2, 2, 1});
    parent.transform().SetPosition(Vector3(10, 0, 0));
    // The body sits on the parent while the collider sits on the child, so the two halves of a hit
    // can be told apart. Being kinematic, it does not fall during the step below.
    AddBody(parent, RigidbodyType2D::Kinematic);
    GameObject& child = world.CreateGameObject("Wheel", &parent.transform());
    // The local offset of 1 is doubled by the parent's scale and added to 10. The radius becomes
    // 1, so the circle's near side is at x = 11.
    child.transform().SetLocalPosition({1, 0, 0}); // at x = 12 in the world
    child.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    auto hit = Physics2D::Raycast({0, 0}, {1, 0}, 20);
    ASSERT_EQ(NameOf(hit), "Wheel");
    EXPECT_NEAR(hit->distance, 11, 1e-3f) << "radius 0.5 scaled by 2";
    EXPECT_EQ(hit->rigidbody.Get(), parent.GetComponent<Rigidbody2D>());
    // The hit's transform is that of the body, not that of the child that carries the collider.
    EXPECT_EQ(hit->transform(), &parent.transform());

    // A scale change between steps reaches the shape at the next step.
    parent.transform().SetLocalScale({1, 1, 1});
    // At scale 1 the child moves to x = 11 and its radius is 0.5 again, which puts the near side
    // at 10.5.
    world.StepFrames(1, STEP);
    hit = Physics2D::Raycast({0, 0}, {1, 0}, 20);
    ASSERT_EQ(NameOf(hit), "Wheel");
    EXPECT_NEAR(hit->distance, 10.5f, 1e-3f);

    // Non-uniform scale stretches boxes and polygons.
    GameObject& slab = MakeBox(world, "Slab", {0, 10}, {1, 1}, std::nullopt);
    // The box is now 4 wide and 0.5 high: its left face is at x = -2, 8 from the first ray's
    // start, and its top at y = 10.25, 9.75 below the second's.
    slab.transform().SetLocalScale({4, 0.5f, 1});
    Physics2D::SyncTransforms();
    auto side = Physics2D::Raycast({-10, 10}, {1, 0}, 20);
    ASSERT_EQ(NameOf(side), "Slab");
    EXPECT_NEAR(side->distance, 8, 1e-3f);
    auto top = Physics2D::Raycast({0, 20}, {0, -1}, 20);
    ASSERT_EQ(NameOf(top), "Slab");
    EXPECT_NEAR(top->distance, 9.75f, 1e-3f);
}

TEST(Raycast, TransformsMovedByCodeReachQueriesAfterASync) {
    World world;
    GameObject& box = MakeBox(world, "Box", {5, 0}, {1, 1}, std::nullopt);
    box.transform().SetPosition(Vector3(8, 0, 0));
    // The query still sees the box where it was made, with its face at 5 - 0.5 = 4.5, although the
    // transform already says 8.
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 20)->distance, 4.5f, 1e-3f) << "not synced yet";
    Physics2D::SyncTransforms();
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 20)->distance, 7.5f, 1e-3f);
    // From here a query picks up moved transforms by itself, so the last move needs no explicit
    // sync.
    Physics2D::SetAutoSyncTransforms(true);
    box.transform().SetPosition(Vector3(3, 0, 0));
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 20)->distance, 2.5f, 1e-3f);
}

// Casts find the colliders they start in during the walk along the ray; point queries find them
// on their own. Both must agree on any ray, in a heap of overlapping shapes of every kind.
TEST(Raycast, StartsInsideAgreeWithPointQueriesOnRandomRays) {
    World world;
    Physics2D::SetGravity({0, 0});
    // The fixed seed makes a failing ray repeat on the next run. Adding, removing or reordering a
    // draw changes every shape and ray after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    auto in = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng); };
    const int player = Layers::NameToLayer("Player");
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Shape" + std::to_string(i);
        // Braced lists are evaluated left to right, so x is drawn before y on every compiler.
        const Vector2 at{in(-4, 4), in(-4, 4)};
        const std::optional<RigidbodyType2D> type =
            i % 3 == 0 ? std::optional(RigidbodyType2D::Dynamic) : std::nullopt;
        // The traits follow the remainders by 2, 3, 5 and 7, which mixes them without more draws.
        // Shape 15 is a dynamic box on Player, shape 21 a dynamic box that is a trigger.
        GameObject& go = i % 2 ? MakeBox(world, name, at, {in(0.2f, 2), in(0.2f, 2)}, type, i % 7 == 0)
                               : MakeCircle(world, name, at, in(0.1f, 1), type, i % 7 == 0);
        go.transform().SetRotation(in(0, 360));
        if (i % 5 == 0) go.layer = player;
    }
    // Several convex pieces on one collider, a chain, and one switched off.
    GameObject& ell = world.CreateGameObject("Ell");
    ell.AddComponent<PolygonCollider2D>().SetPoints({{-2, -2}, {2, -2}, {2, 0}, {0, 0}, {0, 2}, {-2, 2}});
    GameObject& ridge = world.CreateGameObject("Ridge");
    ridge.AddComponent<EdgeCollider2D>().SetPoints({{-5, -1}, {0, 3}, {5, -1}});
    // This large box covers the middle of the heap. If one kind of query skipped it and the other
    // did not, the comparison below would fail.
    MakeBox(world, "Off", {1, 1}, {3, 3}, std::nullopt).GetComponent<Collider2D>()->SetEnabled(false);

    const int masks[] = {Physics2D::ALL_LAYERS, Physics2D::DefaultRaycastLayers(), 1 << player,
                         ~(1 << player)};
    int startedInside = 0, hitFromOutside = 0;
    for (int r = 0; r < 3000; ++r) {
        // Origins spread wider than the shape centres (6 against 4), so rays start both inside and
        // outside shapes.
        const Vector2 origin{in(-6, 6), in(-6, 6)};
        const float angle = in(0, 2 * PI), length = in(0.1f, 3);
        const Vector2 axes[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // Every third ray runs exactly along an axis, taking the four in turn: r = 0, 3, 6, 9 and
        // then 12 starts over. The others have lengths from 0.1 to 3, so the cast must not rely on
        // a unit direction.
        const Vector2 direction =
            r % 3 == 0 ? axes[r / 3 % 4] : Vector2{std::cos(angle) * length, std::sin(angle) * length};
        const float distance = r % 50 == 0 ? INFINITY : in(0.5f, 12);
        const int mask = masks[r % 4];
        SCOPED_TRACE("ray " + std::to_string(r));
        // This is the reference: the colliders that contain the origin, found without any ray and
        // with the same mask.
        const auto inside = Physics2D::OverlapPointAll(origin, mask);
        const auto hit = Physics2D::Raycast(origin, direction, distance, mask);
        const auto all = Physics2D::RaycastAll(origin, direction, distance, mask);
        for (size_t i = 0; i < all.size(); ++i) {
            for (size_t j = i + 1; j < all.size(); ++j)
                ASSERT_NE(all[i].collider.Get(), all[j].collider.Get()) << "each collider once";
            if (i > 0) {
                ASSERT_LE(all[i - 1].distance, all[i].distance) << "nearest first";
            }
        }
        if (!inside.empty()) {
            ++startedInside;
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider.Get(), inside.front().Get()) << "the first collider it starts in";
            EXPECT_EQ(hit->distance, 0);
            // The colliders around the origin must lead the full list in the order the point query
            // gives them. Anything after them was met along the way.
            ASSERT_GE(all.size(), inside.size());
            for (size_t i = 0; i < inside.size(); ++i) {
                EXPECT_EQ(all[i].collider.Get(), inside[i].Get());
                EXPECT_EQ(all[i].distance, 0);
            }
        } else if (all.empty()) {
            EXPECT_FALSE(hit);
        } else {
            ++hitFromOutside;
            ASSERT_TRUE(hit);
            EXPECT_GT(hit->distance, 0);
            EXPECT_EQ(hit->distance, all.front().distance);
            const float next = all.size() > 1 ? all[1].distance : INFINITY;
            // If two colliders are met at the same distance, either may be reported, so the
            // collider is compared only when the nearest one stands alone.
            if (hit->distance < next) {
                EXPECT_EQ(hit->collider.Get(), all.front().collider.Get());
            }
        }
    }
    // Guards the test itself: if a changed layout left one branch almost unused, the checks in it
    // would prove little. Each must be reached by more than 500 of the 3000 rays.
    EXPECT_GT(startedInside, 500);
    EXPECT_GT(hitFromOutside, 500);
}

TEST(Overlap, CirclePointAndBoxQueries) {
    Course course;
    struct Case {
        const char* label;
        // Held as a function so that the query runs inside the loop, under the trace of its own
        // label.
        std::function<std::vector<Ref<Collider2D>>()> query;
        std::vector<std::string> expect;
    };
    // From (4.5, 0) both Near and Mid are 1.0 away, so radius 1.2 reaches both and 0.9 neither.
    // The mask 1 << 0 drops Mid, which is on Player. A box 7.2 wide around x = 6 covers 2.4 to 9.6
    // and touches all three. Turned by 90 degrees, the long box is only 0.2 wide and stays within
    // Mid.
    const Case cases[] = {
        {"point in a box",
         [] {
             return Physics2D::OverlapPointAll({3.4f, 0.4f});
         },
         {"Near"}},
        {"point between boxes",
         [] {
             return Physics2D::OverlapPointAll({4.5f, 0});
         },
         {}},
        {"point in the polygon's notch",
         [] {
             return Physics2D::OverlapPointAll({20.5f, 0.5f});
         },
         {}},
        {"point in the polygon's body",
         [] {
             return Physics2D::OverlapPointAll({19.5f, 0.5f});
         },
         {"Ell"}},
        {"circle reaching two boxes",
         [] {
             return Physics2D::OverlapCircleAll({4.5f, 0}, 1.2f);
         },
         {"Near", "Mid"}},
        {"circle short of both",
         [] {
             return Physics2D::OverlapCircleAll({4.5f, 0}, 0.9f);
         },
         {}},
        {"circle with a layer mask",
         [] {
             return Physics2D::OverlapCircleAll({4.5f, 0}, 1.2f, 1 << 0);
         },
         {"Near"}},
        {"zero radius is a point",
         [] {
             return Physics2D::OverlapCircleAll({6, 0}, 0);
         },
         {"Mid"}},
        {"circle skips the switched-off box",
         [] {
             return Physics2D::OverlapCircleAll({0, -15}, 0.2f);
         },
         {}},
        {"box over all three",
         [] {
             return Physics2D::OverlapBoxAll({6, 0}, {7.2f, 0.2f}, 0);
         },
         {"Near", "Mid", "Far"}},
        {"box turned 90 degrees",
         [] {
             return Physics2D::OverlapBoxAll({6, 0}, {7, 0.2f}, 90);
         },
         {"Mid"}},
        {"default mask leaves out Ignore Raycast",
         [] {
             return Physics2D::OverlapBoxAll({0, -10}, {1, 1}, 0);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> names;
        for (auto& r : c.query())
            names.push_back(r->gameObject().name);
        // Comparing whole vectors also checks the order and that no collider is listed twice.
        EXPECT_EQ(names, c.expect);
    }
    EXPECT_EQ(Physics2D::OverlapCircle({4.5f, 0}, 1.2f).Get(), course.near->GetComponent<Collider2D>())
        << "the single form gives the first in creation order";
    EXPECT_FALSE(Physics2D::OverlapBox({100, 100}, {1, 1}, 0));
    // Asks one collider directly, with no search through the world and no mask.
    EXPECT_TRUE(course.near->GetComponent<Collider2D>()->OverlapPoint({3, 0}));
}

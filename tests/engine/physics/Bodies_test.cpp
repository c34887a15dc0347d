/*
 * Plays small physics scenes in a World and compares poses, velocities and query results with
 * numbers worked out by hand. Most tests build objects with the helpers, change them through their
 * components or transforms, call StepFrames, then read the transform, the body or a Physics2D
 * query. The expected values rest on STEP being 0.02, so 50 steps are one second. Gravity, the
 * layer matrix and the trigger setting are static state in Physics2D, so a test that needs other
 * values sets them after it has made its World.
 */
#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace physics_test;

// Mass plays no part here: gravity times the body's scale is the whole acceleration, so a scale of
// 0 leaves the ball hanging at y = 100 and a scale of 0.5 halves both the speed and the distance.
TEST(Bodies, FreeFallFollowsGravityAndGravityScale) {
    struct Case {
        const char* label;
        Vector2 gravity;
        float gravityScale;
    };
    const Case cases[] = {
        {"default gravity", {0, -9.81f}, 1},
        {"half gravity scale", {0, -9.81f}, 0.5f},
        {"sideways gravity", {3, 0}, 1},
        {"no gravity on this body", {0, -9.81f}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        World world;
        // The round before left its own gravity in the static setting. The last case passes here
        // although the case before it set (3, 0), so a new World must start from the default
        // again.
        EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f)) << "the default";
        Physics2D::SetGravity(c.gravity);
        GameObject& ball = MakeCircle(world, "Ball", {0, 100}, 0.5f, RigidbodyType2D::Dynamic);
        auto* rb = ball.GetComponent<Rigidbody2D>();
        rb->SetAngularDrag(0);
        rb->SetGravityScale(c.gravityScale);
        const int steps = 50;
        // In the default case the ball ends at 100 - 9.81 * 0.0004 * 50 * 51 / 2 = 94.997. The
        // textbook g t^2 / 2 would give 95.095, far outside the tolerance, so the expected values
        // below must follow the integrator and not the continuous formula.
        world.StepFrames(steps, STEP);
        // Semi-implicit Euler: v_n = n h g, x_n = h^2 g n (n + 1) / 2.
        Vector2 g = c.gravity * c.gravityScale;
        float n = steps;
        EXPECT_NEAR(rb->velocity().x, g.x * n * STEP, 1e-3f);
        EXPECT_NEAR(rb->velocity().y, g.y * n * STEP, 1e-3f);
        EXPECT_NEAR(Pos(ball).x, g.x * STEP * STEP * n * (n + 1) / 2, 1e-3f);
        EXPECT_NEAR(Pos(ball).y, 100 + g.y * STEP * STEP * n * (n + 1) / 2, 1e-3f);
    }
}

// Each step divides the velocity by 1 + STEP * drag, which can slow a body but never reverse it,
// however large the drag. Gravity is off so that nothing else changes the speed.
TEST(Bodies, DragSlowsLinearAndAngularMotion) {
    World world;
    Physics2D::SetGravity({0, 0});
    GameObject& puck = MakeCircle(world, "Puck", {0, 0}, 0.5f, RigidbodyType2D::Dynamic);
    auto* rb = puck.GetComponent<Rigidbody2D>();
    rb->SetDrag(1);
    rb->SetAngularDrag(2);
    rb->SetVelocity({10, 0});
    rb->SetAngularVelocity(100);
    world.StepFrames(10, STEP);
    // Ten divisions by 1.02 take 10 down to about 8.20, and ten by 1.04 take the spin from 100 to
    // about 67.6. The two drags differ so that a mix-up between them would show.
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 / (1 + STEP * 1), 10.0f), 1e-3f);
    EXPECT_NEAR(rb->angularVelocity(), 100 * std::pow(1 / (1 + STEP * 2), 10.0f), 1e-2f);
}

// Covers the three things that depend on mass: the answer to an impulse, the answer to a steady
// force, and the inertia. The boxes stand 10 apart and never meet.
TEST(Bodies, MassSetsHowHardForcesPush) {
    World world;
    Physics2D::SetGravity({0, 0});
    GameObject& light = MakeBox(world, "Light", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    GameObject& heavy = MakeBox(world, "Heavy", {0, 10}, {2, 2}, RigidbodyType2D::Dynamic);
    light.GetComponent<Rigidbody2D>()->SetMass(2);
    heavy.GetComponent<Rigidbody2D>()->SetMass(8); // four times the area would make 4 kg: mass wins
    light.GetComponent<Rigidbody2D>()->AddForce({4, 0}, ForceMode2D::Impulse);
    heavy.GetComponent<Rigidbody2D>()->AddForce({4, 0}, ForceMode2D::Impulse);
    // Read before any step: an impulse changes the velocity at once, by impulse / mass, so 4 / 2 =
    // 2 and 4 / 8 = 0.5.
    EXPECT_NEAR(light.GetComponent<Rigidbody2D>()->velocity().x, 2, 1e-4f);
    EXPECT_NEAR(heavy.GetComponent<Rigidbody2D>()->velocity().x, 0.5f, 1e-4f);
    // Inertia of a solid box m (w^2 + h^2) / 12.
    EXPECT_NEAR(light.GetComponent<Rigidbody2D>()->inertia(), 2 * 2 / 12.0f, 1e-3f);
    // Sides of 2 give w^2 + h^2 = 8, so the result is 64 / 12 = 5.33. Inertia has to be scaled
    // along with the set mass; the 4 kg that the area would give leads to half of this.
    EXPECT_NEAR(heavy.GetComponent<Rigidbody2D>()->inertia(), 8 * 8 / 12.0f, 1e-3f);
    // Without a mode the push is a force that acts over the step: 8 / 8 = 1 unit/s^2 for 0.02 s
    // adds 0.02 to the 0.5 already there.
    heavy.GetComponent<Rigidbody2D>()->AddForce({8, 0});
    world.StepFrames(1, STEP);
    EXPECT_NEAR(heavy.GetComponent<Rigidbody2D>()->velocity().x, 0.5f + STEP, 1e-4f);

    LogCapture cap;
    // Zero and NaN are each refused with an error of their own, and the mass set earlier stays in
    // force.
    light.GetComponent<Rigidbody2D>()->SetMass(0);
    light.GetComponent<Rigidbody2D>()->SetMass(NAN);
    EXPECT_EQ(cap.Count(LogType::Error, "mass"), 2);
    EXPECT_EQ(light.GetComponent<Rigidbody2D>()->mass(), 2);
}

// Poses travel both ways: a step writes the body's pose to the transform, while a transform
// changed by code is taken over by the body before it moves on. The velocity survives such a jump.
TEST(Bodies, TransformMovedByCodeIsSyncedAndDynamicPoseIsWrittenBack) {
    World world;
    Physics2D::SetGravity({0, 0});
    GameObject& box = MakeBox(world, "Box", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    auto* rb = box.GetComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});
    rb->SetAngularVelocity(45);
    world.StepFrames(10, STEP);
    EXPECT_NEAR(Pos(box).x, 0.2f, 1e-4f) << "the body moved its transform";
    // 45 degrees per second for 0.2 s make 9 degrees.
    EXPECT_NEAR(box.transform().rotation(), 9, 0.05f);
    box.transform().SetPosition(Vector3(5, 5, 3));
    box.transform().SetRotation(90);
    // One step after the jump adds a single step of motion to the new pose: 5 + 1 * 0.02 and 90 +
    // 45 * 0.02. A body that ignored the transform would write back about 0.22 instead.
    world.StepFrames(1, STEP);
    EXPECT_NEAR(Pos(box).x, 5.02f, 1e-4f) << "moved from where code put it";
    EXPECT_NEAR(Pos(box).y, 5, 1e-4f);
    EXPECT_EQ(box.transform().position().z, 3) << "z is left alone";
    EXPECT_NEAR(box.transform().rotation(), 90.9f, 0.05f);
    EXPECT_NEAR(rb->position().x, 5.02f, 1e-4f);

    // A body under a moving parent follows the parent.
    GameObject& parent = world.CreateGameObject("Parent");
    GameObject& child = MakeBox(world, "Child", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
    child.transform().SetParent(&parent.transform());
    parent.transform().SetPosition(Vector3(-7, 0, 0));
    // Only the parent's transform was touched, so the child's body has to notice that its world
    // pose changed. The point query shows that the shape moved too, not just the reported
    // position.
    world.StepFrames(1, STEP);
    EXPECT_NEAR(child.GetComponent<Rigidbody2D>()->position().x, -7, 1e-4f);
    EXPECT_TRUE(Physics2D::OverlapPoint({-7, 0}));
}

// Transforms are nested but bodies are not: when a step moves the parent's transform, the child's
// transform would be dragged along unless its own body's pose is kept. Moves made by code are the
// exception and do carry the child.
TEST(Bodies, ABodyUnderAMovingBodyKeepsItsOwnPose) {
    World world;
    Physics2D::SetGravity({0, 0});
    // The child's body is made first, so it comes before its parent's in every list.
    GameObject& parent = world.CreateGameObject("Parent");
    GameObject& child = world.CreateGameObject("Child", &parent.transform());
    child.transform().SetLocalPosition({5, 0, 0});
    AddBody(child, RigidbodyType2D::Dynamic);
    child.AddComponent<CircleCollider2D>();
    // Added after the child's body on purpose. If poses were simply written in list order, the
    // child would be written first and then shifted by its parent's write.
    auto& rb = AddBody(parent, RigidbodyType2D::Dynamic);
    parent.AddComponent<BoxCollider2D>();
    world.StepFrames(40, STEP); // long enough for the idle child to fall asleep
    // A sleeping body is the harder case, since it does not move by itself and a write-back that
    // skips it would leave the drag from the parent uncorrected.
    EXPECT_TRUE(child.GetComponent<Rigidbody2D>()->IsSleeping());
    rb.SetVelocity({1, 0});
    world.StepFrames(100, STEP);
    EXPECT_NEAR(Pos(parent).x, 2, 1e-3f);
    EXPECT_NEAR(Pos(child).x, 5, 1e-3f) << "not carried along by its parent's motion";
    EXPECT_NEAR(child.GetComponent<Rigidbody2D>()->position().x, 5, 1e-3f);
    EXPECT_TRUE(Physics2D::OverlapPoint({5, 0}));
    // Moving the parent by code still carries the child (that is code moving it).
    parent.transform().SetPosition(Vector3(10, 0, 0));
    world.StepFrames(1, STEP);
    // By now the parent has drifted to 2, so the child at 5 has a local offset of 3, and placing
    // the parent at 10 puts it at 10 + 3 = 13. The parent's own motion in this step adds nothing
    // to the child.
    EXPECT_NEAR(Pos(child).x, 13, 1e-3f);
}

// The move is carried out by a velocity that covers the whole way in one step: 1 / 0.02 = 50
// units/s along x. That velocity must be gone afterwards, or the body would fly on by another unit
// in the next step.
TEST(Bodies, MovePositionArrivesInOneStepAndKeepsTheVelocity) {
    struct Case {
        const char* label;
        RigidbodyType2D type;
    };
    const Case cases[] = {{"kinematic", RigidbodyType2D::Kinematic},
                          {"dynamic under gravity and drag", RigidbodyType2D::Dynamic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        World world;
        GameObject& mover = MakeBox(world, "Mover", {0, 0}, {1, 1}, c.type);
        auto* rb = mover.GetComponent<Rigidbody2D>();
        rb->SetDrag(0.5f);
        rb->MovePosition({1, 0.5f});
        rb->MoveRotation(30);
        world.StepFrames(1, STEP);
        // The tolerance is tight enough to catch leaks from gravity and drag in the dynamic case:
        // one step of gravity alone would shift y by 0.0039, and a drag of 0.5 would leave x at
        // about 0.990.
        EXPECT_NEAR(Pos(mover).x, 1, 1e-3f);
        EXPECT_NEAR(Pos(mover).y, 0.5f, 1e-3f);
        EXPECT_NEAR(mover.transform().rotation(), 30, 0.05f);
        EXPECT_NEAR(rb->velocity().x, 0, 1e-4f) << "the move's velocity is taken back";
    }
}

// A kinematic body moves by its velocity and yields to nothing, a dynamic one gives way, and a
// static one ignores even a velocity set on it.
TEST(Bodies, KinematicBodiesPushDynamicOnesAndStaticBodiesStayPut) {
    World world;
    Physics2D::SetGravity({0, 0});
    GameObject& pusher = MakeBox(world, "Pusher", {0, 0}, {1, 1}, RigidbodyType2D::Kinematic);
    GameObject& crate = MakeBox(world, "Crate", {1.2f, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    GameObject& post = MakeBox(world, "Post", {-3, 0}, {1, 1}, RigidbodyType2D::Static);
    pusher.GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
    post.GetComponent<Rigidbody2D>()->SetVelocity({5, 0});
    // The gap between pusher and crate is 0.2, closed after about five steps. The pusher ends at 2
    // with its face at 2.5, so the crate's centre has to be near 3; the 2.9 leaves room for a
    // little overlap.
    world.StepFrames(50, STEP);
    EXPECT_NEAR(Pos(pusher).x, 2, 1e-3f);
    EXPECT_GT(Pos(crate).x, 2.9f) << "pushed ahead";
    EXPECT_EQ(Pos(post).x, -3);
    // Changing the type at run time.
    crate.GetComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Static);
    // Kept for an exact comparison: once static, the crate may not shift at all, even with the
    // pusher moving right through it.
    float x = Pos(crate).x;
    world.StepFrames(50, STEP);
    EXPECT_NEAR(Pos(pusher).x, 4, 1e-3f) << "the kinematic body passes through what is static now";
    EXPECT_EQ(Pos(crate).x, x);
}

// Both boxes fall in the same World, 10 units apart so that they cannot disturb each other, and
// differ only in the frozen flag.
TEST(Bodies, FreezeRotationKeepsTheAngle) {
    World world;
    MakeBox(world, "Ground", {0, 0}, {20, 1}, std::nullopt);
    // A box landing on its corner tips over unless its rotation is frozen.
    for (bool frozen : {false, true}) {
        SCOPED_TRACE(frozen ? "frozen" : "free");
        GameObject& box = MakeBox(world, frozen ? "Frozen" : "Free", {frozen ? 5.0f : -5.0f, 2}, {1, 1},
                                  RigidbodyType2D::Dynamic);
        box.transform().SetRotation(30);
        box.GetComponent<Rigidbody2D>()->SetFreezeRotation(frozen);
        // Set after the freeze, and read again at the end, to show that a locked rotation and a
        // chosen mass do not overwrite each other.
        box.GetComponent<Rigidbody2D>()->SetMass(3);
    }
    world.StepFrames(150, STEP);
    GameObject* free = world.Find("Free");
    GameObject* frozen = world.Find("Frozen");
    EXPECT_NEAR(frozen->transform().rotation(), 30, 1e-3f);
    // A box that lies flat has turned 30 or 60 degrees from its start, so 10 is a wide margin.
    // DeltaAngle compares on the circle, so a turn past 0 or 360 does not distort the result.
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(30, free->transform().rotation())), 10);
    EXPECT_EQ(frozen->GetComponent<Rigidbody2D>()->mass(), 3);
}

// A body does not need an enabled collider to keep moving; switching the collider off takes away
// only its contacts and its place in queries.
TEST(Bodies, SwitchedOffColliderLetsTheBodyFallThrough) {
    World world;
    MakeBox(world, "Ground", {0, 0}, {20, 1}, std::nullopt);
    GameObject& ball = MakeCircle(world, "Ball", {0, 2}, 0.5f, RigidbodyType2D::Dynamic);
    auto* col = ball.GetComponent<Collider2D>();
    world.StepFrames(60, STEP);
    EXPECT_NEAR(Pos(ball).y, 1, 0.02f) << "resting on the ground";
    // The ball may have fallen asleep on the ground by now, so this has to set it moving again.
    // Another 60 steps of free fall cover about 7.2 units, which takes it from 1 to about -6.2.
    col->SetEnabled(false);
    world.StepFrames(60, STEP);
    EXPECT_LT(Pos(ball).y, -5) << "its body kept moving, through the ground";
    EXPECT_FALSE(Physics2D::OverlapCircle(Pos(ball), 0.1f));
}

// A collider belongs to the nearest fitting body, here its own object's or its parent's, or else
// acts as static. The ownership has to follow when a Rigidbody2D is added or destroyed, with the
// collider itself left in place.
TEST(Bodies, CollidersMoveBetweenBodiesWhenARigidbodyComesOrGoes) {
    World world;
    MakeBox(world, "Ground", {0, 0}, {20, 1}, std::nullopt);
    GameObject& rock = MakeBox(world, "Rock", {0, 3}, {1, 1}, std::nullopt);
    world.StepFrames(10, STEP);
    EXPECT_EQ(Pos(rock).y, 3) << "a lone collider is static";
    EXPECT_EQ(rock.GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
    auto& rb = rock.AddComponent<Rigidbody2D>();
    // No step in between: the collider is attached as soon as the component exists.
    EXPECT_EQ(rock.GetComponent<Collider2D>()->attachedRigidbody(), &rb);
    world.StepFrames(60, STEP);
    EXPECT_NEAR(Pos(rock).y, 1, 0.02f) << "fell once it had a body";
    // The step after this lets the removal take effect before the rock is moved. A rock that was
    // still dynamic would fall about 0.8 in the 20 steps that follow, so the exact 5 proves it is
    // static.
    Destroy(rb);
    world.StepFrames(1, STEP);
    rock.transform().SetPosition(Vector3(0, 5, 0));
    world.StepFrames(20, STEP);
    EXPECT_EQ(Pos(rock).y, 5) << "static again";
    EXPECT_TRUE(Physics2D::OverlapPoint({0, 5}));

    // A compound body: children's colliders belong to the parent's body.
    GameObject& dumbbell = world.CreateGameObject("Dumbbell");
    dumbbell.transform().SetPosition(Vector3(5, 5, 0));
    for (float dx : {-1.0f, 1.0f}) {
        GameObject& end = world.CreateGameObject("End", &dumbbell.transform());
        end.transform().SetLocalPosition({dx, 0, 0});
        end.AddComponent<CircleCollider2D>().SetRadius(0.4f);
    }
    // The body comes after the children's colliders, so it has to collect shapes that already
    // exist. The mass of 2 is then shared by two equal discs.
    AddBody(dumbbell, RigidbodyType2D::Dynamic).SetMass(2);
    for (auto* c : dumbbell.GetComponentsInChildren<Collider2D>())
        EXPECT_EQ(c->attachedRigidbody(), dumbbell.GetComponent<Rigidbody2D>());
    // Each disc has 1 kg, an own inertia of 0.4^2 / 2 = 0.08 and sits 1 away from the centre,
    // which adds 1 * 1^2. Together that is 2 * 1.08 = 2.16.
    EXPECT_NEAR(dumbbell.GetComponent<Rigidbody2D>()->inertia(), 2 * (1 + 0.4f * 0.4f / 2), 1e-3f);
    world.StepFrames(80, STEP);
    EXPECT_NEAR(Pos(dumbbell).y, 0.9f, 0.02f) << "rests on both ends";
}

// Switching an object off removes it from queries and from motion, yet its velocity has to outlast
// the pause. Both switches act at once, as the queries without a step in between show.
TEST(Bodies, InactiveObjectsHaveNoBodyAndComeBackWithTheirState) {
    World world;
    Physics2D::SetGravity({0, 0});
    GameObject& ship = MakeBox(world, "Ship", {0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    auto* rb = ship.GetComponent<Rigidbody2D>();
    rb->SetVelocity({1, 0});
    world.StepFrames(5, STEP);
    ship.SetActive(false);
    EXPECT_FALSE(Physics2D::OverlapPoint(Pos(ship)));
    world.StepFrames(5, STEP);
    EXPECT_NEAR(Pos(ship).x, 0.1f, 1e-4f) << "no motion while inactive";
    ship.SetActive(true);
    EXPECT_TRUE(Physics2D::OverlapPoint(Pos(ship)));
    world.StepFrames(5, STEP);
    EXPECT_NEAR(Pos(ship).x, 0.2f, 1e-4f) << "the velocity was kept";
}

// Shapes that Box2D cannot build must be left out with one warning each, and the object must go on
// working without them.
TEST(Bodies, DegenerateShapesAreLoggedOnceAndNeverAssert) {
    World world;
    LogCapture cap;
    GameObject& flat = MakeBox(world, "Flat", {0, 0}, {0, 1}, RigidbodyType2D::Dynamic);
    GameObject& line = world.CreateGameObject("Line");
    line.AddComponent<PolygonCollider2D>().SetPoints({{0, 0}, {1, 1}, {2, 2}});
    GameObject& dot = world.CreateGameObject("Dot");
    dot.AddComponent<EdgeCollider2D>().SetPoints({{1, 1}, {1, 1.001f}});
    GameObject& tiny = MakeCircle(world, "Tiny", {5, 5}, 0.5f, std::nullopt);
    tiny.transform().SetLocalScale({0, 0, 1});
    world.StepFrames(3, STEP);
    // A second bad scale, different from the first, makes the shape fail again. The warning count
    // below must not grow from it: four bad colliders give four warnings in all, three of one text
    // and one of the other.
    tiny.transform().SetLocalScale({0, 0.0001f, 1});
    world.StepFrames(3, STEP);
    EXPECT_EQ(cap.Count(LogType::Warning, "too small or flat"), 3) << "once per collider";
    EXPECT_EQ(cap.Count(LogType::Warning, "no area"), 1);
    EXPECT_FALSE(Physics2D::OverlapPoint({5, 5}));
    // The shape was only left out, not given up: a usable scale brings it back at the next step.
    tiny.transform().SetLocalScale({1, 1, 1});
    world.StepFrames(1, STEP);
    EXPECT_TRUE(Physics2D::OverlapPoint({5, 5})) << "grown back";
    EXPECT_TRUE(std::isfinite(Pos(flat).y));

    LogCapture bad;
    // Each bad value is refused by itself with one error, so the body's position never becomes
    // NaN.
    flat.GetComponent<Rigidbody2D>()->SetVelocity({NAN, 0});
    flat.GetComponent<Rigidbody2D>()->AddForce({INFINITY, 0});
    world.StepFrames(1, STEP);
    EXPECT_EQ(bad.Count(LogType::Error, "not a finite number"), 2);
    EXPECT_TRUE(std::isfinite(Pos(flat).x));
}

// Box2D takes only convex polygons with at most 8 corners, so any other outline has to be cut up.
// The queries run without a step, straight after SetPoints.
TEST(Bodies, PolygonsAreSplitIntoConvexPieces) {
    World world;
    // A comb: concave, with more corners than one Box2D polygon holds.
    std::vector<Vector2> comb = {{0, 0}, {7, 0}, {7, 3}};
    // Walks the top edge from right to left, so the outline stays counter-clockwise. Each round
    // cuts a notch 0.2 wide from y = 3 down to y = 1; i = 3 gives the one from x = 3.4 to 3.6.
    // Seven notches make 32 corners.
    for (int i = 6; i >= 0; --i) {
        comb.push_back({i + 0.6f, 3});
        comb.push_back({i + 0.6f, 1});
        comb.push_back({i + 0.4f, 1});
        comb.push_back({i + 0.4f, 3});
    }
    comb.push_back({0, 3});
    GameObject& go = world.CreateGameObject("Comb");
    go.AddComponent<PolygonCollider2D>().SetPoints(comb);
    struct Probe {
        Vector2 p;
        bool inside;
    };
    // Pairs of probes sit on either side of an edge: x = 3.5 is open at y = 2.9 but solid at 0.99,
    // just under the notch's floor. A hull drawn around the comb would fill the notches and fail.
    const Probe probes[] = {{{0.5f, 0.5f}, true}, {{6.5f, 0.5f}, true}, {{0.5f, 2}, false},
                            {{1, 2}, true},       {{3, 2.9f}, true},    {{3.5f, 2.9f}, false},
                            {{7.2f, 1}, false},   {{3.5f, 0.99f}, true}};
    for (auto& pr : probes) {
        SCOPED_TRACE(std::to_string(pr.p.x) + ", " + std::to_string(pr.p.y));
        EXPECT_EQ(static_cast<bool>(Physics2D::OverlapPoint(pr.p)), pr.inside);
    }
    // Clockwise and convex with 12 corners works too.
    std::vector<Vector2> ring;
    for (int i = 0; i < 12; ++i)
        ring.push_back({20 + 2 * std::cos(-i * PI / 6), 2 * std::sin(-i * PI / 6)});
    GameObject& disc = world.CreateGameObject("Disc");
    disc.AddComponent<PolygonCollider2D>().SetPoints(ring);
    EXPECT_TRUE(Physics2D::OverlapPoint({20, 0}));
    EXPECT_TRUE(Physics2D::OverlapPoint({21.8f, 0}));
    EXPECT_FALSE(Physics2D::OverlapPoint({22.1f, 0}));
    // The ray comes down on the corner at i = 9, where the angle of -270 degrees gives (20, 2).
    auto hit = Physics2D::Raycast({20, 10}, {0, -1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 2, 1e-3f);
}

// The rays are cast directly after the size changes, so queries have to see the new shape without
// a step.
TEST(Bodies, CapsuleIsTwoCirclesAndABox) {
    World world;
    GameObject& go = world.CreateGameObject("Capsule");
    auto& cap = go.AddComponent<CapsuleCollider2D>();
    cap.SetSize({1, 3});
    EXPECT_NEAR(Physics2D::Raycast({0, 10}, {0, -1}, 20)->point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(Physics2D::Raycast({10, 0}, {-1, 0}, 20)->point.x, 0.5f, 1e-3f);
    // Near the top the sides curve in.
    EXPECT_NEAR(Physics2D::Raycast({10, 1.4f}, {-1, 0}, 20)->point.x, std::sqrt(0.25f - 0.4f * 0.4f), 1e-3f);
    cap.SetSize({3, 1});
    cap.SetDirection(CapsuleDirection2D::Horizontal);
    EXPECT_NEAR(Physics2D::Raycast({0, 10}, {0, -1}, 20)->point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(Physics2D::Raycast({10, 0}, {-1, 0}, 20)->point.x, 1.5f, 1e-3f);
}

// Loads four files in turn into the same static settings, so each check also depends on what the
// earlier loads left behind.
TEST(Bodies, SettingsFileSetsGravityTriggersAndTheMatrix) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(RRS_BINARY_DIR) / "physics_test_settings";
    fs::create_directories(dir);
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed to LoadSettings.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    World world;
    LogCapture cap;
    std::string good = write("good.json", R"({"gravity": [1, -2], "queriesHitTriggers": false,
        "ignore": [["Land", "Player"], [4, 4], ["Nowhere", "Land"]]})");
    EXPECT_TRUE(Physics2D::LoadSettings(good));
    EXPECT_EQ(Physics2D::gravity(), Vector2(1, -2));
    EXPECT_FALSE(Physics2D::queriesHitTriggers());
    int land = Layers::NameToLayer("Land"), player = Layers::NameToLayer("Player");
    // Asked in the opposite order to the file, since a pair counts both ways. Layers may be given
    // by name or by number, and an unknown name costs only its own pair and a warning.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(player, land));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(4, 4));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(land, land));
    EXPECT_EQ(cap.Count(LogType::Warning, "Nowhere"), 1);

    // A damaged or missing file changes nothing.
    std::string broken = write("broken.json", "{\"gravity\": [1, ");
    EXPECT_FALSE(Physics2D::LoadSettings(broken));
    EXPECT_FALSE(Physics2D::LoadSettings((dir / "missing.json").string()));
    EXPECT_EQ(cap.Count(LogType::Error, "physics settings unchanged"), 2);
    EXPECT_EQ(Physics2D::gravity(), Vector2(1, -2));
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(player, land));
    // Wrong types per key keep the old value of that key.
    std::string odd = write("odd.json", R"({"gravity": "down", "ignore": {}})");
    // The file parses, so loading succeeds even though both values have the wrong type. The keys
    // fail differently: gravity keeps its value, while the ignore list is emptied.
    EXPECT_TRUE(Physics2D::LoadSettings(odd));
    EXPECT_EQ(Physics2D::gravity(), Vector2(1, -2));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(player, land)) << "a bad list means everything collides";
    EXPECT_EQ(cap.Count(LogType::Error, "\"gravity\" must be"), 1);
}

// Relies on a fresh World having the project's own values, also when the test before it has just
// changed gravity and the trigger setting.
TEST(Bodies, TheShippedLayersAndSettingsAreRead) {
    World world;
    EXPECT_EQ(Layers::LayerToName(2), "Ignore Raycast");
    EXPECT_GE(Layers::NameToLayer("Land"), 0);
    EXPECT_GE(Layers::NameToLayer("Player"), 0);
    EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
    EXPECT_TRUE(Physics2D::queriesHitTriggers());
    // All bits but bit 2, which is the layer named "Ignore Raycast" above.
    EXPECT_EQ(Physics2D::DefaultRaycastLayers(), ~(1 << 2));
}

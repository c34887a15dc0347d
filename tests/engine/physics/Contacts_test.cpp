/*
 * Checks which enter, stay and exit messages a pair of colliders raises, who receives them and
 * what the collision data says. Record puts a Recorder on an object; it adds lines such as "Ball
 * TriggerEnter Zone" to a shared EventLog and keeps the Collision2D values it was given. The tests
 * then move, switch or retype objects, step the World and count lines. A Recorder has to be in
 * place before the step whose messages are counted. Gravity is turned off in tests where falling
 * would spoil the overlap.
 */
#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace {

enum class Body { Dynamic, Kinematic, Static }; // Static: a collider without a Rigidbody2D
// What a pair should raise while its colliders touch. None also stands for pairs that overlap
// without any message.
enum class Expect { Collision, Trigger, None };

struct Side {
    Body body;
    bool trigger;
};

const char* Name(Body b) {
    switch (b) {
    case Body::Dynamic:
        return "dynamic";
    case Body::Kinematic:
        return "kinematic";
    default:
        return "static";
    }
}

std::string Describe(Side s) {
    return std::string(Name(s.body)) + (s.trigger ? " trigger" : " solid");
}

// An empty result makes MakeBox leave out the Rigidbody2D, so Static here means a lone collider
// and not a body of type Static.
std::optional<RigidbodyType2D> TypeOf(Body b) {
    if (b == Body::Dynamic) return RigidbodyType2D::Dynamic;
    if (b == Body::Kinematic) return RigidbodyType2D::Kinematic;
    return std::nullopt;
}

struct PairCase {
    Side a, b;
    Expect expect; // with both colliders enabled; a disabled collider on either side makes nothing
};

// Every unordered pair of (body type x solid/trigger). Box2D itself only makes contacts that have a
// dynamic body; kinematic-kinematic and kinematic-static triggers come from the adapter's own test.
const PairCase PAIRS[] = {
    {{Body::Dynamic, false}, {Body::Dynamic, false}, Expect::Collision},
    {{Body::Dynamic, false}, {Body::Dynamic, true}, Expect::Trigger},
    {{Body::Dynamic, false}, {Body::Kinematic, false}, Expect::Collision},
    {{Body::Dynamic, false}, {Body::Kinematic, true}, Expect::Trigger},
    {{Body::Dynamic, false}, {Body::Static, false}, Expect::Collision},
    {{Body::Dynamic, false}, {Body::Static, true}, Expect::Trigger},
    {{Body::Dynamic, true}, {Body::Dynamic, true}, Expect::Trigger},
    {{Body::Dynamic, true}, {Body::Kinematic, false}, Expect::Trigger},
    {{Body::Dynamic, true}, {Body::Kinematic, true}, Expect::Trigger},
    {{Body::Dynamic, true}, {Body::Static, false}, Expect::Trigger},
    {{Body::Dynamic, true}, {Body::Static, true}, Expect::Trigger},
    {{Body::Kinematic, false}, {Body::Kinematic, false}, Expect::Collision},
    {{Body::Kinematic, false}, {Body::Kinematic, true}, Expect::Trigger},
    {{Body::Kinematic, false}, {Body::Static, false}, Expect::None},
    {{Body::Kinematic, false}, {Body::Static, true}, Expect::Trigger},
    {{Body::Kinematic, true}, {Body::Kinematic, true}, Expect::Trigger},
    {{Body::Kinematic, true}, {Body::Static, false}, Expect::Trigger},
    {{Body::Kinematic, true}, {Body::Static, true}, Expect::Trigger},
    {{Body::Static, false}, {Body::Static, false}, Expect::None},
    {{Body::Static, false}, {Body::Static, true}, Expect::None},
    {{Body::Static, true}, {Body::Static, true}, Expect::None},
};

// Which side's collider is switched off before the first step. Either one is enough to silence the
// pair.
enum class Disabled { Neither, A, B };

// A starts far away, is moved onto B by its transform, held there HOLD steps, moved away again.
constexpr int HOLD = 6;

// Plays one row of the table: apart for 2 steps, overlapping for HOLD steps, apart again for 2.
// With HOLD = 6, each receiver of a touching pair gets one enter, five stays and one exit.
void RunPair(const PairCase& c, Disabled disabled) {
    World world;
    Physics2D::SetGravity({0, 0});
    auto log = std::make_shared<EventLog>();
    GameObject& b = MakeBox(world, "B", {0, 0}, {1, 1}, TypeOf(c.b.body), c.b.trigger);
    GameObject& a = MakeBox(world, "A", {0, 5}, {1, 1}, TypeOf(c.a.body), c.a.trigger);
    Record(a, log);
    Record(b, log);
    // Switched off after the Recorders are attached but before any step, so the two colliders
    // never meet even once.
    if (disabled == Disabled::A) a.GetComponent<Collider2D>()->SetEnabled(false);
    if (disabled == Disabled::B) b.GetComponent<Collider2D>()->SetEnabled(false);
    world.StepFrames(2, STEP);
    // Placed through the transform because that works for all three body kinds, the lone collider
    // included. The overlap is small so that solid dynamic pairs, which the solver pushes apart,
    // still touch for the whole hold.
    a.transform().SetPosition(Vector3(0, 0.9f, 0)); // 0.1 of overlap
    world.StepFrames(HOLD, STEP);
    a.transform().SetPosition(Vector3(0, 5, 0));
    world.StepFrames(2, STEP);

    const Expect expect = disabled == Disabled::Neither ? c.expect : Expect::None;
    const int wantCollision = expect == Expect::Collision ? 1 : 0;
    const int wantTrigger = expect == Expect::Trigger ? 1 : 0;
    // Both sides are checked, since each has to be told about the other with the same kinds and
    // counts of messages.
    for (auto [me, other] : {std::pair{"A", "B"}, std::pair{"B", "A"}}) {
        SCOPED_TRACE(std::string("receiver ") + me);
        EXPECT_EQ(log->Count(me, "CollisionEnter", other), wantCollision);
        // The step that raises enter raises no stay, which leaves HOLD - 1 of them.
        EXPECT_EQ(log->Count(me, "CollisionStay", other), wantCollision * (HOLD - 1));
        EXPECT_EQ(log->Count(me, "CollisionExit", other), wantCollision);
        EXPECT_EQ(log->Count(me, "TriggerEnter", other), wantTrigger);
        EXPECT_EQ(log->Count(me, "TriggerStay", other), wantTrigger * (HOLD - 1));
        EXPECT_EQ(log->Count(me, "TriggerExit", other), wantTrigger);
    }
    // Catches strays that the counts by name would miss, such as a message that names the wrong
    // partner. A touching pair gives 1 * 2 * 7 = 14 lines, any other pair 0.
    const int total = (wantCollision + wantTrigger) * 2 * (HOLD + 1);
    EXPECT_EQ(static_cast<int>(log->lines.size()), total) << log->Joined();
}

} // namespace

// The 21 rows, each with neither, the first or the second collider off, make 63 runs. Each has its
// own World, so no contact carries over into the next.
TEST(Contacts, PairTableOfBodyTypesTriggersAndEnabledColliders) {
    for (const auto& c : PAIRS) {
        for (Disabled d : {Disabled::Neither, Disabled::A, Disabled::B}) {
            SCOPED_TRACE(Describe(c.a) + " vs " + Describe(c.b) +
                         (d == Disabled::Neither ? ""
                          : d == Disabled::A     ? ", A switched off"
                                                 : ", B switched off"));
            RunPair(c, d);
        }
    }
}

// Compares the whole log and not just counts, so an extra, missing or misplaced message fails.
// Only the ball records, which keeps the zone's own messages out of the list.
TEST(Contacts, EnterComesBeforeStayAndExitAfterInDeliveryOrder) {
    World world;
    Physics2D::SetGravity({0, 0});
    auto log = std::make_shared<EventLog>();
    GameObject& zone = MakeBox(world, "Zone", {0, 0}, {2, 2}, std::nullopt, true);
    GameObject& ball = MakeCircle(world, "Ball", {0, 5}, 0.5f, RigidbodyType2D::Dynamic);
    Record(ball, log);
    (void)zone;
    world.StepFrames(1, STEP);
    ball.transform().SetPosition(Vector3(0, 0, 0));
    // Three steps inside give one enter and two stays. The step after the ball has left then gives
    // exit alone, with no last stay.
    world.StepFrames(3, STEP);
    ball.transform().SetPosition(Vector3(0, 5, 0));
    world.StepFrames(1, STEP);
    std::vector<std::string> want = {"Ball TriggerEnter Zone", "Ball TriggerStay Zone",
                                     "Ball TriggerStay Zone", "Ball TriggerExit Zone"};
    EXPECT_EQ(log->lines, want);
}

// A contact on a child's collider is reported to the child and to the object that holds the body,
// but not to other children of that body.
TEST(Contacts, MessagesReachTheColliderObjectAndTheBodyObjectButNoSibling) {
    World world;
    Physics2D::SetGravity({0, 0});
    auto log = std::make_shared<EventLog>();
    GameObject& car = world.CreateGameObject("Car");
    AddBody(car, RigidbodyType2D::Dynamic);
    GameObject& bumper = world.CreateGameObject("Bumper", &car.transform());
    bumper.transform().SetLocalPosition({1, 0, 0});
    bumper.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
    GameObject& sibling = world.CreateGameObject("Sibling", &car.transform());
    Record(car, log);
    Record(bumper, log);
    Record(sibling, log);
    GameObject& wall = MakeBox(world, "Wall", {5, 0}, {1, 4}, std::nullopt);
    Record(wall, log);
    world.StepFrames(1, STEP);
    // The bumper sits 1 ahead of the car, so its centre comes to 4.8 and it spans 4.55 to 5.05,
    // behind the wall's face at 4.5. The car itself has no collider, so only the bumper can touch.
    car.transform().SetPosition(Vector3(3.8f, 0, 0)); // bumper reaches into the wall
    world.StepFrames(1, STEP);
    EXPECT_EQ(log->Count("Car", "CollisionEnter", "Wall"), 1);
    EXPECT_EQ(log->Count("Bumper", "CollisionEnter", "Wall"), 1);
    // The wall's message names the object of the collider that hit it, not the object with the
    // body.
    EXPECT_EQ(log->Count("Wall", "CollisionEnter", "Bumper"), 1);
    EXPECT_EQ(log->Count("Sibling", "CollisionEnter"), 0);
    // The body's object sees the collision through its child collider.
    auto* rec = car.GetComponent<Recorder>();
    ASSERT_EQ(rec->collisions.size(), 1u);
    // In the collision data the fields with "other" in their name describe the receiver's own
    // side, and the plain ones describe what it hit. So rigidbody is empty here, because the wall
    // has none.
    EXPECT_EQ(rec->collisions[0].otherCollider.Get(), bumper.GetComponent<Collider2D>());
    EXPECT_EQ(rec->collisions[0].otherRigidbody.Get(), car.GetComponent<Rigidbody2D>());
    EXPECT_FALSE(rec->collisions[0].rigidbody);
}

// Switching off a behaviour and switching off its object differ: the first still gets contact
// messages, the second gets none, not even the exit that its own disappearance causes.
TEST(Contacts, DisabledBehavioursStillReceiveInactiveObjectsDoNot) {
    World world;
    Physics2D::SetGravity({0, 0});
    auto log = std::make_shared<EventLog>();
    GameObject& body = world.CreateGameObject("Body");
    AddBody(body, RigidbodyType2D::Kinematic);
    GameObject& a = world.CreateGameObject("A", &body.transform());
    a.AddComponent<CircleCollider2D>();
    // Only the Recorder is disabled; the circle next to it stays on and keeps making contacts.
    Record(a, log).SetEnabled(false);
    GameObject& zone = MakeBox(world, "Zone", {0, 0}, {2, 2}, std::nullopt, true);
    Record(zone, log);
    world.StepFrames(2, STEP);
    EXPECT_EQ(log->Count("A", "TriggerEnter", "Zone"), 1) << "a disabled behaviour still gets the message";
    EXPECT_EQ(log->Count("Zone", "TriggerEnter", "A"), 1);

    a.SetActive(false); // its shapes go; the zone sees it leave at once
    // Checked without a step, since the exit is sent from within SetActive.
    EXPECT_EQ(log->Count("Zone", "TriggerExit", "A"), 1);
    EXPECT_EQ(log->Count("A", "TriggerExit"), 0) << "an inactive object gets nothing";
    world.StepFrames(2, STEP);
    // The single stay comes from the second step before A went away. Two more steps without A must
    // not add to it.
    EXPECT_EQ(log->Count("Zone", "TriggerStay", "A"), 1);
    a.SetActive(true);
    world.StepFrames(1, STEP);
    EXPECT_EQ(log->Count("Zone", "TriggerEnter", "A"), 2) << "back in the zone is a new enter";
    EXPECT_EQ(log->Count("A", "TriggerEnter", "Zone"), 2);
}

// The same round of touch, off and on again for contacts that Box2D makes and for a kinematic
// pair, which it does not. All have to give the same messages at the same moments.
TEST(Contacts, SwitchingAColliderOffEndsItsContactsAndOnAgainRaisesEnter) {
    struct Case {
        const char* label;
        std::optional<RigidbodyType2D> moverType;
        bool trigger;
        const char* enter;
        const char* exit;
    };
    const Case cases[] = {
        {"dynamic on static, solid", RigidbodyType2D::Dynamic, false, "CollisionEnter", "CollisionExit"},
        {"dynamic in a static zone", RigidbodyType2D::Dynamic, true, "TriggerEnter", "TriggerExit"},
        {"kinematic on kinematic, solid", RigidbodyType2D::Kinematic, false, "CollisionEnter",
         "CollisionExit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        World world;
        Physics2D::SetGravity({0, 0});
        auto log = std::make_shared<EventLog>();
        // A kinematic mover needs a kinematic partner, because two solid colliders without a
        // dynamic body collide only in that combination. A dynamic mover gets a lone collider.
        auto otherType = c.moverType == RigidbodyType2D::Kinematic ? std::optional(RigidbodyType2D::Kinematic)
                                                                   : std::optional<RigidbodyType2D>();
        GameObject& b = MakeBox(world, "B", {0, 0}, {1, 1}, otherType, c.trigger);
        // Made in place with 0.1 of overlap, so the first step already raises enter.
        GameObject& a = MakeBox(world, "A", {0, 0.9f}, {1, 1}, c.moverType);
        Record(a, log);
        Record(b, log);
        world.StepFrames(2, STEP);
        // An assert, because the exits and second enters below mean nothing if the first contact
        // never came.
        ASSERT_EQ(log->Count("A", c.enter, "B"), 1);
        auto* col = a.GetComponent<Collider2D>();
        col->SetEnabled(false);
        EXPECT_EQ(log->Count("A", c.exit, "B"), 1) << "exit at once, on both sides";
        EXPECT_EQ(log->Count("B", c.exit, "A"), 1);
        // B ends at y = 0.5, so only A's shape could be found at this point.
        EXPECT_FALSE(Physics2D::OverlapPoint({0, 0.9f})) << "a switched-off collider is not found";
        world.StepFrames(3, STEP);
        EXPECT_EQ(log->Count("A", c.enter, "B"), 1) << "no contacts while off";
        col->SetEnabled(true);
        // A has not been moved, so the overlap is still there and only the switch can be the cause
        // of the new enter.
        world.StepFrames(1, STEP);
        EXPECT_EQ(log->Count("A", c.enter, "B"), 2) << "enter again while overlapping";
        EXPECT_EQ(log->Count("B", c.enter, "A"), 2);
    }
}

// One impact read from both sides: normals and relative velocity have to flip their sign with the
// receiver, while the contact points stay the same.
TEST(Contacts, CollisionCarriesPointsNormalsAndImpactVelocity) {
    World world;
    Physics2D::SetGravity({0, 0});
    GameObject& ground = MakeBox(world, "Ground", {0, 0}, {10, 1}, std::nullopt);
    GameObject& box = MakeBox(world, "Box", {0, 1.2f}, {1, 1}, RigidbodyType2D::Dynamic);
    // The box starts 0.2 above the ground's top and covers 0.1 per step, so it lands well within
    // the five steps that follow.
    box.GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
    auto log = std::make_shared<EventLog>();
    auto& onBox = Record(box, log);
    auto& onGround = Record(ground, log);
    world.StepFrames(5, STEP);
    ASSERT_FALSE(onBox.collisions.empty());
    ASSERT_FALSE(onGround.collisions.empty());
    // The first entry is the one from the impact; later ones would show a box that has already
    // been stopped.
    const Collision2D& hit = onBox.collisions.front();
    EXPECT_EQ(hit.collider.Get(), ground.GetComponent<Collider2D>());
    EXPECT_EQ(hit.otherCollider.Get(), box.GetComponent<Collider2D>());
    EXPECT_EQ(hit.gameObject.Get(), &ground);
    EXPECT_FALSE(hit.rigidbody);
    // A flat landing touches with both lower corners, at x = -0.5 and 0.5 on the ground's top at y
    // = 0.5.
    ASSERT_EQ(hit.contactCount, 2);
    for (auto& p : hit.contacts()) {
        EXPECT_NEAR(p.normal.x, 0, 1e-4);
        EXPECT_NEAR(p.normal.y, 1, 1e-4) << "pushes the box up, away from the ground";
        EXPECT_NEAR(p.point.y, 0.5f, 0.05f);
        EXPECT_NEAR(std::fabs(p.point.x), 0.5f, 0.05f);
    }
    // Taken before the solver stopped the box: the ground comes up at it with 5 units/s.
    EXPECT_NEAR(hit.relativeVelocity.y, 5, 0.3f);
    const Collision2D& seen = onGround.collisions.front();
    EXPECT_EQ(seen.collider.Get(), box.GetComponent<Collider2D>());
    EXPECT_EQ(seen.rigidbody.Get(), box.GetComponent<Rigidbody2D>());
    EXPECT_EQ(seen.transform(), &box.transform());
    ASSERT_EQ(seen.contactCount, 2);
    // The normal points from the other object towards the receiver, so the ground sees it pointing
    // down. The velocity is that of the other object as seen by the receiver: 0 - (-5) = 5 for the
    // box, and -5 for the ground.
    EXPECT_NEAR(seen.contacts()[0].normal.y, -1, 1e-4);
    EXPECT_NEAR(seen.relativeVelocity.y, -5, 0.3f);
}

// Box2D makes no contact between two kinematic bodies, so the point, normal and separation have to
// be worked out separately and still look like those of any other collision. Gravity can stay on,
// as it does not move kinematic bodies.
TEST(Contacts, KinematicPairsGetContactPointsFromTheAdaptersOwnTest) {
    World world;
    auto log = std::make_shared<EventLog>();
    GameObject& a = MakeBox(world, "A", {0, 0}, {2, 2}, RigidbodyType2D::Kinematic);
    // The circle reaches left to 1.4 - 0.5 = 0.9 and the box right to 1, so they overlap by 0.1
    // and the separation is negative.
    GameObject& b = MakeCircle(world, "B", {1.4f, 0}, 0.5f, RigidbodyType2D::Kinematic);
    auto& ra = Record(a, log);
    Record(b, log);
    world.StepFrames(1, STEP);
    ASSERT_EQ(log->Count("A", "CollisionEnter", "B"), 1) << log->Joined();
    ASSERT_EQ(ra.collisions.size(), 1u);
    const auto& c = ra.collisions[0];
    ASSERT_EQ(c.contactCount, 1);
    EXPECT_NEAR(c.contacts()[0].normal.x, -1, 1e-4) << "from the circle towards the box";
    EXPECT_LT(c.contacts()[0].separation, 0);
    // The direct question has to agree with the messages for this kind of pair as well.
    EXPECT_TRUE(a.GetComponent<Collider2D>()->IsTouching(*b.GetComponent<Collider2D>()));
}

// The kind of a contact is not fixed when it begins. A change of the trigger flag closes the old
// contact with an exit of the old kind and opens a new one, both in the next step.
TEST(Contacts, TurningIntoATriggerEndsTheCollisionAndStartsATrigger) {
    World world;
    Physics2D::SetGravity({0, 0});
    auto log = std::make_shared<EventLog>();
    GameObject& b = MakeBox(world, "B", {0, 0}, {1, 1}, std::nullopt);
    // Overlaps by 0.05, and gravity is off, so the two are still in touch when the flag changes.
    GameObject& a = MakeBox(world, "A", {0, 0.95f}, {1, 1}, RigidbodyType2D::Dynamic);
    Record(a, log);
    (void)b;
    world.StepFrames(2, STEP);
    ASSERT_EQ(log->Count("A", "CollisionEnter", "B"), 1);
    a.GetComponent<Collider2D>()->SetIsTrigger(true);
    world.StepFrames(1, STEP);
    EXPECT_EQ(log->Count("A", "CollisionExit", "B"), 1);
    EXPECT_EQ(log->Count("A", "TriggerEnter", "B"), 1);
}

// Changes the layer matrix and a layer while the objects overlap and stand still. Contacts have to
// follow such changes too, not only movement.
TEST(Contacts, ObjectsOnAnIgnoredLayerPairDoNotTouch) {
    World world;
    Physics2D::SetGravity({0, 0});
    const int land = Layers::NameToLayer("Land");
    const int player = Layers::NameToLayer("Player");
    // The indices go straight into the matrix calls, so the test stops here if a layer name is not
    // known.
    ASSERT_GE(land, 0);
    ASSERT_GE(player, 0);
    auto log = std::make_shared<EventLog>();
    // A trigger, so that nothing pushes the truck out and the same overlap lasts through all three
    // phases.
    GameObject& ground = MakeBox(world, "Ground", {0, 0}, {4, 1}, std::nullopt, true);
    ground.layer = land;
    GameObject& truck = MakeBox(world, "Truck", {0, 0.5f}, {1, 1}, RigidbodyType2D::Dynamic);
    truck.layer = player;
    Record(truck, log);
    Physics2D::IgnoreLayerCollision(land, player);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(player, land));
    world.StepFrames(3, STEP);
    EXPECT_EQ(log->CountKind("TriggerEnter"), 0);
    // Lifting the rule has to turn an overlap that already exists into an enter at the next step,
    // although neither object moved.
    Physics2D::IgnoreLayerCollision(land, player, false);
    world.StepFrames(1, STEP);
    EXPECT_EQ(log->Count("Truck", "TriggerEnter", "Ground"), 1);
    // Moving the object to an ignored layer at run time ends the touch at the next step.
    Physics2D::IgnoreLayerCollision(land, 9);
    // Layer 9 was put on the ignore list just before, while the pair of the truck's old layer is
    // allowed again. The exit can therefore come only from the new layer.
    truck.layer = 9;
    world.StepFrames(1, STEP);
    EXPECT_EQ(log->Count("Truck", "TriggerExit", "Ground"), 1);
}

// StepFrames runs frames, and the scaled frame time decides whether physics steps happen in them.
// At scale 0 ten frames bring no step, so not even stay messages arrive.
TEST(Contacts, TimeScaleZeroStopsStepsAndMessages) {
    World world;
    auto log = std::make_shared<EventLog>();
    MakeBox(world, "Ground", {0, 0}, {10, 1}, std::nullopt);
    GameObject& box = MakeBox(world, "Box", {0, 0.99f}, {1, 1}, RigidbodyType2D::Dynamic);
    Record(box, log);
    world.StepFrames(3, STEP);
    int before = static_cast<int>(log->lines.size());
    // Makes sure there is a contact that could go on sending, or the equal counts below would
    // prove nothing. It comes before the time scale is changed, so a failure here cannot leave
    // time stopped.
    ASSERT_GT(before, 0);
    Time::SetTimeScale(0);
    Vector2 p = Pos(box);
    world.StepFrames(10, STEP);
    EXPECT_EQ(static_cast<int>(log->lines.size()), before);
    EXPECT_EQ(Pos(box), p);
    // The time scale is global state, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
}

// Box2D stops working on a body that sleeps, yet the messages may not stop: stay has to come for
// each step of a touch, both for the solid ground and for the zone.
TEST(Contacts, StayKeepsComingWhileTheBodySleeps) {
    World world;
    auto log = std::make_shared<EventLog>();
    MakeBox(world, "Ground", {0, 0}, {10, 1}, std::nullopt);
    MakeBox(world, "Zone", {0, 1}, {3, 2}, std::nullopt, true);
    // Placed exactly on the ground, 0.5 + 0.5 = 1, and inside the zone, which spans y from 0 to 2.
    // Both contacts therefore begin in the first step.
    GameObject& box = MakeBox(world, "Box", {0, 1.0f}, {1, 1}, RigidbodyType2D::Dynamic);
    Record(box, log);
    world.StepFrames(100, STEP); // two seconds: it has settled and fallen asleep
    EXPECT_TRUE(box.GetComponent<Rigidbody2D>()->IsSleeping());
    EXPECT_EQ(log->Count("Box", "CollisionEnter", "Ground"), 1);
    // One enter in the first step and a stay in each of the other 99. If stays ended with sleep,
    // the count would fall well short.
    EXPECT_EQ(log->Count("Box", "CollisionStay", "Ground"), 99);
    EXPECT_EQ(log->Count("Box", "TriggerEnter", "Zone"), 1);
    EXPECT_EQ(log->Count("Box", "TriggerStay", "Zone"), 99);
    EXPECT_EQ(log->CountKind("CollisionExit") + log->CountKind("TriggerExit"), 0);
}

// Objects that are being unloaded hear nothing about their contacts ending, while an object that
// stays is told. Keeper lives outside the scene, and Zone and Ball go away with it.
TEST(Contacts, UnloadingASceneSendsNothingIntoItButTellsTheOthers) {
    World world;
    Physics2D::SetGravity({0, 0});
    auto log = std::make_shared<EventLog>();
    GameObject& keeper = MakeBox(world, "Keeper", {0, 0}, {4, 4}, std::nullopt, true);
    Record(keeper, log);
    world.LoadSceneFromJson(Json::parse(R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true}]},
        {"name": "Ball", "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.3}]}]})"),
                            "Level");
    // The scene's objects exist only after loading, so their Recorders are added here, still ahead
    // of the first step.
    Record(*world.Find("Zone"), log);
    Record(*world.Find("Ball"), log);
    world.StepFrames(2, STEP);
    ASSERT_EQ(log->Count("Keeper", "TriggerEnter", "Ball"), 1);
    ASSERT_EQ(log->Count("Zone", "TriggerEnter", "Ball"), 1);
    // Marks where the log stands, so that only messages caused by the unloading are compared.
    size_t before = log->lines.size();
    world.UnloadSceneAsync("Level");
    world.StepFrames(1, STEP);
    std::vector<std::string> after(log->lines.begin() + static_cast<long>(before), log->lines.end());
    // Zone and Ball touched each other and Keeper, yet one line remains. Keeper gets no exit for
    // Zone because two colliders without bodies never raised an enter.
    EXPECT_EQ(after, std::vector<std::string>{"Keeper TriggerExit Ball"});
}

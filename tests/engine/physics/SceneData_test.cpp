// Everything the physics offers is set from scene data through the reflection registry.
#include "PhysicsTestUtil.h"

#include "engine/core/Reflection.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace {

const char* SCENE = R"({"objects": [
  {"name": "Ground", "layer": 6, "components": [
    {"type": "EdgeCollider2D", "points": [[-100, 0.5], [100, 0.5]], "friction": 0.8}]},
  {"name": "Endpoint", "tag": "Endpoint", "position": [6, 1.5, 0], "components": [
    {"type": "BoxCollider2D", "size": [1, 3], "isTrigger": true}]},
  {"name": "Truck", "layer": 7, "position": [0, 1.5, 0], "components": [
    {"type": "Rigidbody2D", "bodyType": 0, "mass": 3, "drag": 0.1, "angularDrag": 0.2, "gravityScale": 1,
     "freezeRotation": false, "velocity": [0, 0], "angularVelocity": 0},
    {"type": "BoxCollider2D", "size": [2, 0.5], "offset": [0, 0], "bounciness": 0},
    {"type": "WheelJoint2D", "connectedBody": {"ref": "Truck/RearWheel", "component": "Rigidbody2D"},
     "anchor": [-0.8, -0.6], "axis": [0, 1], "frequency": 4, "dampingRatio": 0.7, "enableCollision": false,
     "useMotor": true, "motorSpeed": -360, "maxMotorTorque": 1000, "autoConfigureConnectedAnchor": true},
    {"type": "WheelJoint2D", "connectedBody": {"ref": "Truck/FrontWheel", "component": "Rigidbody2D"},
     "anchor": [0.8, -0.6], "frequency": 4, "useMotor": true, "motorSpeed": -360, "maxMotorTorque": 1000}],
   "children": [
    {"name": "RearWheel", "position": [-0.8, -0.6, 0], "components": [
      {"type": "Rigidbody2D", "mass": 0.5}, {"type": "CircleCollider2D", "radius": 0.4, "friction": 0.9}]},
    {"name": "FrontWheel", "position": [0.8, -0.6, 0], "components": [
      {"type": "Rigidbody2D", "mass": 0.5}, {"type": "CircleCollider2D", "radius": 0.4, "friction": 0.9}]},
    {"name": "Cab", "position": [0.6, 0.5, 0], "components": [
      {"type": "PolygonCollider2D", "points": [[-0.3, -0.25], [0.3, -0.25], [0.3, 0.25], [-0.3, 0.25]]},
      {"type": "CapsuleCollider2D", "size": [0.2, 0.6], "direction": 1, "enabled": false}]}]}
]})";

} // namespace

TEST(SceneData, EveryPhysicsTypeIsRegisteredWithItsFields) {
    World world;
    // The lists are the least that must be there: a missing or renamed field fails, an additional
    // one does not. Inherited collider fields are looked up through the concrete type, so
    // FindField has to reach those of the base as well.
    const std::pair<const char*, std::vector<const char*>> types[] = {
        {"Rigidbody2D",
         {"bodyType", "mass", "drag", "angularDrag", "gravityScale", "freezeRotation", "velocity",
          "angularVelocity"}},
        {"BoxCollider2D", {"size", "offset", "isTrigger", "friction", "bounciness"}},
        {"CircleCollider2D", {"radius", "offset", "isTrigger"}},
        {"PolygonCollider2D", {"points", "offset", "isTrigger"}},
        {"CapsuleCollider2D", {"size", "direction", "offset", "isTrigger"}},
        {"EdgeCollider2D", {"points", "offset", "isTrigger"}},
        {"WheelJoint2D",
         {"connectedBody", "anchor", "connectedAnchor", "autoConfigureConnectedAnchor", "axis", "frequency",
          "dampingRatio", "enableCollision", "useMotor", "motorSpeed", "maxMotorTorque"}},
    };
    for (const auto& [name, fields] : types) {
        SCOPED_TRACE(name);
        const TypeInfo* t = Reflection::Find(name);
        // Ends the whole test if a type is unknown, since t is dereferenced right below.
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->factory) << "can be created by name";
        for (const char* f : fields)
            EXPECT_TRUE(t->FindField(f)) << f;
    }
    // Registered although it cannot be created, because IsA needs its type information to tell
    // that a BoxCollider2D is a Collider2D.
    const TypeInfo* base = Reflection::Find("Collider2D");
    ASSERT_TRUE(base);
    EXPECT_FALSE(base->factory) << "the base is abstract";
    EXPECT_TRUE(Reflection::Find("BoxCollider2D")->IsA(*base));
    // Looked up by C++ type and not by name, in the separate lookup for structs.
    EXPECT_TRUE(Reflection::FindStruct(typeid(JointMotor2D)));
}

TEST(SceneData, ATruckFromSceneDataDrivesToItsEndpoint) {
    World world;
    LogCapture cap;
    world.LoadSceneFromJson(Json::parse(SCENE), "Drive");
    // Checked before anything else, so a field that failed to load shows up here and not as a
    // puzzling difference further down.
    EXPECT_EQ(cap.Errors(), 0);
    GameObject* truck = world.Find("Truck");
    ASSERT_TRUE(truck);
    auto* rb = truck->GetComponent<Rigidbody2D>();
    EXPECT_EQ(rb->mass(), 3);
    EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.2f);
    auto joints = truck->GetComponents<WheelJoint2D>();
    ASSERT_EQ(joints.size(), 2u);
    // Joints come back in the order of the scene data, rear first. Comparing pointers shows that
    // each path led to the body in this world.
    EXPECT_EQ(joints[0]->connectedBody.Get(), world.Find("Truck/RearWheel")->GetComponent<Rigidbody2D>());
    EXPECT_EQ(joints[1]->connectedBody.Get(), world.Find("Truck/FrontWheel")->GetComponent<Rigidbody2D>());
    EXPECT_EQ(joints[0]->motorSpeed(), -360);
    EXPECT_TRUE(joints[1]->useMotor());
    EXPECT_EQ(joints[1]->axis(), Vector2(0, 1)) << "the default axis";
    auto* cab = world.Find("Truck/Cab");
    EXPECT_EQ(cab->GetComponent<PolygonCollider2D>()->attachedRigidbody(), rb)
        << "a child collider joins the body";
    EXPECT_FALSE(cab->GetComponent<CapsuleCollider2D>()->enabled());
    EXPECT_EQ(cab->GetComponent<CapsuleCollider2D>()->direction(), CapsuleDirection2D::Horizontal);

    // Ground is given as layer 6 in the scene, so the ray finds it only if that number and the
    // name "Land" mean the same layer. No step has run yet: loaded colliders can be queried at
    // once.
    const int land = 1 << Layers::NameToLayer("Land");
    auto groundHit = Physics2D::Raycast({3, 10}, {0, -1}, INFINITY, land);
    ASSERT_TRUE(groundHit);
    EXPECT_EQ(groundHit->collider->gameObject().name, "Ground");
    EXPECT_NEAR(groundHit->point.y, 0.5f, 1e-4f);

    auto log = std::make_shared<EventLog>();
    auto& rec = Record(*truck, log);
    bool arrived = false;
    // The tag is checked because the truck may report other triggers too; arrived also ends the
    // loop below.
    rec.onEvent = [&](Recorder&, const std::string& kind, Collider2D* other) {
        if (kind == "TriggerEnter" && other && other->CompareTag("Endpoint")) arrived = true;
    };
    // At most 300 steps of 0.02, which is 6 seconds of simulated time. Arriving ends it early, so
    // a truck that drives as it should does not run on past the endpoint.
    for (int i = 0; i < 300 && !arrived; ++i)
        world.Step(STEP);
    EXPECT_TRUE(arrived) << "negative motor speed drives to +x; truck at x = " << Pos(*truck).x;
    // The endpoint begins at x = 5.5 and the chassis reaches 1 ahead of its centre, so it touches
    // at about x = 4.5. The bound of 3.5 leaves room for tilt and for the wheels in front.
    EXPECT_GT(Pos(*truck).x, 3.5f);
    // The wheels are children of the chassis but move as bodies of their own.
    for (const char* w : {"Truck/RearWheel", "Truck/FrontWheel"}) {
        GameObject* wheel = world.Find(w);
        // The ground's 0.5 plus the radius of 0.4 gives 0.9. A wheel that came off its joint, sank
        // or was carried along by the parent's transform would leave this range.
        EXPECT_NEAR(Pos(*wheel).y, 0.9f, 0.1f) << w << " stays on the ground";
        // Must be turning the way the motor drives. The bound is far short of the motor's -360, so
        // the exact speed does not matter, but a wheel that merely slides along fails.
        EXPECT_LT(wheel->GetComponent<Rigidbody2D>()->angularVelocity(), -100) << w;
    }
}

TEST(SceneData, ACopyOfABodyIsABodyOfItsOwn) {
    World world;
    world.LoadSceneFromJson(Json::parse(SCENE), "Drive");
    GameObject* truck = world.Find("Truck");
    // Differs from the 3 in the scene data, so the check on the copy shows that Instantiate takes
    // the present values and not the loaded ones.
    truck->GetComponent<Rigidbody2D>()->SetMass(5);
    GameObject* copy = Instantiate(*truck);
    ASSERT_TRUE(copy);
    // Set before the first step, well away from the original at x = 0 and still over the ground,
    // which runs from -100 to 100. The wheels are children and move along with the chassis.
    copy->transform().SetPosition(Vector3(-20, 1.5f, 0));
    auto joints = copy->GetComponents<WheelJoint2D>();
    ASSERT_EQ(joints.size(), 2u);
    // If the copied joint still pointed at the original's wheel, it would tie the two trucks
    // together across 20 units.
    EXPECT_EQ(joints[0]->connectedBody.Get(), copy->FindChild("RearWheel")->GetComponent<Rigidbody2D>())
        << "the reference inside the copied tree points into the copy";
    EXPECT_EQ(copy->GetComponent<Rigidbody2D>()->mass(), 5);
    world.StepFrames(50, STEP);
    // After 50 steps, one second, it must have gained at least 0.5. The upper bound of -10 catches
    // a copy that is flung off or pulled towards the original.
    EXPECT_GT(Pos(*copy).x, -19.5f) << "it drives too";
    EXPECT_LT(Pos(*copy).x, -10);
}

TEST(SceneData, BadValuesAreLoggedAndDefaultsKept) {
    World world;
    LogCapture cap;
    // Three kinds of bad value: numbers that name no enumerator (7 and 3), a number out of range
    // (-2) and a string where a number belongs.
    const char* doc = R"({"objects": [
      {"name": "Odd", "components": [
        {"type": "Rigidbody2D", "bodyType": 7, "mass": -2},
        {"type": "CapsuleCollider2D", "direction": 3},
        {"type": "CircleCollider2D", "radius": "big"}]}]})";
    world.LoadSceneFromJson(Json::parse(doc), "Odd");
    GameObject* odd = world.Find("Odd");
    // The object itself must still be there: a bad field costs that field, not the component or
    // the object.
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(odd->GetComponent<Rigidbody2D>()->mass(), 1);
    EXPECT_EQ(odd->GetComponent<CapsuleCollider2D>()->direction(), CapsuleDirection2D::Vertical);
    EXPECT_EQ(odd->GetComponent<CircleCollider2D>()->radius(), 0.5f);
    // Exactly one error for each bad field, with the field's name in the text, so that a mistake
    // in a scene can be found from the log.
    EXPECT_EQ(cap.Count(LogType::Error, "bodyType"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "mass"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "direction"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "radius"), 1);
    // Steps with the defaults in place, so the body and both colliders have to work in the
    // simulation and not just hold the right values.
    world.StepFrames(2, STEP);
}

// Handlers that remove, switch off or create physics objects while messages are being delivered.
// Run under ASan: a use of a freed body, fixture or collider shows up here.
#include "PhysicsTestUtil.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace {

enum class Action {
    DestroyObject,
    DestroyBody,
    DestroyCollider,
    Deactivate,
    SwitchOff,
    SpawnZone,
    OtherDestroys
};

struct Counts {
    int enter, exit;
};

struct HandlerCase {
    const char* label;
    Action action;
    Counts crate; // what the crate itself receives (collision enter/exit, from both supports)
    Counts left;
    Counts right;
};

// The crate lands on Left and Right in the same step; pairs are delivered Left first. The handler
// runs at the crate's (or Left's) first enter. Whatever ends while its enter is still waiting in
// the same delivery is never announced (Right's pair under Deactivate and SwitchOff).
const HandlerCase CASES[] = {
    {"Destroy(crate object)", Action::DestroyObject, {1, 0}, {1, 1}, {1, 1}},
    {"Destroy(crate Rigidbody2D)", Action::DestroyBody, {2, 2}, {1, 1}, {1, 1}},
    {"Destroy(crate collider)", Action::DestroyCollider, {2, 2}, {1, 1}, {1, 1}},
    {"crate SetActive(false)", Action::Deactivate, {1, 0}, {1, 1}, {0, 0}},
    {"crate collider SetEnabled(false)", Action::SwitchOff, {1, 1}, {1, 1}, {0, 0}},
    {"create a trigger zone at the crate", Action::SpawnZone, {2, 0}, {1, 0}, {1, 0}},
    {"Left's handler destroys the crate", Action::OtherDestroys, {0, 0}, {1, 1}, {1, 1}},
};

} // namespace

TEST(HandlerSafety, RemovingOrCreatingThingsInsideOnCollisionEnter2D) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.label);
        World world;
        auto log = std::make_shared<EventLog>();
        GameObject& left = MakeBox(world, "Left", {-1, 0}, {1, 1}, std::nullopt);
        GameObject& right = MakeBox(world, "Right", {1, 0}, {1, 1}, std::nullopt);
        GameObject& crate = MakeBox(world, "Crate", {0, 0.74f}, {3, 0.5f}, RigidbodyType2D::Dynamic);
        auto& onCrate = Record(crate, log);
        auto& onLeft = Record(left, log);
        Record(right, log);
        bool done = false;
        auto act = [&, action = c.action](Recorder& self, const std::string& kind, Collider2D*) {
            if (kind != "CollisionEnter" || done) return;
            done = true;
            GameObject& go = self.gameObject();
            switch (action) {
            case Action::DestroyObject:
                Destroy(go);
                break;
            case Action::DestroyBody:
                Destroy(go.GetComponent<Rigidbody2D>());
                break;
            case Action::DestroyCollider:
                Destroy(go.GetComponent<Collider2D>());
                break;
            case Action::Deactivate:
                go.SetActive(false);
                break;
            case Action::SwitchOff:
                go.GetComponent<Collider2D>()->SetEnabled(false);
                break;
            case Action::SpawnZone:
                MakeBox(World::Get(), "Zone", Pos(go), {0.5f, 0.5f}, std::nullopt, true);
                break;
            case Action::OtherDestroys:
                Destroy(crate);
                break;
            }
        };
        if (c.action == Action::OtherDestroys)
            onLeft.onEvent = act;
        else
            onCrate.onEvent = act;

        world.StepFrames(6, STEP);
        ASSERT_TRUE(done) << log->Joined();
        EXPECT_EQ(log->Count("Crate", "CollisionEnter"), c.crate.enter) << log->Joined();
        EXPECT_EQ(log->Count("Crate", "CollisionExit"), c.crate.exit) << log->Joined();
        EXPECT_EQ(log->Count("Left", "CollisionEnter", "Crate"), c.left.enter) << log->Joined();
        EXPECT_EQ(log->Count("Left", "CollisionExit", "Crate"), c.left.exit) << log->Joined();
        EXPECT_EQ(log->Count("Right", "CollisionEnter", "Crate"), c.right.enter) << log->Joined();
        EXPECT_EQ(log->Count("Right", "CollisionExit", "Crate"), c.right.exit) << log->Joined();
        // After an exit nothing more arrives for that pair.
        for (const char* support : {"Left", "Right"}) {
            int exits = log->Count(support, "CollisionExit", "Crate");
            if (exits == 0) continue;
            auto last = std::find_if(log->lines.rbegin(), log->lines.rend(), [&](const std::string& l) {
                return l.rfind(std::string(support) + " Collision", 0) == 0;
            });
            EXPECT_EQ(*last, std::string(support) + " CollisionExit Crate");
        }
        if (c.action == Action::SpawnZone) {
            EXPECT_EQ(log->Count("Crate", "TriggerEnter", "Zone"), 1) << log->Joined();
        } else {
            // Once ended, later steps bring nothing more about the crate to either support.
            size_t before = log->lines.size();
            world.StepFrames(3, STEP);
            for (size_t i = before; i < log->lines.size(); ++i)
                EXPECT_EQ(log->lines[i].find("Crate"), std::string::npos) << log->lines[i];
        }
    }
}

TEST(HandlerSafety, DestroyingTheWholeSceneWhileTouchingEndsQuietly) {
    auto log = std::make_shared<EventLog>();
    {
        World world;
        GameObject& ground = MakeBox(world, "Ground", {0, 0}, {10, 1}, std::nullopt);
        GameObject& ball = MakeCircle(world, "Ball", {0, 0.99f}, 0.5f, RigidbodyType2D::Dynamic);
        Record(ground, log);
        Record(ball, log);
        world.StepFrames(3, STEP);
        ASSERT_EQ(log->Count("Ball", "CollisionEnter", "Ground"), 1);
    }
    SUCCEED(); // the world's teardown freed bodies and colliders in any order without a fault
}

TEST(HandlerSafety, ExitHandlerThatDestroysTheOtherSide) {
    World world;
    auto log = std::make_shared<EventLog>();
    GameObject& zone = MakeBox(world, "Zone", {0, 0}, {2, 2}, std::nullopt, true);
    GameObject& a = MakeCircle(world, "A", {0, 0}, 0.3f, RigidbodyType2D::Kinematic);
    GameObject& b = MakeCircle(world, "B", {0.5f, 0}, 0.3f, RigidbodyType2D::Kinematic);
    auto& onZone = Record(zone, log);
    Record(a, log);
    Record(b, log);
    world.StepFrames(2, STEP);
    ASSERT_EQ(log->Count("Zone", "TriggerEnter"), 2);
    // When A leaves, the zone removes B at once (deactivates it): B's exit follows A's.
    onZone.onEvent = [&](Recorder&, const std::string& kind, Collider2D* other) {
        if (kind == "TriggerExit" && other && other->gameObject().name == "A") b.SetActive(false);
    };
    a.transform().SetPosition(Vector3(10, 0, 0));
    world.StepFrames(1, STEP);
    EXPECT_EQ(log->Count("Zone", "TriggerExit", "A"), 1);
    EXPECT_EQ(log->Count("Zone", "TriggerExit", "B"), 1);
    EXPECT_EQ(log->Count("B", "TriggerExit"), 0);
    world.StepFrames(2, STEP);
    EXPECT_EQ(log->Count("Zone", "TriggerStay"), 2) << "only the step before A left";
}

TEST(HandlerSafety, ThrowingHandlerIsLoggedAndTheOthersStillRun) {
    World world;
    LogCapture cap;
    auto log = std::make_shared<EventLog>();
    GameObject& ground = MakeBox(world, "Ground", {0, 0}, {10, 1}, std::nullopt);
    GameObject& ball = MakeCircle(world, "Ball", {0, 0.99f}, 0.5f, RigidbodyType2D::Dynamic);
    auto& thrower = Record(ball, log);
    thrower.onEvent = [](Recorder&, const std::string& kind, Collider2D*) {
        if (kind == "CollisionEnter") throw std::runtime_error("boom in a handler");
    };
    Record(ground, log);
    world.StepFrames(2, STEP);
    EXPECT_EQ(cap.Count(LogType::Exception, "boom in a handler"), 1);
    EXPECT_EQ(log->Count("Ground", "CollisionEnter", "Ball"), 1);
    EXPECT_EQ(log->Count("Ground", "CollisionStay", "Ball"), 1);
}

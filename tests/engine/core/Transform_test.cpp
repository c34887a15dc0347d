/*
 * Checks how a transform's local pose combines with its parents, and how moving, turning,
 * reparenting and deactivating objects change what is read back. Each test builds a small tree in
 * its own World, and poses are compared through ExpectNear because rotation leaves small rounding
 * errors. Angles are in degrees and turn counterclockwise.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

// Compares each component within 0.0001 and prints the given text on failure, since the reported
// line is the same for all callers.
static void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Transform, WorldPoseThroughRotatedScaledParent) {
    World world;
    auto& parent = world.CreateGameObject("P");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalRotation(90);
    parent.transform().SetLocalScale({2, 2, 1});
    auto& child = world.CreateGameObject("C", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    // Scale applies first, then rotation, then the offset: (1, 0) becomes (2, 0), then (0, 2),
    // then (10, 2).
    ExpectNear(child.transform().position(), {10, 2, 0}, "rotated 90 and scaled 2");
    EXPECT_NEAR(child.transform().rotation(), 90, 1e-4f);
    ExpectNear(child.transform().up(), {-1, 0, 0}, "up turns with the parent");
    ExpectNear(child.transform().right(), {0, 1, 0}, "right turns with the parent");
    ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), {1, 0, 0}, "inverse");
    child.transform().SetPosition({4, 4, 0});
    ExpectNear(child.transform().position(), {4, 4, 0}, "world position set through the parent");
    // The same steps backwards: (4, 4) minus (10, 0) is (-6, 4), turned by -90 it is (4, 6), and
    // halved it is (2, 3).
    ExpectNear(child.transform().localPosition(), {2, 3, 0}, "local after world set");
}

TEST(Transform, SetParentKeepsOrResetsWorldPose) {
    World world;
    auto& a = world.CreateGameObject("A");
    a.transform().SetLocalPosition({5, 5, 0});
    a.transform().SetLocalRotation(45);
    auto& c = world.CreateGameObject("C");
    c.transform().SetLocalPosition({1, 1, 0});
    c.transform().SetParent(&a.transform(), true);
    ExpectNear(c.transform().position(), {1, 1, 0}, "kept");
    EXPECT_NEAR(c.transform().rotation(), 0, 1e-4f);
    c.transform().SetParent(nullptr, true);
    ExpectNear(c.transform().position(), {1, 1, 0}, "kept back at the root");
    // With false the local pose stays and the world pose changes: (1, 1) turned by 45 degrees and
    // moved by (5, 5) lands near (5, 6.41).
    c.transform().SetParent(&a.transform(), false);
    ExpectNear(c.transform().localPosition(), {1, 1, 0}, "local kept, world moves");
    EXPECT_EQ(c.transform().GetSiblingIndex(), 0);
    auto& d = world.CreateGameObject("D", &a.transform());
    EXPECT_EQ(d.transform().GetSiblingIndex(), 1);
    d.transform().SetAsFirstSibling();
    EXPECT_EQ(a.transform().GetChild(0), &d.transform());
    a.transform().SetParent(&c.transform()); // a cycle is refused
    EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(Transform, TranslateAndRotate) {
    World world;
    auto& go = world.CreateGameObject("G");
    go.transform().Rotate(90);
    // After the turn by 90 the object's own x axis points along world y, so the move ends at (0,
    // 1).
    go.transform().Translate({1, 0, 0});
    ExpectNear(go.transform().position(), {0, 1, 0}, "own axes");
    go.transform().Translate({1, 0, 0}, Transform::Space::World);
    ExpectNear(go.transform().position(), {1, 1, 0}, "world axes");
    // The unrotated up is (0, 1), and turning it to (1, 0) takes -90 degrees.
    go.transform().SetUp({1, 0});
    EXPECT_NEAR(go.transform().rotation(), -90, 1e-4f);
}

TEST(Transform, DeactivatingAParentDeactivatesTheTree) {
    World world;
    auto& p = world.CreateGameObject("P");
    auto& c = world.CreateGameObject("C", &p.transform());
    // The child keeps its own flag and is inactive only through its parent, so reactivating the
    // parent brings it back without touching the child.
    p.SetActive(false);
    EXPECT_TRUE(c.activeSelf());
    EXPECT_FALSE(c.activeInHierarchy());
    p.SetActive(true);
    EXPECT_TRUE(c.activeInHierarchy());
}

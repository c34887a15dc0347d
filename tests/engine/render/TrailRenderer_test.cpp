/*
 * Moves an object step by step and checks the points its trail keeps, then the ribbon drawn from
 * them. Points are taken during world steps, so each new position is followed by a step before it
 * can count. Distance decides whether a point is added, and age in scaled time decides when it
 * goes.
 */
#include "RenderFixture.h"

#include "engine/render/TrailRenderer.h"

using namespace engine;
using namespace rendertest;

namespace {

constexpr float DT = 1.0f / 60.0f;

class TrailTest : public RenderFixture {
protected:
    TrailRenderer& Make() {
        auto& go = world.CreateGameObject("Bullet");
        auto& t = go.AddComponent<TrailRenderer>();
        t.time = 0.5f;
        t.minVertexDistance = 0.5f;
        return t;
    }
};

TEST_F(TrailTest, AddsPointsAsTheObjectMovesAndDropsOldOnes) {
    auto& trail = Make();
    world.Step(DT);
    EXPECT_EQ(trail.positionCount(), 1);
    trail.transform().SetPosition({0.3f, 0, 0});
    world.Step(DT);
    EXPECT_EQ(trail.positionCount(), 1) << "closer than minVertexDistance";
    for (int i = 1; i <= 10; ++i) {
        trail.transform().SetPosition({i * 1.0f, 0, 0});
        world.Step(DT);
    }
    EXPECT_EQ(trail.positionCount(), 11);
    EXPECT_EQ(trail.GetPosition(0), Vector3(0, 0, 0));
    EXPECT_EQ(trail.GetPosition(10), Vector3(10, 0, 0));
    // The first point is now 31 steps old, about 0.517 s, while the newest have aged only a third
    // of a second.
    world.StepFrames(20, DT); // the early points are older than 0.5 s now
    EXPECT_LT(trail.positionCount(), 11);
    EXPECT_GT(trail.positionCount(), 0);
    world.StepFrames(30, DT);
    ASSERT_EQ(trail.positionCount(), 1) << "a resting object keeps only the point where it is";
    EXPECT_EQ(trail.GetPosition(0), Vector3(10, 0, 0));
}

TEST_F(TrailTest, EmittingFlagClearAndTimeScale) {
    auto& trail = Make();
    trail.emitting = false;
    for (int i = 0; i < 5; ++i) {
        trail.transform().SetPosition({i * 1.0f, 0, 0});
        world.Step(DT);
    }
    EXPECT_EQ(trail.positionCount(), 0);
    trail.emitting = true;
    for (int i = 0; i < 5; ++i) {
        trail.transform().SetPosition({i * 1.0f, 1, 0});
        world.Step(DT);
    }
    EXPECT_EQ(trail.positionCount(), 5);
    // The 120 frames would be 2 s, four times the trail's lifetime, if time were running. The
    // scale is global, so it is set back to 1 before the test ends.
    Time::SetTimeScale(0);
    world.StepFrames(120, DT);
    EXPECT_EQ(trail.positionCount(), 5) << "points do not age while time stands still";
    Time::SetTimeScale(1);
    trail.Clear();
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST_F(TrailTest, DrawsARibbonWithWidthAndColourAlongIt) {
    AddCamera(4.5f, {0, 0, 0, 1});
    auto& trail = Make();
    // Long enough that no point expires during the 13 steps, so the ribbon spans its full 12
    // units.
    trail.time = 10;
    trail.widthCurve = Curve::Linear(2, 0); // 2 units wide at the object, 0 at the tail
    trail.colorGradient = Gradient::Constant({0, 1, 0, 1});
    for (int i = -6; i <= 6; ++i) {
        trail.transform().SetPosition({i * 1.0f, 0, 0});
        world.Step(DT);
    }
    Frame f = Draw();
    // Object at x = 6 (screen 140): 20 px wide there; near the tail (x = -5, screen 30) about 1.7 px.
    EXPECT_TRUE(Near(f.At(135, 45 + 8), {0, 255, 0, 255}, 8)) << f.At(135, 53);
    // Two units from the tail the width is 2 x 2 / 12 = 0.33 units, about 3.3 px, so 8 px off the
    // centre line is background. At x = 5.5 it is about 19 px, which covers the same offset.
    EXPECT_TRUE(Near(f.At(40, 45 + 8), {0, 0, 0, 255})) << "thin near the tail";
    EXPECT_TRUE(Near(f.At(40, 45), {0, 255, 0, 255}, 60)) << f.At(40, 45);
}

} // namespace

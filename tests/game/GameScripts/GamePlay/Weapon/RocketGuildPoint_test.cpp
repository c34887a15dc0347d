// Drift of the radar pointer and of guide points: left at their speed until the pad's left limit,
// never without a pad, and the pointer only while radar mode is on and nobody holds it.
#include "GameScripts/GamePlay/Weapon/RocketGuildPoint.h"

#include "GameScripts/GamePlay/Controller/WeaponManager.h"
#include "GameScripts/GamePlay/Weapon/Sam2DragControl.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace {

// The fixed frame step that the expected distances rest on. One second is 50 frames, and a speed
// of 5 moves a point 0.1 units a frame, so a tolerance of 0.11 allows a drift that is one frame
// early or late.
constexpr float DT = 0.02f;

// The order of the members matters: the world must exist before the pad object is made from it,
// and the pad object before its component. Points are added later through Point().
struct DriftWorld {
    engine::World world;
    engine::GameObject& padObj = world.CreateGameObject("Pad");
    Sam2DragControl& pad = padObj.AddComponent<Sam2DragControl>();

    // Sets the instance outright instead of relying on the pad to claim it, so these limits are
    // the ones in force. The left one is where the drift has to end.
    DriftWorld() {
        Sam2DragControl::instance = &pad;
        pad.xleft_limit = -10;
        pad.xright_limit = 50;
    }
    RocketGuildPoint& Point(bool main, engine::Vector3 at, float speed = 5) {
        engine::GameObject& go = world.CreateGameObject(main ? "RadarPointer" : "GuidePoint");
        go.transform().SetPosition(at);
        auto& p = go.AddComponent<RocketGuildPoint>();
        p.isMainPoint = main;
        p.speed = speed;
        return p;
    }
    // Adding 0.5 before the cast rounds to the nearest frame, because a float quotient just under
    // a whole number would otherwise lose one.
    void Advance(float seconds) { world.StepFrames(static_cast<int>(seconds / DT + 0.5f), DT); }
};

TEST(RocketGuildPoint, AGuidePointDriftsLeftAtItsSpeedAndRestsAtTheLeftLimit) {
    DriftWorld w;
    RocketGuildPoint& guide = w.Point(false, {20, 30, 0});
    w.Advance(1);
    EXPECT_NEAR(guide.transform().position().x, 15, 0.11f);
    EXPECT_FLOAT_EQ(guide.transform().position().y, 30);
    w.Advance(10);
    // From about 15 the point would reach -35 in ten seconds, so it must have stopped on the way.
    // It may pass the limit by less than one frame's step: at speed 5 it rests between -10.1 and
    // -10.
    float x = guide.transform().position().x;
    EXPECT_LE(x, -10);
    EXPECT_GT(x, -10 - 5 * DT - 1e-4f);
    w.Advance(2);
    EXPECT_FLOAT_EQ(guide.transform().position().x, x);
}

TEST(RocketGuildPoint, NothingDriftsWithoutARadarPad) {
    DriftWorld w;
    RocketGuildPoint& guide = w.Point(false, {20, 30, 0});
    engine::Destroy(&w.padObj);
    w.Advance(DT); // the pad goes at the end of this frame
    ASSERT_FALSE(Sam2DragControl::instance);
    // Read only after the frame that removed the pad, since the point may still have drifted
    // during that frame.
    float x = guide.transform().position().x;
    w.Advance(1);
    EXPECT_FLOAT_EQ(guide.transform().position().x, x);
}

TEST(RocketGuildPoint, ThePointerStaysWithoutAWeaponManager) {
    DriftWorld w;
    RocketGuildPoint& pointer = w.Point(true, {20, 30, 0});
    // The guide point is the control: it drifts in the same world, so the pointer's rest comes
    // from the missing manager and not from the pad.
    RocketGuildPoint& guide = w.Point(false, {20, 30, 0});
    w.Advance(1);
    EXPECT_FLOAT_EQ(pointer.transform().position().x, 20);
    EXPECT_LT(guide.transform().position().x, 16);
}

TEST(RocketGuildPoint, ThePointerDriftsOnlyWithRadarOnAndWhileNobodyHoldsIt) {
    DriftWorld w;
    engine::GameObject& managerObj = w.world.CreateGameObject("WeaponManager");
    WeaponManager& manager = managerObj.AddComponent<WeaponManager>();
    WeaponManager::instance = &manager;
    RocketGuildPoint& pointer = w.Point(true, {20, 30, 0}, 4);
    struct Phase {
        bool radar, held;
        float expectedX; // after one more second
    };
    const Phase phases[] = {
        {false, false, 20}, // radar off: stays
        {true, false, 16},  // released with radar on: 4 units a second
        {true, true, 16},   // held: stays
        {true, false, 12},  // released again
        {false, false, 12}, // radar off again
    };
    // The phases share one pointer, so each expected x builds on the row before: 20, 16, 16, 12,
    // 12. Moving or adding a row changes the rows after it. The tolerance is just over one frame's
    // step of 4 x 0.02 = 0.08.
    for (const Phase& p : phases) {
        manager.isRadarSam2ON = p.radar;
        pointer.isOnDrag = p.held;
        w.Advance(1);
        EXPECT_NEAR(pointer.transform().position().x, p.expectedX, 0.09f) << p.radar << p.held;
    }
    manager.isRadarSam2ON = true;
    // The last phase left the pointer released near 12. At 4 units a second it needs about 5.5 s
    // to reach -10, so 20 s also shows that it stays there.
    w.Advance(20);
    EXPECT_LE(pointer.transform().position().x, -10);
    EXPECT_GT(pointer.transform().position().x, -10 - 4 * DT - 1e-4f);
}

TEST(RadarTemplates, ThePointerAndTheGuidePointLoadAsTheirKinds) {
    // Opened before anything is loaded, so that the error count at the end covers both templates
    // and the pad.
    engine::LogCapture log;
    engine::World world;
    struct Case {
        const char* key;
        bool main;
    };
    for (Case c : {Case{"templates/GamePlay/RadarPointer", true},
                   Case{"templates/GamePlay/RocketGuildPoint", false}}) {
        engine::TemplateRef tpl = engine::ResolveTemplate(c.key);
        ASSERT_TRUE(tpl) << c.key;
        engine::GameObject* go = engine::Instantiate(*tpl);
        ASSERT_TRUE(go) << c.key;
        auto* point = go->GetComponent<RocketGuildPoint>();
        ASSERT_TRUE(point) << c.key;
        EXPECT_EQ(point->isMainPoint, c.main) << c.key;
        EXPECT_GT(point->speed, 0) << c.key;
    }
    engine::TemplateRef pad = engine::ResolveTemplate("templates/GamePlay/RadarSam2Pad");
    ASSERT_TRUE(pad);
    engine::GameObject* padObj = engine::Instantiate(*pad);
    ASSERT_TRUE(padObj);
    auto* drag = padObj->GetComponent<Sam2DragControl>();
    ASSERT_TRUE(drag);
    EXPECT_LT(drag->xleft_limit, drag->xright_limit);
    EXPECT_LT(drag->ybottom_limit, drag->ytop_limit);
    EXPECT_GT(drag->speed, 0);
    EXPECT_EQ(log.Errors(), 0);
}

} // namespace

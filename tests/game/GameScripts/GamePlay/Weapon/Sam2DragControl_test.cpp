// The radar pad: the first pad claims the instance, a drag moves the pointer by speed x pixels
// inside the limits at z = 0, and a press holds the pointer until it is released.
#include "GameScripts/GamePlay/Weapon/Sam2DragControl.h"

#include "GameScripts/GamePlay/Weapon/RocketGuildPoint.h"

#include "../../../../engine/ui/UiFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace uitest;

// The pointer and its point are built with the fixture, while the pad waits for SetUp because it
// needs a canvas image to sit on.
class RadarPad : public UiFixture {
protected:
    engine::GameObject& pointer = world.CreateGameObject("RadarPointer");
    RocketGuildPoint& point = pointer.AddComponent<RocketGuildPoint>();
    Sam2DragControl* pad = nullptr;

    void SetUp() override {
        UiFixture::SetUp();
        // A pad claims the instance only while it is empty, so this has to come before the pad is
        // added.
        Sam2DragControl::instance.Reset();
        point.isMainPoint = true;
        // The z of 3 is deliberate test data: a drag must bring it to 0, and an ignored drag must
        // leave it at 3.
        pointer.transform().SetPosition({0, 20, 3});
        Canvas& canvas = MakeCanvas();
        Image& area = MakeImage("Pad", canvas, {100, 100}, {600, 400});
        pad = &area.gameObject().AddComponent<Sam2DragControl>();
        pad->pointer_Radar = &pointer.transform();
        pad->xleft_limit = -80;
        pad->xright_limit = 90;
        pad->ybottom_limit = 5;
        pad->ytop_limit = 50;
        pad->speed = 0.1f;
        Step();
    }
    engine::Vector3 At() const { return pointer.transform().position(); }
};

TEST_F(RadarPad, TheFirstPadClaimsTheInstanceALaterOneOnlyOnceItIsGone) {
    EXPECT_EQ(Sam2DragControl::instance.Get(), pad);
    auto& second = world.CreateGameObject("Pad2").AddComponent<Sam2DragControl>();
    EXPECT_EQ(Sam2DragControl::instance.Get(), pad);
    engine::Destroy(&pad->gameObject());
    Step();
    // The second pad is still alive here but does not step in. The claim is made when a pad is
    // added, which is why the third one holds the instance without another frame.
    EXPECT_FALSE(Sam2DragControl::instance);
    auto& third = world.CreateGameObject("Pad3").AddComponent<Sam2DragControl>();
    EXPECT_EQ(Sam2DragControl::instance.Get(), &third);
    (void)second;
}

TEST_F(RadarPad, DraggingMovesThePointerBySpeedTimesPixelsAtZZero) {
    Down({300, 300});
    Step();
    EXPECT_TRUE(point.isOnDrag);
    // Two moves show that the steps add up: 40 + 60 px right and 10 + 20 px up take the pointer
    // from (0, 20) to (10, 23).
    MoveTo({340, 310});
    Step();
    MoveTo({400, 330});
    Step();
    // 100 px right and 30 px up, 0.1 units per pixel.
    EXPECT_NEAR(At().x, 10, 1e-3f);
    EXPECT_NEAR(At().y, 23, 1e-3f);
    EXPECT_FLOAT_EQ(At().z, 0);
    Up({400, 330});
    Step();
    EXPECT_FALSE(point.isOnDrag);
}

TEST_F(RadarPad, DraggingPastALimitLeavesThePointerOnIt) {
    struct Case {
        engine::Vector3 start;
        engine::Vector2 delta;
        engine::Vector3 expected;
    };
    const Case cases[] = {
        {{0, 20, 3}, {5000, 0}, {90, 20, 0}},   // right limit
        {{0, 20, 0}, {-5000, 0}, {-80, 20, 0}}, // left limit
        {{0, 20, 0}, {0, 5000}, {0, 50, 0}},    // top
        {{0, 20, 0}, {0, -5000}, {0, 5, 0}},    // bottom
        {{85, 48, 0}, {100, 100}, {90, 50, 0}}, // corner
        {{-200, 0, 0}, {1, 1}, {-80, 5, 0}},    // started outside: pulled onto the limits
    };
    // OnDrag is called directly with only a delta, so moves larger than the screen can be tried.
    // In the corner case 85 + 10 = 95 is cut to 90 and 48 + 10 = 58 to 50. In the last case a move
    // of 0.1 from -200 still lands on -80. Results are compared exactly because a clamped value is
    // the limit itself.
    for (const Case& c : cases) {
        pointer.transform().SetPosition(c.start);
        engine::ui::PointerEventData e;
        e.delta = c.delta;
        pad->OnDrag(e);
        EXPECT_EQ(At(), c.expected) << c.delta.x << "," << c.delta.y;
    }
}

TEST_F(RadarPad, APadWithoutPointerIgnoresThePlayer) {
    // Only the pad's link is cleared; the pointer object lives on, so its position, z included,
    // and its hold flag can show that neither the press nor the drag reached it.
    pad->pointer_Radar.Reset();
    Down({300, 300});
    Step();
    MoveTo({400, 330});
    Step();
    EXPECT_EQ(At(), engine::Vector3(0, 20, 3));
    EXPECT_FALSE(point.isOnDrag);
}

} // namespace

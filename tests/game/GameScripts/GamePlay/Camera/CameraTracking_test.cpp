// The tracking rig: first rig is the instance, smoothed position and rotation following, and the
// look stick placing the camera along the rig's up axis.
#include "GameScripts/GamePlay/Camera/CameraTracking.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace {

constexpr float DT = 0.02f;

// The camera is a child of the rig, so the tests can tell the two movements apart: following moves
// the rig in the world, and the stick moves the camera locally.
struct RigWorld {
    engine::World world;
    engine::GameObject& rig = world.CreateGameObject("Rig");
    engine::GameObject& cam = world.CreateGameObject("Camera", &rig.transform());
    engine::GameObject& plane = world.CreateGameObject("Mig21");
    engine::GameObject& stickObj = world.CreateGameObject("LookStick");
    engine::GameObject& knob = world.CreateGameObject("Knob", &stickObj.transform());
    engine::ui::RectTransform& knobRect = knob.AddComponent<engine::ui::RectTransform>();
    Joystick2d& stick = stickObj.AddComponent<Joystick2d>();
    CameraTracking& tracking = rig.AddComponent<CameraTracking>();

    RigWorld() {
        // The first rig keeps the instance, so it is assigned here to make sure it points at this
        // world's rig and not at one from an earlier test.
        CameraTracking::instance = &tracking;
        stickObj.AddComponent<engine::ui::RectTransform>();
        stick.handle = &knobRect;
        tracking.camera = &cam.transform();
        tracking.jstLookFB = &stick;
        tracking.smoothFactorSpeed = 5;     // a tenth of the way per step
        tracking.smoothFactorRotation = 10; // a fifth of the way per frame
        plane.transform().SetPosition({20, 10, 0});
        plane.transform().SetRotation(90);
    }
    void Frames(int n) { world.StepFrames(n, DT); }
};

// This is the opposite of CameraFollow, where the newest wins. The Reset is needed because the
// instance is static and outlives a single test; with an old value in place, the rig A might not
// count as the first.
TEST(CameraTracking, TheFirstRigStaysTheInstance) {
    engine::World world;
    CameraTracking::instance.Reset();
    auto& first = world.CreateGameObject("A").AddComponent<CameraTracking>();
    world.CreateGameObject("B").AddComponent<CameraTracking>();
    EXPECT_EQ(CameraTracking::instance.Get(), &first);
}

// The local y is half the knob's x, so 40 gives 20 and 13 gives 6.5, while x is set to 0 and z to
// -10. The camera reaches the value within one frame, without smoothing.
TEST(CameraTracking, TheLookStickPlacesTheCameraAlongTheRig) {
    struct Case {
        float knobX;
        float expectedY;
    };
    for (Case c : {Case{40, 20}, Case{-40, -20}, Case{0, 0}, Case{13, 6.5f}}) {
        RigWorld w;
        w.tracking.follower = &w.plane;
        w.knobRect.SetAnchoredPosition({c.knobX, 0});
        w.Frames(1);
        EXPECT_EQ(w.cam.transform().localPosition(), engine::Vector3(0, c.expectedY, -10)) << c.knobX;
    }
}

// The goal is (20, 10, 0) plus the offset (0, 0, -5). A tenth of the way from the origin is (2, 1,
// -0.5), and a fifth of 90 degrees is 18. The four rows show that each flag governs its own part
// and leaves the other at 0.
TEST(CameraTracking, FollowsPositionAndRotationOnlyWhereAsked) {
    struct Case {
        bool position, rotation;
    };
    for (Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}}) {
        RigWorld w;
        w.tracking.follower = &w.plane;
        w.tracking.offset = {0, 0, -5};
        w.tracking.isTrackingPosition = c.position;
        w.tracking.isTrackingRotation = c.rotation;
        w.Frames(1);
        engine::Vector3 p = w.rig.transform().position();
        EXPECT_NEAR(p.x, c.position ? 2 : 0, 1e-4f);
        EXPECT_NEAR(p.y, c.position ? 1 : 0, 1e-4f);
        EXPECT_NEAR(p.z, c.position ? -0.5f : 0, 1e-4f);
        EXPECT_NEAR(w.rig.transform().rotation(), c.rotation ? 18 : 0, 1e-3f);
    }
}

// Both flags are on and the knob is at 40, so with a follower the camera would be placed at (0,
// 20, -10). That it keeps (1, 2, 3) shows the stick is ignored too, not just the tracking.
TEST(CameraTracking, WithoutAFollowerNothingMoves) {
    RigWorld w;
    w.tracking.isTrackingPosition = true;
    w.tracking.isTrackingRotation = true;
    w.knobRect.SetAnchoredPosition({40, 0});
    w.cam.transform().SetLocalPosition({1, 2, 3});
    w.Frames(3);
    EXPECT_EQ(w.rig.transform().position(), engine::Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(w.rig.transform().rotation(), 0);
    EXPECT_EQ(w.cam.transform().localPosition(), engine::Vector3(1, 2, 3));
}

} // namespace

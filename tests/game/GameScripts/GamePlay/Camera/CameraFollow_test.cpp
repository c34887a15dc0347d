// The battle camera: following only with the stored switch (or followAnyway), the per-step
// smoothing, the rectangle clamp with z forced to -10, and the half-second glide timers.
#include "GameScripts/GamePlay/Camera/CameraFollow.h"

#include "../../../GameTestFolder.h"
#include "GameScripts/GameManager/PPKey.h"

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One fixed step of 0.02 s underlies the expected numbers: 5 x 0.02 gives the tenth of the way per
// step, and 24 and 26 frames give 0.48 s and 0.52 s, either side of the half-second timer.
constexpr float DT = 0.02f;

// Members are initialised in declaration order, so the world must stand before the objects made in
// it, and camObj before the component added to it.
struct CameraWorld {
    GameTestFolder folder;
    engine::World world;
    engine::GameObject& camObj = world.CreateGameObject("Main Camera");
    CameraFollow& cam = camObj.AddComponent<CameraFollow>();
    engine::GameObject& target = world.CreateGameObject("Gun");

    // The limits are set to 1000 each way so that the clamp stays out of the way of the smoothing
    // tests; tests about the clamp overwrite them. The goal is the target plus the offset, (10,
    // 20, -10), and the camera starts at the same z, so only x and y have any way to go.
    explicit CameraWorld(int followWeapon = 1) {
        engine::PlayerPrefs::SetInt(PPKey::SystemSetting::Follow_Weapon, followWeapon);
        cam.xl = -1000;
        cam.xr = 1000;
        cam.yb = -1000;
        cam.yt = 1000;
        camObj.transform().SetPosition({0, 0, -10});
        target.transform().SetPosition({10, 20, 0});
        cam.offset = {0, 0, -10};
        cam.smoothFactor = 5; // 5 x 0.02 = a tenth of the way per step
    }
    void Frames(int n) { world.StepFrames(n, DT); }
    engine::Vector3 Pos() const { return camObj.transform().position(); }
};

// A newer camera replaces the older one as the instance. Code that reaches the camera through the
// instance, as GlideCaller does below, therefore gets the one from the latest world.
TEST(CameraFollow, LastOneCreatedIsTheInstance) {
    GameTestFolder folder;
    engine::World world;
    auto& first = world.CreateGameObject("A").AddComponent<CameraFollow>();
    EXPECT_EQ(CameraFollow::instance.Get(), &first);
    auto& second = world.CreateGameObject("B").AddComponent<CameraFollow>();
    EXPECT_EQ(CameraFollow::instance.Get(), &second);
}

// Each step covers a tenth of what is left, not of the whole way: x goes from 0 to 1, then adds a
// tenth of the remaining 9 to reach 1.9. In the same way y goes to 2 and then to 2 + 1.8 = 3.8.
TEST(CameraFollow, ClosesATenthOfTheWayEachPhysicsStep) {
    CameraWorld w;
    w.cam.SetFollowerLongTerm(&w.target);
    w.Frames(1);
    EXPECT_NEAR(w.Pos().x, 1.0f, 1e-4f);
    EXPECT_NEAR(w.Pos().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w.Pos().z, -10.0f);
    w.Frames(1);
    EXPECT_NEAR(w.Pos().x, 1.9f, 1e-4f);
    EXPECT_NEAR(w.Pos().y, 3.8f, 1e-4f);
}

// The row with 2 pins down that the switch must equal 1; any non-zero value is not enough. When
// following is on, three steps bring x to 10 x (1 - 0.9^3) = 2.71, well past the 0.5 that counts
// as moving.
TEST(CameraFollow, FollowsOnlyWithTheStoredSwitchOrFollowAnyway) {
    struct Case {
        int followWeapon;
        bool followAnyway;
        bool moves;
    };
    for (Case c : {Case{1, false, true}, Case{0, false, false}, Case{2, false, false}, Case{0, true, true}}) {
        CameraWorld w(c.followWeapon);
        w.cam.followAnyway = c.followAnyway;
        w.cam.SetFollowerLongTerm(&w.target);
        w.Frames(3);
        EXPECT_EQ(w.Pos().x > 0.5f, c.moves)
            << "FollowWeapon " << c.followWeapon << " anyway " << c.followAnyway;
    }
}

// The follower is set while the switch is off and is not set again afterwards. The move in the
// third frame shows that the value is neither cached at creation nor taken when the follower is
// assigned.
TEST(CameraFollow, ReadsTheSwitchAtEveryStep) {
    CameraWorld w(0);
    w.cam.SetFollowerLongTerm(&w.target);
    w.Frames(2);
    EXPECT_FLOAT_EQ(w.Pos().x, 0.0f);
    engine::PlayerPrefs::SetInt(PPKey::SystemSetting::Follow_Weapon, 1);
    w.Frames(1);
    EXPECT_NEAR(w.Pos().x, 1.0f, 1e-4f);
}

// The fraction of the way is held between 0 and 1. A factor of 100 gives 100 x 0.02 = 2, which
// counts as 1 and lands exactly on 10 without overshooting; -5 gives -0.1, which counts as 0, so
// the camera does not back away from the target.
TEST(CameraFollow, SmoothingFactorAboveOneJumpsAndNegativeStays) {
    struct Case {
        float smoothFactor;
        float expectedX;
    };
    for (Case c : {Case{100, 10}, Case{50, 10}, Case{-5, 0}, Case{0, 0}}) {
        CameraWorld w;
        w.cam.smoothFactor = c.smoothFactor;
        w.cam.SetFollowerLongTerm(&w.target);
        w.Frames(1);
        EXPECT_NEAR(w.Pos().x, c.expectedX, 1e-4f) << "smoothFactor " << c.smoothFactor;
    }
}

// With the switch at 0 the camera is not drawn to its target, yet the clamp still runs in the
// step. The inverted rows fix the order of the tests: the lower limit is checked first, so 0 with
// limits 10 and -10 becomes 10, while 30 passes that check and then falls to -10.
TEST(CameraFollow, WithoutFollowerTheSwitchStillClampsToTheRectangle) {
    struct Case {
        engine::Vector3 start;
        float xl, xr, yb, yt;
        engine::Vector3 expected;
    };
    const Case cases[] = {
        {{-50, 3, 4}, -20, 20, -5, 5, {-20, 3, -10}},     // left of xl
        {{50, -9, 0}, -20, 20, -5, 5, {20, -5, -10}},     // right and below
        {{1, 9, -10}, -20, 20, -5, 5, {1, 5, -10}},       // above
        {{1, 2, 7}, -20, 20, -5, 5, {1, 2, -10}},         // inside: only z changes
        {{0, 0, 0}, 10, -10, 10, -10, {10, 10, -10}},     // inverted limits: below lower wins
        {{30, 30, 0}, 10, -10, 10, -10, {-10, -10, -10}}, // inverted: not below lower, so above upper
    };
    for (const Case& c : cases) {
        CameraWorld w(0);
        w.cam.xl = c.xl;
        w.cam.xr = c.xr;
        w.cam.yb = c.yb;
        w.cam.yt = c.yt;
        // A follower is present on purpose. If it were followed, the start (1, 2, 7) would drift
        // towards (10, 20) and the inside row would fail.
        w.cam.SetFollowerLongTerm(&w.target);
        w.camObj.transform().SetPosition(c.start);
        w.Frames(1);
        EXPECT_EQ(w.Pos(), c.expected) << c.start.x << "," << c.start.y;
    }
}

// Turning the limit off also drops the forced z: the camera keeps z = 4 as well as x = -50, which
// lies far left of xl.
TEST(CameraFollow, WithoutLimitNothingIsClamped) {
    CameraWorld w(0);
    w.cam.isLimit = false;
    w.cam.xl = -5;
    w.cam.xr = 5;
    w.camObj.transform().SetPosition({-50, 3, 4});
    w.Frames(2);
    EXPECT_EQ(w.Pos(), engine::Vector3(-50, 3, 4));
}

// After 24 steps x is about 10 x (1 - 0.9^24) = 9.2, so the camera has nearly arrived when the
// timer clears the follower. The last ten frames show that it then stays where it was and does not
// return.
TEST(CameraFollow, InstantFollowEndsHalfASecondLater) {
    CameraWorld w;
    w.cam.SetFollowerInstant(&w.target);
    // The checks sit one frame before and one frame after the 25th, because rounding in the summed
    // frame times could put an event due at exactly 0.5 s on either side.
    w.Frames(24); // 0.48 s
    EXPECT_EQ(w.cam.follower.Get(), &w.target);
    float xAtEnd = w.Pos().x;
    EXPECT_GT(xAtEnd, 5.0f);
    w.Frames(2); // 0.52 s
    EXPECT_FALSE(w.cam.follower);
    float stoppedAt = w.Pos().x;
    w.Frames(10);
    EXPECT_FLOAT_EQ(w.Pos().x, stoppedAt);
}

// A second call neither cancels nor restarts the first timer, and a timer does not remember which
// object it was started for. Anyone who follows a new object soon after a glide must expect the
// older timer to drop it early.
TEST(CameraFollow, EachInstantTimerClearsWhateverIsFollowedWhenItEnds) {
    CameraWorld w;
    engine::GameObject& other = w.world.CreateGameObject("Sam");
    w.cam.SetFollowerInstant(&w.target);
    w.Frames(15); // 0.3 s
    w.cam.SetFollowerInstant(&other);
    w.Frames(9); // 0.48 s
    EXPECT_EQ(w.cam.follower.Get(), &other);
    w.Frames(2); // 0.52 s: the first timer ended 0.2 s after the second call
    EXPECT_FALSE(w.cam.follower);
    w.cam.SetFollowerLongTerm(&w.target);
    w.Frames(14); // 0.76 s
    EXPECT_EQ(w.cam.follower.Get(), &w.target);
    w.Frames(3); // 0.82 s: the second timer clears even a long-term follower
    EXPECT_FALSE(w.cam.follower);
}

// Stands for the weapon button that starts the glide and may go away before it ends.
class GlideCaller : public engine::Behaviour {
public:
    // Not owned. It is read in Start, so it has to be set after AddComponent but before the first
    // frame.
    engine::GameObject* target = nullptr;
    void Start() override { CameraFollow::instance->SetFollowerInstant(target); }
};

// The countdown must not depend on the object that asked for it: if it ended with the button, the
// follower would never be cleared. The 30 frames after Destroy make 0.6 s, enough for the half
// second to pass.
TEST(CameraFollow, TheGlideTimerOutlivesTheCaller) {
    CameraWorld w;
    engine::GameObject& button = w.world.CreateGameObject("Button");
    auto& caller = button.AddComponent<GlideCaller>();
    caller.target = &w.target;
    w.Frames(1);
    ASSERT_EQ(w.cam.follower.Get(), &w.target);
    engine::Destroy(&button);
    w.Frames(30);
    EXPECT_FALSE(w.cam.follower);
}

// The reference position is read one frame after Destroy, which allows the camera a last step;
// from then on it must stand still although nobody cleared the follower by hand.
TEST(CameraFollow, AFollowerThatDiesStopsTheCamera) {
    CameraWorld w;
    w.cam.SetFollowerLongTerm(&w.target);
    w.Frames(1);
    engine::Destroy(&w.target);
    w.Frames(1);
    float x = w.Pos().x;
    w.Frames(5);
    EXPECT_FLOAT_EQ(w.Pos().x, x);
}

// The handler is called by name through the world. The ASSERT stops the test if that call reports
// failure, so the scale is not judged when the handler did not run. Size 50 gives 8.5 on x and y,
// while z keeps 1.
TEST(CameraFollow, BackgroundScalesWithTheMainCameraZoom) {
    CameraWorld w;
    auto& camera = w.camObj.AddComponent<engine::Camera>();
    camera.orthographicSize = 50;
    engine::GameObject& bg = w.world.CreateGameObject("Background");
    w.cam.backGround = &bg.transform();
    ASSERT_TRUE(w.world.CallMethod(w.cam, "OnChangeCameraZoom"));
    engine::Vector3 s = bg.transform().localScale();
    EXPECT_NEAR(s.x, 8.5f, 1e-4f);
    EXPECT_NEAR(s.y, 8.5f, 1e-4f);
    EXPECT_FLOAT_EQ(s.z, 1.0f);
}

} // namespace

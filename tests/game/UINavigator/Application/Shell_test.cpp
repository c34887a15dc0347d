/*
 * Drives the components that tie the UI to the device, by changing the simulated screen, safe
 * area, refresh rate or orientation and reading back what they did to the renderer, the rects and
 * the overlay. Apart from the plain factor check, the tests each build a Shell, set the device,
 * add a component and step the world so that it can notice later changes. Device, Renderer and
 * SafePadding::OnUpdate are shared by the whole process, so Shell's destructor resets them between
 * tests. Components that need fields are added to an inactive object, because activation already
 * starts their work.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../../GameTestFolder.h"
#include "UINavigator/Application/Monitor/ApplicationGraphicManager.h"
#include "UINavigator/Application/Monitor/ApplicationMonitor.h"
#include "UINavigator/Application/Orientation/ApplicationOrientation.h"
#include "UINavigator/Application/Responsive/SafePadding.h"
#include "UINavigator/Application/Responsive/UIDynamicScale.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Device;
using engine::DeviceOrientation;
using engine::PixelRect;
using engine::ScreenOrientation;
using engine::Vector2;
using TesmarGames::Core::UINavigator::ApplicationGraphicManager;
using TesmarGames::Core::UINavigator::ApplicationMonitor;
using TesmarGames::Core::UINavigator::UIDynamicScale;
using TesmarGames::SafePadding::SafePadding;

namespace {

// A world, and the process's device put back as a desktop has it afterwards.
struct Shell {
    // Declared before world, so it is constructed first and destroyed after the world has gone.
    GameTestFolder dir;
    engine::World world;
    // Services go in before a test can create its first object.
    Shell() { engine::runtime::InstallServices(world); }
    // This body runs before the members are destroyed, so the world still exists while the shared
    // state is put back.
    ~Shell() {
        Device& d = Device::Main();
        d.SetScreenSize(Device::DEFAULT_SCREEN_WIDTH, Device::DEFAULT_SCREEN_HEIGHT);
        d.ResetSafeArea();
        d.SetReportedRefreshRate(std::nullopt);
        d.SetPhysicalOrientation(DeviceOrientation::LandscapeLeft);
        d.SetOrientation(ScreenOrientation::LandscapeLeft);
        // Tests store lambdas here that capture a local counter by reference. Left in place, the
        // next fit in another world would write to a dead variable.
        SafePadding::OnUpdate = nullptr;
        engine::Renderer::SetTargetFrameRate(60);
    }
    // Builds an object that already has a RectTransform, which SafePadding needs at the moment it
    // is added. The world owns the object, and the caller gets a reference.
    engine::GameObject& Ui(const std::string& name) {
        auto& go = world.CreateGameObject(name);
        go.AddComponent<engine::ui::RectTransform>();
        return go;
    }
};

// Anchors are fractions of the screen, so 1e-5 on a 2400 pixel width is about 0.02 pixels. The
// text names the table row or step that failed.
void ExpectAnchors(const engine::ui::RectTransform& r, Vector2 min, Vector2 max, const std::string& what) {
    EXPECT_NEAR(r.anchorMin().x, min.x, 1e-5) << what;
    EXPECT_NEAR(r.anchorMin().y, min.y, 1e-5) << what;
    EXPECT_NEAR(r.anchorMax().x, max.x, 1e-5) << what;
    EXPECT_NEAR(r.anchorMax().y, max.y, 1e-5) << what;
}

} // namespace

TEST(ApplicationGraphicManager, TargetFollowsTheDisplayThenTheLastCall) {
    struct Case {
        std::optional<int> reported;
        int expected;
    };
    // A positive rate is taken as it is, even an uncommon one. Zero, a negative number and no
    // report at all end at 60.
    for (const Case c : {Case{90, 90}, Case{144, 144}, Case{0, 60}, Case{-1, 60}, Case{std::nullopt, 60}}) {
        Shell shell;
        Device::Main().SetReportedRefreshRate(c.reported);
        // Starts from a value that no row expects, so a 60 read afterwards must come from the
        // manager and not from an earlier setting.
        engine::Renderer::SetTargetFrameRate(30);
        auto& agm = shell.world.CreateGameObject("Graphics").AddComponent<ApplicationGraphicManager>();
        // The -99 only marks "no rate reported" in the failure text.
        EXPECT_EQ(engine::Renderer::TargetFrameRate(), c.expected) << c.reported.value_or(-99);
        EXPECT_EQ(static_cast<int>(agm.fpsEnum), c.expected);
    }
    Shell shell;
    Device::Main().SetReportedRefreshRate(90);
    shell.world.CreateGameObject("Graphics").AddComponent<ApplicationGraphicManager>();
    // A later explicit call replaces the 90 taken from the display when the component was created.
    ApplicationGraphicManager::SetFPS(static_cast<int>(TesmarGames::Core::UINavigator::FPSEnum::FPS30));
    EXPECT_EQ(engine::Renderer::TargetFrameRate(), 30);
}

TEST(SafePadding, AnchorsBySafeAreaAndScreen) {
    struct Case {
        const char* what;
        int W, H;
        PixelRect area;
        bool conformX, conformY;
        Vector2 min, max;
    };
    // A cut-out on one side insets both: 2400 - 2300 = 100 pixels come off left and right, so the
    // first two rows expect the same anchors. Vertically each end stands alone: the area from 30
    // with height 660 gives 30/720 and (30 + 660)/720. An axis whose conform flag is false keeps
    // the full 0 to 1.
    const Case cases[] = {
        {"cut-out on the left",
         2400,
         1080,
         {100, 0, 2300, 1080},
         true,
         true,
         {100 / 2400.f, 0},
         {2300 / 2400.f, 1}},
        {"cut-out on the right",
         2400,
         1080,
         {0, 0, 2300, 1080},
         true,
         true,
         {100 / 2400.f, 0},
         {2300 / 2400.f, 1}},
        {"full screen", 2400, 1080, {0, 0, 2400, 1080}, true, true, {0, 0}, {1, 1}},
        {"both sides", 2400, 1080, {80, 0, 2240, 1080}, true, true, {80 / 2400.f, 0}, {2160 / 2400.f, 1}},
        {"bottom and top", 1280, 720, {0, 30, 1280, 660}, true, true, {0, 30 / 720.f}, {1, 690 / 720.f}},
        {"no horizontal fit",
         2400,
         1080,
         {100, 20, 2300, 1040},
         false,
         true,
         {0, 20 / 1080.f},
         {1, 1060 / 1080.f}},
        {"no vertical fit",
         2400,
         1080,
         {100, 20, 2300, 1040},
         true,
         false,
         {100 / 2400.f, 0},
         {2300 / 2400.f, 1}},
    };
    for (const Case& c : cases) {
        Shell shell;
        // The device is set up before the panel becomes active, since the anchors are checked
        // without stepping the world.
        Device::Main().SetScreenSize(c.W, c.H);
        Device::Main().SetSafeArea(c.area);
        auto& go = shell.Ui("Panel");
        go.SetActive(false); // fields first, as scene data sets them
        auto& pad = go.AddComponent<SafePadding>();
        pad.ConformX = c.conformX;
        pad.ConformY = c.conformY;
        go.SetActive(true);
        ExpectAnchors(*go.GetComponent<engine::ui::RectTransform>(), c.min, c.max, c.what);
        // CurrentSA is shared by the class while LastSafeArea belongs to this one component; a fit
        // updates both.
        EXPECT_EQ(SafePadding::CurrentSA, c.area) << c.what;
        EXPECT_EQ(pad.LastSafeArea, c.area) << c.what;
    }
}

TEST(SafePadding, FitsFirstThenOnlyOnChange) {
    Shell shell;
    Device::Main().SetScreenSize(2400, 1080);
    int fits = 0;
    // Called once per fit, so the counter tells a real refit from a frame in which nothing
    // changed. It is set before the component is added in order to catch the first fit.
    SafePadding::OnUpdate = [&] { ++fits; };
    auto& go = shell.Ui("Panel");
    go.AddComponent<SafePadding>();
    auto& rect = *go.GetComponent<engine::ui::RectTransform>();
    EXPECT_EQ(fits, 1); // the stored area starts at zeros
    shell.world.StepFrames(3);
    EXPECT_EQ(fits, 1);
    // The device turns: the cut-out moves to the other side.
    Device::Main().SetSafeArea({0, 0, 2300, 1080});
    // One frame is enough: the component picks up the change during the step, with no call from
    // the test.
    shell.world.Step(1 / 60.f);
    EXPECT_EQ(fits, 2);
    ExpectAnchors(rect, {100 / 2400.f, 0}, {2300 / 2400.f, 1}, "turned");
    // A resized window with the same safe-area pixels refits to the new screen.
    Device::Main().SetScreenSize(2600, 1080);
    shell.world.Step(1 / 60.f);
    // The area is the same as before, so comparing it alone would miss this. The new width makes
    // the inset 2600 - 2300 = 300.
    EXPECT_EQ(fits, 3);
    ExpectAnchors(rect, {300 / 2600.f, 0}, {2300 / 2600.f, 1}, "resized");
}

TEST(SafePadding, AZeroSizedSafeAreaKeepsTheLastFit) {
    Shell shell;
    Device::Main().SetScreenSize(2400, 1080);
    Device::Main().SetSafeArea({100, 0, 2300, 1080});
    int fits = 0;
    SafePadding::OnUpdate = [&] { ++fits; };
    auto& go = shell.Ui("Panel");
    go.AddComponent<SafePadding>();
    auto& rect = *go.GetComponent<engine::ui::RectTransform>();
    ASSERT_EQ(fits, 1);
    // One zero side is enough to reject an area: the second has a width and the third a height.
    // The anchors keep the earlier fit and OnUpdate isn't called.
    for (const PixelRect empty :
         {PixelRect{0, 0, 0, 0}, PixelRect{0, 0, 2400, 0}, PixelRect{50, 0, 0, 1080}}) {
        Device::Main().SetSafeArea(empty);
        shell.world.Step(1 / 60.f);
        EXPECT_EQ(fits, 1);
        ExpectAnchors(rect, {100 / 2400.f, 0}, {2300 / 2400.f, 1}, "kept");
    }
    Device::Main().ResetSafeArea(); // whole screen again: fits
    shell.world.Step(1 / 60.f);
    // Exactly one more than the first fit, which also shows that the three rejected areas were
    // never counted.
    EXPECT_EQ(fits, 2);
    ExpectAnchors(rect, {0, 0}, {1, 1}, "whole screen");
}

TEST(SafePadding, WithoutARectItLogsAndRemovesItsObject) {
    Shell shell;
    engine::LogCapture log;
    // Made directly rather than through Ui, which would add the missing RectTransform.
    auto& go = shell.world.CreateGameObject("Bare");
    go.AddComponent<SafePadding>();
    // The error is logged as soon as the component is added; the object's removal is only checked
    // after a step.
    EXPECT_EQ(log.Count(engine::LogType::Error, "Cannot apply safe area - no RectTransform found on Bare"),
              1);
    shell.world.Step(1 / 60.f);
    EXPECT_EQ(shell.world.Find("Bare"), nullptr);
}

TEST(UIDynamicScale, FactorByScreenSize) {
    struct Case {
        float W, H, k;
    };
    const Vector2 reference{1080, 1920};
    // The ratio further from 1 wins, and the width wins a tie. At 2400 x 1080 the ratios are 2.22
    // and 0.56, off by 1.22 and 0.44, so the width decides. At 1296 x 1536 they are 1.2 and 0.8,
    // so the tie gives 1.2.
    const Case cases[] = {
        {2400, 1080, 2400 / 1080.f}, // the width ratio deviates more
        {1080, 1920, 1},
        {1296, 1536, 1.2f}, // equal deviations (0.2 each): the width ratio
        {540, 2880, 0.5f},  // equal deviations (0.5 each): the width ratio
        {1080, 3840, 2},    // the height ratio deviates more
    };
    for (const Case& c : cases)
        EXPECT_NEAR(UIDynamicScale::Factor(reference, c.W, c.H), c.k, 1e-5) << c.W << "x" << c.H;
    // A zero reference width would mean dividing by zero; the factor must be exactly 1 instead.
    EXPECT_EQ(UIDynamicScale::Factor({0, 1920}, 2400, 1080), 1); // a broken reference scales nothing
}

TEST(UIDynamicScale, ScalesFromTheSizeAtCreationNeverCompounding) {
    Shell shell;
    Device::Main().SetScreenSize(2400, 1080);
    auto& go = shell.Ui("Box");
    auto& rect = *go.GetComponent<engine::ui::RectTransform>();
    rect.SetSizeDelta({100, 50});
    // Inactive while the fields are set, so that both triggers see thisRect and their flags when
    // the object is switched on.
    go.SetActive(false);
    auto& scale = go.AddComponent<UIDynamicScale>();
    scale.thisRect = &rect;
    scale.onAwake = true;
    scale.onEnable = true; // twice at creation, to the same size
    go.SetActive(true);
    // The factor is about 2.22, so the width becomes about 222. Scaling the already scaled size
    // again would give about 494.
    const float k = 2400 / 1080.f;
    EXPECT_NEAR(rect.rect().width, 100 * k, 1e-3);
    EXPECT_NEAR(rect.rect().height, 50 * k, 1e-3);
    // Switching off and on fires the onEnable path once more, and the size must not grow.
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_NEAR(rect.rect().width, 100 * k, 1e-3);
    // A resized window scales again, still from the first size.
    Device::Main().SetScreenSize(1080, 1920);
    shell.world.Step(1 / 60.f);
    // At 1080 x 1920 the factor is 1, so the first size returns exactly. Working from the current
    // size would have left the box at 222.
    EXPECT_NEAR(rect.rect().width, 100, 1e-3);
    EXPECT_NEAR(rect.rect().height, 50, 1e-3);
}

TEST(ApplicationMonitor, LastRequestDecidesTheOverlay) {
    Shell shell;
    auto& overlayGo = shell.Ui("Overlay");
    auto& group = overlayGo.AddComponent<engine::ui::CanvasGroup>();
    auto& caption = shell.Ui("Caption").AddComponent<engine::ui::Text>();
    auto& monitorGo = shell.world.CreateGameObject("Monitor");
    // The monitor needs its overlay and caption before it wakes, because waking is what hides the
    // overlay.
    monitorGo.SetActive(false);
    auto& monitor = monitorGo.AddComponent<ApplicationMonitor>();
    monitor.loadingOverlay = &group;
    monitor.txtContentLoading = &caption;
    monitorGo.SetActive(true);
    EXPECT_FALSE(overlayGo.activeSelf());
    EXPECT_EQ(group.alpha, 0);

    // The call is static and reaches the monitor that was just activated. Showing switches the
    // object on and sets the caption at once, with no frame in between.
    ApplicationMonitor::Processing(true, "Saving");
    EXPECT_TRUE(overlayGo.activeSelf());
    EXPECT_EQ(caption.TextOrEmpty(), "Saving");
    ApplicationMonitor::Processing(false, "Done");
    // Twenty frames let the fade finish. The object is switched off as well as faded to 0, and the
    // caption is updated even by a hide.
    shell.world.StepFrames(20);
    EXPECT_FALSE(overlayGo.activeSelf());
    EXPECT_EQ(group.alpha, 0);
    EXPECT_EQ(caption.TextOrEmpty(), "Done");

    // A show while a hide still fades: the overlay stays on.
    ApplicationMonitor::Processing(true, "A");
    shell.world.StepFrames(20);
    ApplicationMonitor::Processing(false, "B");
    shell.world.StepFrames(3);
    ApplicationMonitor::Processing(true, "C");
    // Long enough for the interrupted hide to have ended too, so a late switch-off or a leftover
    // fade from it would show in the checks below.
    shell.world.StepFrames(20);
    EXPECT_TRUE(overlayGo.activeSelf());
    EXPECT_NEAR(group.alpha, 1, 1e-5);
}

TEST(ApplicationMonitor, WithoutAMonitorProcessingOnlyWarns) {
    Shell shell; // any monitor of an earlier test is gone with its world
    engine::LogCapture log;
    // Without a monitor there is nothing to show or hide, so both calls return after one warning
    // each.
    ApplicationMonitor::Processing(true, "x");
    ApplicationMonitor::Processing(false, "x");
    EXPECT_EQ(log.Count(engine::LogType::Warning, "no busy overlay"), 2);
}

TEST(ApplicationOrientation, ScreenFollowsOnlyALandscapeDevice) {
    struct Case {
        ScreenOrientation screen;
        DeviceOrientation device;
        ScreenOrientation expected;
    };
    // Only the two landscape poses of the device turn the screen. Portrait, upside down, flat
    // either way and unknown keep whichever landscape side was in use, so rows start from both
    // sides.
    const Case cases[] = {
        {ScreenOrientation::LandscapeLeft, DeviceOrientation::LandscapeRight,
         ScreenOrientation::LandscapeRight},
        {ScreenOrientation::LandscapeRight, DeviceOrientation::LandscapeLeft,
         ScreenOrientation::LandscapeLeft},
        {ScreenOrientation::LandscapeLeft, DeviceOrientation::Portrait, ScreenOrientation::LandscapeLeft},
        {ScreenOrientation::LandscapeRight, DeviceOrientation::FaceUp, ScreenOrientation::LandscapeRight},
        {ScreenOrientation::LandscapeRight, DeviceOrientation::FaceDown, ScreenOrientation::LandscapeRight},
        {ScreenOrientation::LandscapeLeft, DeviceOrientation::PortraitUpsideDown,
         ScreenOrientation::LandscapeLeft},
        {ScreenOrientation::LandscapeRight, DeviceOrientation::Unknown, ScreenOrientation::LandscapeRight},
    };
    for (const Case& c : cases) {
        Shell shell;
        auto& follow = shell.world.CreateGameObject("Orientation").AddComponent<ApplicationOrientation>();
        // Both orientations are set after the component exists, so the result comes from the step
        // and not from its creation.
        Device::Main().SetOrientation(c.screen);
        Device::Main().SetPhysicalOrientation(c.device);
        shell.world.Step(1 / 60.f);
        EXPECT_EQ(Device::Main().Orientation(), c.expected) << static_cast<int>(c.device);
        // Switched off, it leaves the screen alone.
        follow.horizontalOrientation = false;
        // Portrait is a value the component wouldn't leave alone with a landscape device: in the
        // first two rows it would turn the screen back if the switch were ignored.
        Device::Main().SetOrientation(ScreenOrientation::Portrait);
        shell.world.Step(1 / 60.f);
        EXPECT_EQ(Device::Main().Orientation(), ScreenOrientation::Portrait);
    }
}

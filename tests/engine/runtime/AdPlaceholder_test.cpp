#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/AdPlaceholder.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Services.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/UILocator.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
constexpr float FRAME = 1.0f / 60.0f;

class AdView : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSystem::Get().SetScreenSize(1280, 720);
        // Zero latency lets a load finish within the next few steps instead of after a wait.
        Services::Configure(Settings(Json::parse(R"({"ads":{"load_latency_s":0}})")), false);
        runtime::InstallServices(world);
        AdPlaceholder::Create();
        AdListener l;
        l.closed = [this] { ++closed; };
        l.loaded = [this] { ++loaded; };
        Services::Ads().SetListener(AdFormat::Interstitial, l);
    }
    // The services are global, so the default settings are put back for the tests that follow.
    void TearDown() override { Services::Configure(Settings(), false); }
    // Press and release go in separate frames, so the button sees the pointer go down before it
    // comes up.
    void Click(Vector2 at) {
        for (auto type : {PointerEventType::Down, PointerEventType::Up}) {
            PointerEvent e;
            e.type = type;
            e.position = at;
            Input::Inject(e);
            world.Step(FRAME);
        }
    }
    World world;
    int closed = 0, loaded = 0;
};
} // namespace

TEST_F(AdView, InterstitialShowsFullScreenAndClosesWithItsButtonOnceAllowed) {
    Services::Ads().LoadInterstitial();
    world.StepFrames(2, FRAME);
    ASSERT_EQ(loaded, 1);
    GameObject* full = world.Find("AdPlaceholder")->FindChild("Fullscreen");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->activeSelf());
    Services::Ads().ShowInterstitial();
    world.Step(FRAME);
    EXPECT_TRUE(full->activeInHierarchy());
    auto centre = ui::ScreenCenterOf("AdPlaceholder/Fullscreen/Close");
    ASSERT_TRUE(centre.has_value());
    // The limits are x above 1024 and y above 504 on a 1280 x 720 screen; y grows upwards, so a
    // large y is near the top.
    EXPECT_GT(centre->x, 1280 * 0.8f) << "the close button sits top right";
    EXPECT_GT(centre->y, 720 * 0.7f);

    Click(*centre);
    world.StepFrames(2, FRAME);
    EXPECT_EQ(closed, 0) << "an interstitial cannot be closed in its first 2 s";
    EXPECT_EQ(Services::LocalAds()->CurrentFullscreen().kind, FullscreenAdKind::Interstitial);

    // The first click came a few frames after the show. Another 120 frames are 2 s by themselves,
    // so the advert may now be closed.
    world.StepFrames(120, FRAME);
    Click(*centre);
    world.StepFrames(2, FRAME);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(full->activeSelf());
}

TEST_F(AdView, BannerStripFollowsTheProvider) {
    Services::Ads().ShowBanner(BannerPosition::Top);
    world.StepFrames(3, FRAME);
    GameObject* banner = world.Find("AdPlaceholder")->FindChild("Banner");
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(Services::LocalAds()->BannerVisible());
    EXPECT_TRUE(banner->activeSelf());
    auto top = ui::ScreenCenterOf(*banner);
    ASSERT_TRUE(top.has_value());
    // The strip's centre must lie within 100 px of the edge it was asked for, here and at the
    // bottom.
    EXPECT_GT(top->y, 720 - 100);
    Services::Ads().ShowBanner(BannerPosition::Bottom);
    world.StepFrames(3, FRAME);
    auto bottom = ui::ScreenCenterOf(*banner);
    ASSERT_TRUE(bottom.has_value());
    EXPECT_LT(bottom->y, 100) << "the strip moves with the provider's position";
    Services::Ads().HideBanner();
    world.Step(FRAME);
    EXPECT_FALSE(banner->activeSelf());
}

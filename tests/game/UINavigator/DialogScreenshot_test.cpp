// The shipped dialog drawn by the headless backend at 1280x720, in each language: the dimmed
// backdrop, the olive panel, the amber title and the two buttons with
// their labels. Each frame is written to <build>/screenshots/dialog-<locale>.png to look at.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Popup/Alert/Alert.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "UINavigator/UINavigator/Popup/Modal/ModalContainer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace uinav_test;
using TesmarGames::Core::UINavigator::Alert;
using TesmarGames::Core::UINavigator::AlertContainer;
using TesmarGames::Core::UINavigator::CallbackStatus;

namespace {

constexpr int W = 1280, H = 720;
constexpr float S = 1280.0f / 1920.0f; // canvas units to pixels

struct Rgb {
    int r, g, b;
};

class DialogShot : public ::testing::TestWithParam<const char*> {};

TEST_P(DialogShot, ShowsThePanelOverTheDimmedBackdrop) {
    UINavigatorWorld w;
    auto renderer = engine::RenderBackend::CreateHeadless(W, H);
    ASSERT_TRUE(renderer);
    engine::RenderSystem::Get().SetRenderer(renderer);
    engine::RenderSystem::Get().SetScreenSize(W, H);
    ASSERT_TRUE(engine::Localization::Main().SelectLocale(GetParam()));

    auto& cam = w.world.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -10});
    const engine::Color sky{0.42f, 0.48f, 0.55f, 1};
    cam.AddComponent<engine::Camera>().backgroundColor = sky;
    auto tpl = engine::Addressables::ResolveTemplate("prefab_alert_container");
    ASSERT_TRUE(tpl);
    engine::Instantiate(*tpl, &w.Canvas().transform());

    auto& loc = engine::Localization::Main();
    std::optional<CallbackStatus> answer;
    AlertContainer::Alert(
        "prefab_dialog", "", loc.GetLocalizedString("Menu", "str_content_outgame"),
        [&](CallbackStatus s) { answer = s; }, loc.GetLocalizedString("Menu", "str_dialog_ok"),
        loc.GetLocalizedString("Menu", "str_dialog_cancel"));
    w.Advance(0.6f);

    std::vector<uint8_t> px;
    int width = 0, height = 0;
    ASSERT_TRUE(renderer->ReadPixels(px, width, height));
    ASSERT_EQ(width, W);
    const std::string dir = std::string(RRS_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SavePNG(dir + "/dialog-" + GetParam() + ".png"));

    // y up from the bottom of the screen; (cx, cy) in canvas units from the screen centre.
    auto at = [&](float cx, float cy) {
        int x = static_cast<int>(W / 2 + cx * S), y = static_cast<int>(H / 2 + cy * S);
        size_t i = (static_cast<size_t>(H - 1 - y) * W + x) * 4;
        return Rgb{px[i], px[i + 1], px[i + 2]};
    };
    auto near = [](Rgb p, Rgb q, int tol = 8) {
        return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol;
    };
    const Rgb panel{0x2c, 0x31, 0x20};
    Rgb corner = at(-900, -500);
    EXPECT_LT(corner.r + corner.g + corner.b, (107 + 122 + 140) / 2) << "the overlay dims what is behind";
    EXPECT_TRUE(near(at(-480, 0), panel)) << "panel fill";
    EXPECT_TRUE(near(at(-340 + 130, -190), {0x5a, 0x2a, 0x22})) << "the negative button's fill";
    EXPECT_TRUE(near(at(340 - 130, -190), {0x2f, 0x5a, 0x2a})) << "the positive button's fill";
    EXPECT_TRUE(near(at(0, -190), panel)) << "no neutral button for a positive and negative call";

    int amber = 0, white = 0;
    for (float y = 192; y < 264; y += 2)
        for (float x = -400; x < 400; x += 2) {
            Rgb c = at(x, y);
            if (c.r > 200 && c.g > 150 && c.b < 80) ++amber;
        }
    for (float y = -140; y < 180; y += 2)
        for (float x = -460; x < 460; x += 2) {
            Rgb c = at(x, y);
            if (c.r > 220 && c.g > 220 && c.b > 220) ++white;
        }
    EXPECT_GT(amber, 50) << "the template's title in amber";
    EXPECT_GT(white, 200) << "the content in white";
    EXPECT_FALSE(answer);
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogShot, ::testing::Values("en", "vi"));

} // namespace

namespace {

// The shipped modal, open over its overlay, with its title and close button.
TEST(ModalShot, ShowsThePanelTitleAndCloseButton) {
    UINavigatorWorld w;
    auto renderer = engine::RenderBackend::CreateHeadless(W, H);
    ASSERT_TRUE(renderer);
    engine::RenderSystem::Get().SetRenderer(renderer);
    engine::RenderSystem::Get().SetScreenSize(W, H);
    auto& cam = w.world.CreateGameObject("Main Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<engine::Camera>().backgroundColor = {0.42f, 0.48f, 0.55f, 1};
    TesmarGames::Core::UINavigator::ModalContainer::stackModal.clear();
    auto tpl = engine::Addressables::ResolveTemplate("prefab_modal_container");
    ASSERT_TRUE(tpl);
    engine::Instantiate(*tpl, &w.Canvas().transform());
    auto open = TesmarGames::Core::UINavigator::ModalContainer::Show("prefab_modal", "Collection");
    w.Advance(0.8f);
    ASSERT_TRUE(open.IsCompleted());

    std::vector<uint8_t> px;
    int width = 0, height = 0;
    ASSERT_TRUE(renderer->ReadPixels(px, width, height));
    const std::string dir = std::string(RRS_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(renderer->SavePNG(dir + "/modal.png"));
    auto at = [&](float cx, float cy) {
        int x = static_cast<int>(W / 2 + cx * S), y = static_cast<int>(H / 2 + cy * S);
        size_t i = (static_cast<size_t>(H - 1 - y) * W + x) * 4;
        return Rgb{px[i], px[i + 1], px[i + 2]};
    };
    Rgb panel = at(-400, -100), close = at(600 - 64 - 40, 360 - 64 - 40), corner = at(-900, -500);
    EXPECT_NEAR(panel.r, 0x2c, 8);
    EXPECT_NEAR(panel.g, 0x31, 8);
    EXPECT_NEAR(close.r, 0x5a, 8) << "the close button's fill in the top-right corner";
    EXPECT_LT(corner.r + corner.g + corner.b, (107 + 122 + 140) / 2) << "the overlay dims what is behind";
}

} // namespace

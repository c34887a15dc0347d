// The shipped popup templates drawn by the headless backend at 1280x720: the dialog in each
// language, the modal, the buy-packs dialog, and a toast with a tooltip, each over the dimmed (or
// plain) backdrop with its colours checked where they must be. Each frame is written to
// <build>/screenshots/ to look at.
#include "UINavigatorWorld.h"

#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "UINavigator/UINavigator/Popup/Modal/ModalContainer.h"
#include "UINavigator/UINavigator/Popup/Purchase/PurchaseModalContainer.h"
#include "UINavigator/UINavigator/Toast/MonoToast.h"
#include "UINavigator/UINavigator/Tooltip/TooltipContainer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace uinav_test;
namespace ui = TesmarGames::Core::UINavigator;

namespace {

// The headless picture is 1280 by 720 pixels. Capture rejects a frame of another size, because At
// works out its byte offsets from these two numbers.
constexpr int W = 1280, H = 720;
// The canvas is 1920 units wide, so one unit is two thirds of a pixel: 480 units from the centre
// are 320 pixels. Both axes use this factor, as 1080 units of height give 720 pixels.
constexpr float S = 1280.0f / 1920.0f; // canvas units to pixels
constexpr int SKY_SUM = 107 + 122 + 140;

struct Rgb {
    int r, g, b;
};
// Each channel may differ by tol by itself; the differences are not added up. With the default of
// 10, a red of 0x2c (44) passes from 34 to 54.
bool Near(Rgb p, Rgb q, int tol = 10) {
    return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol;
}

// A world drawn offscreen over a sky-coloured camera, with one of the shipped containers.
struct Shot {
    // Declared first, so the world is built before the other members and destroyed after them.
    UINavigatorWorld w;
    std::shared_ptr<engine::Renderer> renderer = engine::RenderBackend::CreateHeadless(W, H);
    // Four bytes a pixel, filled by Capture and empty before it, so At, Count and any check built
    // on them need a successful Capture first.
    std::vector<uint8_t> px;
    // Belongs to the world. Stays null when the template cannot be resolved, which the constructor
    // reports as a failed expectation without ending the test.
    engine::GameObject* container = nullptr;

    explicit Shot(const char* containerKey) {
        // The renderer and the screen size are set before the camera and the container are
        // created, so both come up with the 1280 by 720 target in place.
        engine::RenderSystem::Get().SetRenderer(renderer);
        engine::RenderSystem::Get().SetScreenSize(W, H);
        auto& cam = w.world.CreateGameObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>().backgroundColor = {0.42f, 0.48f, 0.55f, 1};
        auto tpl = engine::Addressables::ResolveTemplate(containerKey);
        EXPECT_TRUE(tpl);
        if (tpl) container = engine::Instantiate(*tpl, &w.Canvas().transform());
    }
    // Reads the last frame and writes it to <build>/screenshots/<name>.png.
    bool Capture(const std::string& name) {
        int width = 0, height = 0;
        // px is overwritten by each capture, so the checks after it see the newest picture. False
        // also covers a wrong size, and the tests assert the result before they read a pixel.
        if (!renderer->ReadPixels(px, width, height) || width != W || height != H) return false;
        const std::string dir = std::string(RRS_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(dir);
        return renderer->SavePNG(dir + "/" + name + ".png");
    }
    // (cx, cy) in canvas units from the screen centre, y up.
    Rgb At(float cx, float cy) const {
        // For (-480, 0) this gives x = 640 - 320 = 320 and y = 360. There is no range check: cx
        // must stay from -960 to just below 960 and cy from -540 to just below 540, or the index
        // leaves the row or the buffer.
        int x = static_cast<int>(W / 2 + cx * S), y = static_cast<int>(H / 2 + cy * S);
        // y counts upwards while the rows of px start at the top, hence the flip: y = 360 reads
        // row 359, and the byte offset is (359 * 1280 + 320) * 4 = 1839360.
        size_t i = (static_cast<size_t>(H - 1 - y) * W + x) * 4;
        return Rgb{px[i], px[i + 1], px[i + 2]};
    }
    // Counts matching samples, not pixels: the step is 2 canvas units, or 1.33 pixels, and the
    // upper bounds are left out. The title area of the dialog test, 800 by 72 units, gives 400 *
    // 36 = 14400 samples, of which more than 50 must be amber. Thresholds in the tests depend on
    // this step.
    int Count(float x0, float x1, float y0, float y1, bool (*match)(Rgb)) const {
        int n = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2)
                if (match(At(x, y))) ++n;
        return n;
    }
    int Sum(Rgb c) const { return c.r + c.g + c.b; }
};

// Loose bounds rather than one exact colour, so that the partly blended edge pixels of letters and
// thin lines can still count.
bool IsAmber(Rgb c) {
    return c.r > 200 && c.g > 150 && c.b < 90;
}
bool IsWhite(Rgb c) {
    return c.r > 220 && c.g > 220 && c.b > 220;
}

// The parameter is the locale code, which also becomes part of the screenshot's name, so the
// languages do not overwrite each other's picture.
class DialogShot : public ::testing::TestWithParam<const char*> {};

TEST_P(DialogShot, ShowsThePanelOverTheDimmedBackdrop) {
    Shot s("prefab_alert_container");
    // The locale is selected before Alert is called, because GetLocalizedString hands over
    // finished strings for the content and the buttons.
    ASSERT_TRUE(engine::Localization::Main().SelectLocale(GetParam()));
    auto& loc = engine::Localization::Main();
    // Written by the callback through a reference. No button is pressed here, so it must still be
    // empty at the end: showing the dialog alone gives no answer.
    std::optional<ui::CallbackStatus> answer;
    ui::AlertContainer::Alert(
        "prefab_dialog", "", loc.GetLocalizedString("Menu", "str_content_outgame"),
        [&](ui::CallbackStatus st) { answer = st; }, loc.GetLocalizedString("Menu", "str_dialog_ok"),
        loc.GetLocalizedString("Menu", "str_dialog_cancel"));
    s.w.Advance(0.6f);
    ASSERT_TRUE(s.Capture(std::string("dialog-") + GetParam()));

    const Rgb panel{0x2c, 0x31, 0x20};
    // A point near the bottom left corner, well outside the panel. Half of 369 in whole numbers is
    // 184, so the sky must have lost about half its brightness or more.
    EXPECT_LT(s.Sum(s.At(-900, -500)), SKY_SUM / 2) << "the overlay dims what is behind";
    EXPECT_TRUE(Near(s.At(-480, 0), panel)) << "panel fill";
    EXPECT_TRUE(Near(s.At(-340 + 130, -190), {0x5a, 0x2a, 0x22})) << "the negative button's fill";
    EXPECT_TRUE(Near(s.At(340 - 130, -190), {0x2f, 0x5a, 0x2a})) << "the positive button's fill";
    // The same height as the two button samples, halfway between them. Panel colour here means
    // that the unused third button is not drawn.
    EXPECT_TRUE(Near(s.At(0, -190), panel)) << "no neutral button for a positive and negative call";
    EXPECT_GT(s.Count(-400, 400, 192, 264, IsAmber), 50) << "the template's title in amber";
    EXPECT_GT(s.Count(-460, 460, -140, 180, IsWhite), 200) << "the content in white";
    EXPECT_FALSE(answer);
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogShot, ::testing::Values("en", "vi"));

TEST(ModalShot, ShowsThePanelTitleAndCloseButton) {
    // The stack is static and outlives the world of an earlier test in the same run, so entries
    // left there are dropped before the new container is made.
    ui::ModalContainer::stackModal.clear();
    Shot s("prefab_modal_container");
    auto open = ui::ModalContainer::Show("prefab_modal", "Collection");
    s.w.Advance(0.8f);
    // Show returns before the modal is ready and its result completes while frames run, so this is
    // asserted after the time has been advanced.
    ASSERT_TRUE(open.IsCompleted());
    ASSERT_TRUE(s.Capture("modal"));
    EXPECT_TRUE(Near(s.At(-400, -100), {0x2c, 0x31, 0x20})) << "panel fill";
    // Works out to (496, 256) in canvas units, which is pixel (970, 530) counted from the bottom
    // left.
    EXPECT_TRUE(Near(s.At(600 - 64 - 40, 360 - 64 - 40), {0x5a, 0x2a, 0x22}))
        << "the close button, top right";
    EXPECT_GT(s.Count(-300, 300, 240, 320, IsAmber), 50) << "the title in amber";
    EXPECT_LT(s.Sum(s.At(-900, -500)), SKY_SUM / 2) << "the overlay dims what is behind";
}

TEST(ToastShot, ShowsAToastAndATooltip) {
    // A static reference, emptied for the same reason as the modal stack: a toast of an earlier
    // world must not count as the current one.
    ui::MonoToast::_currentToast.Reset();
    Shot s("prefab_toast_container");
    auto& targetGo = s.w.world.CreateGameObject("Target", &s.w.Canvas().transform());
    auto& target = targetGo.AddComponent<engine::ui::RectTransform>();
    target.SetSizeDelta({300, 112});
    // 300 units wide around x = -400, the target ends on the right at -250. The tooltip samples
    // below start from that edge as -400 + 150.
    target.SetAnchoredPosition({-400, 100});
    targetGo.AddComponent<engine::ui::Image>().color = {0.25f, 0.29f, 0.16f, 1};

    auto toast = ui::MonoToast::ShowToast(
        "prefab_toast", engine::Localization::Main().GetLocalizedString("Menu", "str_buy_success"), 5,
        engine::Ref<engine::Transform>(&s.container->transform()));
    auto tip = ui::TooltipContainer::Show("prefab_tooltip", "SAM-2: 4 missiles",
                                          engine::Ref<engine::ui::RectTransform>(&target),
                                          ui::TooltipPosition::RIGHT);
    s.w.Advance(0.6f);
    ASSERT_TRUE(s.Capture("toast-tooltip"));
    EXPECT_TRUE(Near(s.At(-420, -340), {0x1f, 0x24, 0x16})) << "the toast's strip 340 below the middle";
    EXPECT_GT(s.Count(-300, 300, -370, -310, IsWhite), 50) << "the toast's text";
    EXPECT_TRUE(Near(s.At(-400 + 150 + 40, 100), {0x2c, 0x31, 0x20}))
        << "the tooltip's card right of its target";
    int amber = 0; // along a vertical line through the card, crossing its top and bottom edges
    // Half a unit is a third of a pixel, so each pixel row is sampled about three times and a thin
    // edge cannot fall between two samples.
    for (float y = 10; y < 190; y += 0.5f)
        if (IsAmber(s.At(-400 + 150 + 210, y))) ++amber;
    EXPECT_GE(amber, 2) << "the tooltip's amber edge";
    // Together with the next line this holds the brightness between 358 and 380, around the sky's
    // 369. One bound alone would let a darker or a brighter layer pass.
    EXPECT_LT(s.Sum(s.At(-900, 450)), SKY_SUM + 12) << "no overlay for toasts";
    EXPECT_GT(s.Sum(s.At(-900, 450)), SKY_SUM - 12);
}

TEST(PurchaseShot, ShowsItemStepperCostAndConfirm) {
    Shot s("prefab_purchase_modal_container");
    ui::PurchaseModalContainer::Show(
        "prefab_purchase_modal", "aaa-shells", "57 mm shells", engine::Sprites::Load("sprites/ui/star"), 20,
        150, "points", "Shells for the 57 mm anti-aircraft gun.",
        engine::Sprites::Load("sprites/projectiles/shell"), [](int, std::string) {}, "", 5);
    s.w.Advance(0.6f);
    // The path starts at the instance's name below the container, so renaming any object on it in
    // the template ends the test at the next assertion.
    auto* plus = s.container->transform().Find("PurchaseModal/Panel/Fill/Stepper/Plus");
    ASSERT_TRUE(plus);
    plus->gameObject().GetComponent<engine::ui::Button>()->Press();
    // The picture must come from frames drawn after the press. With 20 items and a cost of 150 a
    // pack, one press makes two packs, 40 items for 300 points; the checks below look at colours,
    // not at the digits.
    s.w.Frames(2);
    ASSERT_TRUE(s.Capture("purchase"));
    EXPECT_TRUE(Near(s.At(-480, -300), {0x2c, 0x31, 0x20})) << "panel fill";
    EXPECT_TRUE(Near(s.At(-160, -400 + 70), {0x2f, 0x5a, 0x2a})) << "the confirm button, bottom middle";
    EXPECT_TRUE(Near(s.At(550 - 64 - 40, 400 - 64 - 40), {0x5a, 0x2a, 0x22}))
        << "the close button, top right";
    EXPECT_GT(s.Count(-300, 300, 290, 350, IsAmber), 50) << "the title in amber";
    EXPECT_GT(s.Count(40, 300, -240, -160, IsAmber), 50) << "the cost in amber";
    // A small area, so the threshold is lower: 90 * 40 = 3600 samples, with more than 30 of them
    // white.
    EXPECT_GT(s.Count(-240, -60, -130, -50, IsWhite), 30) << "the pack count in white";
    EXPECT_LT(s.Sum(s.At(-900, -500)), SKY_SUM / 2) << "the overlay dims what is behind";
}

} // namespace

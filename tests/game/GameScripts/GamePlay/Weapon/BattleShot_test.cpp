// The battle strip drawn by the headless backend at 1280 x 720 (the four ground weapons on their
// ground, the first gun selected with its sticks shown) matches the committed reference within a
// per-pixel tolerance. Set RRS_UPDATE_GOLDEN=1 to rewrite the reference after an intended change
// (and look at it before committing).
#include "WeaponBattle.h"

#include "../../../../GoldenImage.h"

#include "GameScripts/GamePlay/Console/BtnGotoWeapon.h"

#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"

#include <array>

#include <cstdlib>

using namespace weapontest;

namespace {

const std::string GOLDEN = std::string(RRS_TEST_DIR) + "/golden/battle.png";
constexpr int W = 1280, H = 720;

TEST(BattleShot, MatchesTheReference) {
    Battle b;
    auto renderer = engine::RenderBackend::CreateHeadless(W, H);
    ASSERT_TRUE(renderer);
    engine::RenderSystem::Get().SetRenderer(renderer);
    engine::RenderSystem::Get().SetScreenSize(W, H);
    StoreAll(10);
    b.Load();
    b.Frames(2);
    b.Child("BattleConsole", "Panel1/Content/Select0").GetComponent<BtnGotoWeapon>()->OnPressThis();
    b.Frames(10);
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    ASSERT_EQ(w, W);
    ASSERT_EQ(h, H);
    const std::string actualPath = std::string(RRS_BINARY_DIR) + "/battle_actual.png";
    renderer->SavePNG(actualPath);

    // Every weapon stands where the picture should show olive paint above the ground: the camera
    // sees 2 x 16 units high (22.5 px a unit) centred on (0, 11).
    auto at = [&](float wx, float wy) {
        const int x = static_cast<int>(W / 2 + wx * 22.5f), y = static_cast<int>(H / 2 + (wy - 11) * 22.5f);
        if (x < 0 || x >= W || y < 0 || y >= H) throw std::runtime_error("point off the picture");
        const size_t i = (static_cast<size_t>(H - 1 - y) * W + x) * 4;
        return std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    auto olive = [](std::array<int, 3> c) { return c[1] > c[2] + 15 && c[0] < 150 && c[1] < 150; };
    EXPECT_TRUE(olive(at(-22, 1.8f))) << "standard gun body";
    EXPECT_TRUE(olive(at(-9, 1.6f))) << "100 mm gun body";
    EXPECT_TRUE(olive(at(3, 0.5f))) << "machine gun tripod";
    EXPECT_TRUE(olive(at(14, 1.8f))) << "launcher base";
    EXPECT_FALSE(olive(at(0, 20))) << "sky above the strip";

    goldentest::ExpectMatchesGolden(pixels, W, H, actualPath, GOLDEN, {.maxDiffering = W * H / 500});
}

} // namespace

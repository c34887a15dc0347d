/*
 * Checks two ways to get a sprite without naming a file: by key through the asynchronous store,
 * and from encoded bytes in memory. The keyed load is polled while the world is stepped, and its
 * result is read after the status has been asserted.
 */
#include "engine/assets/Addressables.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/File.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace engine;

namespace {

// A file that can't be opened gives an empty string, which then shows up as a failed sprite in the
// caller's assertions.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SpriteAsset, TheKeyedStoreLoadsSpritesWithCatalogueMetadata) {
    World world;
    auto op = Addressables::LoadAssetAsync<Sprite>("sprites/weapons/sam2");
    // The limit of 20 steps turns a load that doesn't finish into a failed status check instead of
    // a hang.
    for (int i = 0; i < 20 && !op.IsDone(); ++i) {
        io::FlushPendingWrites();
        world.Step(1.0f / 60.0f);
    }
    ASSERT_EQ(op.Status(), AssetStatus::Succeeded) << op.Error();
    auto sprite = op.Result();
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->IsVector());
    EXPECT_EQ(sprite->size(), Vector2(12, 7)); // 120 x 70 px at 10 px per unit
    EXPECT_EQ(sprite->pivot(), Vector2(0.5f, 0.1f));
}

TEST(SpriteAsset, EncodedBytesOfEitherKind) {
    const std::string dir = std::string(RRS_TEST_DIR) + "/data/";
    std::string png = ReadAll(dir + "crate.png"), svg = ReadAll(dir + "disc.svg");
    auto a = Sprite::FromEncoded(reinterpret_cast<const uint8_t*>(png.data()), png.size(), {}, "crate");
    auto b = Sprite::FromEncoded(reinterpret_cast<const uint8_t*>(svg.data()), svg.size(), {}, "disc");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(a->IsVector());
    EXPECT_EQ(a->width(), 32);
    EXPECT_TRUE(b->IsVector());
    EXPECT_EQ(b->width(), 40);
    LogCapture cap;
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    // Bytes that are neither kind give a null sprite and one logged error; a null pointer with
    // size 0 gives null as well.
    EXPECT_FALSE(Sprite::FromEncoded(junk, sizeof junk, {}, "junk"));
    EXPECT_FALSE(Sprite::FromEncoded(nullptr, 0, {}, "nothing"));
    EXPECT_EQ(cap.Count(LogType::Error, "junk"), 1);
}

} // namespace

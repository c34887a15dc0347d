// The pointer's look as set and read back: a sprite with its hot spot, the arrow, and hot spots
// outside the image moved onto it.
#include "engine/render/Cursor.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Cursor;
using engine::CursorMode;

engine::SpriteHandle Pointer() {
    // The root's width and height give a 32 x 24 image, so its last pixel is (31, 23). The
    // hot-spot cases below depend on that size.
    return engine::Sprite::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='32' height='24'>"
                                   "<rect width='32' height='24' fill='#fff'/></svg>",
                                   {}, "pointer");
}

TEST(Cursor, KeepsTheSpriteHotSpotAndModeUntilTheArrowComesBack) {
    engine::SpriteHandle sprite = Pointer();
    ASSERT_TRUE(sprite && sprite->texture());
    ASSERT_EQ(sprite->texture()->width(), 32);
    // The cursor is static state that other tests may have changed, so the version is compared
    // with this starting value and not with a fixed number.
    const auto before = Cursor::Current().version;
    Cursor::SetCursor(sprite, {4, 6}, CursorMode::ForceSoftware);
    EXPECT_EQ(Cursor::Current().sprite, sprite);
    EXPECT_EQ(Cursor::Current().hotSpot.x, 4);
    EXPECT_EQ(Cursor::Current().hotSpot.y, 6);
    EXPECT_EQ(Cursor::Current().mode, CursorMode::ForceSoftware);
    EXPECT_EQ(Cursor::Current().version, before + 1);

    // An empty sprite brings the arrow back. The hot spot asked for with it is dropped, yet the
    // call still raises the version.
    Cursor::SetCursor({}, {9, 9}, CursorMode::Auto);
    EXPECT_FALSE(Cursor::Current().sprite);
    EXPECT_EQ(Cursor::Current().hotSpot.x, 0) << "the arrow has its own tip";
    EXPECT_EQ(Cursor::Current().version, before + 2);
}

TEST(Cursor, AHotSpotOutsideTheImageMovesToItsNearestPixel) {
    struct Case {
        engine::Vector2 asked, kept;
        bool warns;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each axis is limited on its own: 40 becomes 31 while the 5 beside it stays, and a NaN
    // becomes 0 while its 7 stays. A warning is due just when something moved.
    const Case cases[] = {{{0, 0}, {0, 0}, false},  {{31, 23}, {31, 23}, false}, {{40, 5}, {31, 5}, true},
                          {{-3, -1}, {0, 0}, true}, {{5, 24}, {5, 23}, true},    {{nan, 7}, {0, 7}, true}};
    for (const Case& c : cases) {
        // A new capture per case keeps an earlier case's warning out of this count.
        engine::LogCapture log;
        Cursor::SetCursor(Pointer(), c.asked, CursorMode::Auto);
        EXPECT_EQ(Cursor::Current().hotSpot.x, c.kept.x);
        EXPECT_EQ(Cursor::Current().hotSpot.y, c.kept.y);
        EXPECT_EQ(log.Count(engine::LogType::Warning) > 0, c.warns);
    }
    Cursor::SetCursor({}, {}, CursorMode::Auto);
}

} // namespace

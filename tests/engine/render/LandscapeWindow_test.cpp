/*
 * Checks that LandscapeWindowSize keeps square and wider sizes, cuts taller ones to width * 9 / 16
 * (720 gives 405), and never returns a side below 1 for these inputs.
 */
#include "engine/render/RenderBackend.h"

#include <gtest/gtest.h>

using engine::RenderBackend;

TEST(LandscapeWindow, TallWindowsGoBackToSixteenByNine) {
    struct Case {
        int w, h;
        RenderBackend::WindowSize expected;
    };
    const Case cases[] = {
        {1280, 720, {1280, 720}}, {1920, 1080, {1920, 1080}}, {800, 800, {800, 800}}, {720, 1280, {720, 405}},
        {400, 900, {400, 225}},   {1, 500, {1, 1}},           {0, 0, {1, 1}},         {-5, 40, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderBackend::LandscapeWindowSize(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

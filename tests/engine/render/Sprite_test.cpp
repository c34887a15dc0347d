/*
 * Loads sprites from files, SVG text, textures and catalogue keys, and checks their sizes, their
 * cached rasters and how a SpriteRenderer uses them. A sprite's size in units is its pixel size
 * divided by pixelsPerUnit, and the tests for drawing and bounds build on that. Vector sprites are
 * rastered again for the height at which they are drawn, while pixel images keep one texture.
 * Loads that fail give an empty handle and a logged error, so those tests hold a LogCapture from
 * before the load.
 */
#include "RenderFixture.h"

#include "engine/core/Log.h"
#include "engine/render/SortingLayers.h"

#include <cstring>

using namespace engine;
using namespace rendertest;

namespace {

const std::string DATA = std::string(RRS_TEST_DIR) + "/data/";

TEST(Sprite, SvgAndPngLoadWithTheirSizes) {
    // The drawing is 64 x 32 px, so 32 px per unit make it 2 x 1 units.
    auto svg = Sprite::FromFile(DATA + "arrow.svg", {.pixelsPerUnit = 32});
    ASSERT_TRUE(svg);
    EXPECT_TRUE(svg->IsVector());
    EXPECT_EQ(svg->width(), 64);
    EXPECT_EQ(svg->height(), 32);
    EXPECT_EQ(svg->size(), Vector2(2, 1));
    auto png = Sprite::FromFile(DATA + "crate.png", {.pixelsPerUnit = 16, .pivot = {0, 0}});
    ASSERT_TRUE(png);
    EXPECT_FALSE(png->IsVector());
    EXPECT_EQ(png->size(), Vector2(2, 2));
    // A pixel image has nothing to raster again, so a request for any height returns its one
    // texture.
    EXPECT_EQ(png->TextureForHeight(500), png->texture());
}

TEST(Sprite, SvgRastersAtTheDrawnSizeAndCachesPerSize) {
    auto svg = Sprite::FromFile(DATA + "arrow.svg");
    ASSERT_TRUE(svg);
    auto small = svg->TextureForHeight(20);
    auto big = svg->TextureForHeight(300);
    // Heights are rounded up to a step, so that a raster is not stretched when drawn. The step may
    // add less than 13 percent: for 300 the result stays below 339.
    EXPECT_EQ(small->height(), Sprite::QuantiseHeight(20));
    EXPECT_GE(small->height(), 20);
    EXPECT_EQ(big->height(), Sprite::QuantiseHeight(300));
    EXPECT_GE(big->height(), 300);
    EXPECT_LT(big->height(), 300 * 1.13);
    EXPECT_EQ(big->width(), big->height() * 2);
    EXPECT_EQ(svg->TextureForHeight(299), big) << "nearby sizes share a raster";
    EXPECT_EQ(svg->CachedSizeCount(), 2);
    // Asks for 50, 100, 200, 400, 800 and 1600. With the two sizes already held that would make
    // eight, so older rasters have to be dropped to stay within six.
    for (int h = 50; h < 2000; h *= 2)
        svg->TextureForHeight(static_cast<float>(h));
    EXPECT_LE(svg->CachedSizeCount(), 6) << "the cache is bounded";
    // Heights are held between 8 and 2048, so a huge or negative one still gives a usable size.
    EXPECT_EQ(Sprite::QuantiseHeight(1e9f), 2048);
    EXPECT_EQ(Sprite::QuantiseHeight(-3), 8);
}

TEST(Sprite, MissingAndBrokenFilesLogAndGiveNothing) {
    LogCapture cap;
    EXPECT_FALSE(Sprite::FromFile(DATA + "nope.svg"));
    EXPECT_FALSE(Sprite::FromSvg("<svg this is not", {}, "broken"));
    // The root has neither width and height nor a viewBox. The next document has just a viewBox,
    // and that is enough.
    EXPECT_FALSE(
        Sprite::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' stroke-width='3'></svg>", {}, "sizeless"));
    EXPECT_TRUE(Sprite::FromSvg(
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 8 4'><rect width='8' height='4'/></svg>"));
    EXPECT_FALSE(Sprites::Load("sprites/does/not/exist"));
    // The second try must remember the failure: it returns nothing again but adds no second
    // message, so a missing sprite asked for repeatedly does not flood the log.
    EXPECT_FALSE(Sprites::Load("sprites/does/not/exist"));
    EXPECT_EQ(cap.Count(LogType::Error, "sprites/does/not/exist"), 1) << "one message per key";
    EXPECT_GE(cap.Count(LogType::Error, "nope.svg"), 1);
}

TEST(Sprite, LoadByKeyUsesTheCatalogueMetadata) {
    auto b52 = Sprites::Load("sprites/aircraft/b52");
    ASSERT_TRUE(b52);
    EXPECT_EQ(b52->key(), "sprites/aircraft/b52");
    EXPECT_TRUE(b52->IsVector());
    // The catalogue gives about 48 units of length for the bomber.
    EXPECT_NEAR(b52->size().x, 48, 2);
    EXPECT_EQ(Sprites::Load("sprites/aircraft/b52"), b52) << "cached";
    // A file loaded by path gets no catalogue metadata, so it keeps the default of 100 px per
    // unit.
    auto file = Sprites::Load(DATA + "disc.svg");
    ASSERT_TRUE(file) << "an absolute path loads that file";
    EXPECT_EQ(file->pixelsPerUnit(), 100);
}

TEST(SpriteRenderer, SceneDataSetsSpriteLayerAndFlips) {
    SortingLayers::SetNames({"Background", "Default", "Effects"});
    World world;
    LogCapture cap;
    // The raw string is split to put the data path into the JSON. A's colour ends in 80, which is
    // 128 of 255 for alpha. B names its layer by index, and C names one that is not in the list.
    Json doc = Json::parse(std::string(R"({"objects":[
        {"name":"A","components":[{"type":"SpriteRenderer","sprite":")") +
                           DATA + R"(crate.png",
          "color":"#ff000080","flipX":true,"sortingLayer":"Effects","sortingOrder":-2}]},
        {"name":"B","components":[{"type":"SpriteRenderer","sortingLayer":0}]},
        {"name":"C","components":[{"type":"SpriteRenderer","sortingLayer":"Nowhere"}]}]})");
    world.LoadSceneFromJson(doc, "sprites");
    auto* a = world.Find("A")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(a && a->sprite);
    EXPECT_EQ(a->sprite->width(), 32);
    EXPECT_NEAR(a->color.a, 128 / 255.0f, 1e-3f);
    EXPECT_TRUE(a->flipX);
    EXPECT_EQ(a->sortingLayer.name, "Effects");
    EXPECT_EQ(a->sortingLayer.Order(), 2);
    EXPECT_EQ(a->sortingOrder, -2);
    EXPECT_EQ(world.Find("B")->GetComponent<SpriteRenderer>()->sortingLayer.name, "Background");
    // An unknown layer name logs one error and leaves the renderer on Default, so the scene still
    // loads.
    EXPECT_EQ(world.Find("C")->GetComponent<SpriteRenderer>()->sortingLayer.name, "Default");
    EXPECT_EQ(cap.Count(LogType::Error, "Nowhere"), 1);
}

// A 4x4-unit square filled with a red-to-blue gradient, drawn at the middle of the view (80, 45),
// reaching 16 px each way.
TEST_F(RenderFixture, SvgGradientFractionsInBoundingBoxUnitsSpanTheShape) {
    struct Case {
        const char* gradient;
        Rgba first, last; // at the gradient's start and end
    };
    const Rgba RED{255, 0, 0, 255}, BLUE{0, 0, 255, 255};
    // The first four lines describe gradients along the same vertical span, the second one upside
    // down. Its double quotes, spaces around "=" and ".0" must be read like the plain forms. In
    // user space 4 and 36 are the rect's own top and bottom edges, so that case gives the same
    // picture as the first.
    const Case cases[] = {
        {"<linearGradient id='g' x1='0' y1='0' x2='0' y2='1'>", RED, BLUE},
        {"<linearGradient id=\"g\" gradientUnits=\"objectBoundingBox\" x1 = \".0\" y1=\"1\" x2=\"0\" "
         "y2=\"0\">",
         BLUE, RED},
        {"<linearGradient id='g' x1='0%' y1='0%' x2='0%' y2='100%'>", RED, BLUE},
        {"<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='0' y1='4' x2='0' y2='36'>", RED, BLUE},
        {"<radialGradient id='g' cx='0.5' cy='0.5' r='0.5'>", RED, BLUE},
    };
    AddCamera();
    auto& square = AddSprite("Square", {0, 0, 0}, {1, 1, 1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gradient);
        // Cuts the element's name out of the text, from after "<" to the first space, for use in
        // the closing tag. Each case must therefore have a space after the name.
        const std::string kind(c.gradient + 1, std::strchr(c.gradient, ' '));
        square.sprite =
            Sprite::FromSvg("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><defs>" +
                                std::string(c.gradient) +
                                "<stop offset='0' stop-color='#ff0000'/>"
                                "<stop offset='1' stop-color='#0000ff'/></" +
                                kind +
                                "></defs><rect x='4' y='4' width='32' height='32' "
                                "fill='url(#g)'/></svg>",
                            {.pixelsPerUnit = 10});
        // The 40 px image at 10 per unit is 4 units, drawn 40 px wide; the filled rect takes 32 of
        // them.
        ASSERT_TRUE(square.sprite);
        const Frame f = Draw();
        const bool radial = kind == "radialGradient";
        // SVG counts y downwards and the frame upwards, so the gradient's start is at 45 + 14. The
        // probes sit 1 or 2 px inside the edge, up to a sixteenth of the way along the gradient,
        // and the tolerance of 60 allows for that.
        const Rgba start = radial ? f.At(80, 45) : f.At(80, 45 + 14);
        const Rgba end = radial ? f.At(80 + 15, 45) : f.At(80, 45 - 14);
        EXPECT_TRUE(Near(start, c.first, 60)) << start;
        EXPECT_TRUE(Near(end, c.last, 60)) << end;
    }
}

TEST(SpriteRenderer, BoundsFollowPivotRotationAndScale) {
    World world;
    auto& go = world.CreateGameObject("S");
    auto& sr = go.AddComponent<SpriteRenderer>();
    // Without a sprite there is no area, and the bounds say so through this flag.
    EXPECT_FALSE(sr.bounds().valid);
    std::vector<uint8_t> px(20 * 10 * 4, 255);
    // 20 x 10 px at 10 per unit is 2 x 1 units. With the pivot in the lower-left corner the box
    // runs from the position, (5, 5), to (7, 6).
    sr.sprite =
        Sprite::FromTexture(Texture::FromPixels(20, 10, px.data()), {.pixelsPerUnit = 10, .pivot = {0, 0}});
    go.transform().SetPosition({5, 5, 0});
    Bounds2D b = sr.bounds();
    EXPECT_EQ(b.min, Vector2(5, 5));
    EXPECT_EQ(b.max, Vector2(7, 6));
    // The scaled sprite is 4 x 2 and turns counterclockwise about its pivot, which stays at (5,
    // 5). Its length now points up, y from 5 to 9, and its height points left, x from 5 down to 3.
    go.transform().SetRotation(90);
    go.transform().SetLocalScale({2, 2, 1});
    b = sr.bounds();
    EXPECT_NEAR(b.min.x, 3, 1e-4f);
    EXPECT_NEAR(b.max.x, 5, 1e-4f);
    EXPECT_NEAR(b.min.y, 5, 1e-4f);
    EXPECT_NEAR(b.max.y, 9, 1e-4f);
}

} // namespace

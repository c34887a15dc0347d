// The rasteriser's feature list: what the check reports, and that what it reports is what the
// rasteriser really gets wrong.
#include "engine/render/SvgFeatures.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

using engine::svg::CheckFeatures;

namespace {

// A 20x20 document around `body`.
std::string Doc(const std::string& body) {
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='20' "
           "height='20' viewBox='0 0 20 20'>" +
           body + "</svg>";
}

std::string Report(const std::string& document) {
    // Joins the descriptions in the order the check gives them, each ended by a line break. An
    // empty result means that nothing was reported.
    std::string out;
    for (const auto& p : CheckFeatures(document))
        out += engine::svg::Describe(p) + "\n";
    return out;
}

// Both stops are red, so a gradient that works fills its shape evenly and can be probed anywhere.
const std::string RED_STOPS =
    "<stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#ff0000'/>";

} // namespace

TEST(SvgFeatures, ReportsEachUseOfWhatIsNotDrawn) {
    struct Case {
        const char* name;
        std::string document;
        // The complete expected text, so wording, order and line numbers all count. Empty means
        // the document must pass.
        std::string report;
    };
    const Case cases[] = {
        {"what the shipped sprites use",
         "<?xml version='1.0'?>\n<!-- a plain comment -->\n" +
             Doc("<defs><linearGradient id='a' x1='0' y1='0' x2='0' y2='1'>" + RED_STOPS +
                 "</linearGradient><radialGradient id='b' xlink:href='#a' cx='0.5' cy='0.5' r='0.5' "
                 "gradientUnits='objectBoundingBox' gradientTransform='rotate(20) scale(1 2)'/></defs>"
                 "<g transform='translate(1,2) skewX(3)' fill='rgb(10%, 20%, 30%)'><path d='M0 0L5 5z' "
                 "fill='url(#a)' fill-rule='evenodd'/><rect width='4' height='4' rx='1' stroke='#abc' "
                 "stroke-linecap='round' stroke-dasharray='1 2' style='fill: url(#b); opacity:0.5'/>"
                 "<circle r='2' display='none'/><ellipse rx='1' ry='2'/><line x2='3'/><polygon points='0,0 "
                 "1,1 "
                 "0,1'/><polyline points='0 0 2 2'/></g><title>t</title>"),
         ""},
        {"clipping",
         Doc("<clipPath id='c'><rect width='5' height='5'/></clipPath><rect clip-path='url(#c)'/>"),
         "line 1: <clipPath>: clipping is not drawn: cut the shapes themselves\n"
         "line 1: <rect clip-path>: clipping is not drawn: cut the shapes themselves\n"},
        {"text, its spans not again", Doc("\n<text x='1'>a<tspan>b</tspan></text>\n<mask/>"),
         "line 2: <text>: text is not drawn: draw the letters as paths\nline 3: <mask>: masks are not "
         "drawn\n"},
        {"reuse and links",
         Doc("<use xlink:href='#r'/><image href='x.png'/><pattern id='p'/><linearGradient id='g' "
             "href='#p'/>"),
         "line 1: <use>: <use> is not drawn: repeat the shapes\n"
         "line 1: <image>: embedded or linked images are not drawn\n"
         "line 1: <pattern>: patterns are not drawn\n"
         "line 1: <linearGradient href>: only xlink:href is read\n"},
        {"colours",
         Doc("<rect fill='orange'/><rect stroke='#ff000080'/><rect fill='rgba(1,2,3,0.5)'/>"
             "<stop stop-color='url(#a)'/>"),
         "line 1: <rect fill>: only #rgb, #rrggbb and rgb() colours are drawn as given (a name may draw "
         "grey)\n"
         "line 1: <rect stroke>: the colour's alpha is not drawn: give an opacity property\n"
         "line 1: <rect fill>: only #rgb, #rrggbb and rgb() colours are drawn as given (a name may draw "
         "grey)\n"
         "line 1: <stop stop-color>: not a colour\n"},
        {"gradients",
         Doc("<rect fill='url(#later)'/><linearGradient id='later' spreadMethod='reflect' "
             "xlink:href='#none'/><radialGradient id='f' fx='0.2'/><rect fill='url(other.svg#f)'/>"),
         "line 1: <rect fill>: url(#id) must name a gradient defined before it\n"
         "line 1: <linearGradient spreadMethod>: only pad are drawn\n"
         "line 1: <linearGradient xlink:href>: must name a gradient defined before it\n"
         "line 1: <radialGradient fx>: the focal point is not drawn: the gradient stays centred\n"
         "line 1: <rect fill>: only url(#id) of a gradient in the same file is drawn\n"},
        {"groups, styles and attributes",
         Doc("<g opacity='0.5'/><rect class='a' visibility='hidden' style='fill:#fff;filter:url(#f); "
             "font-family:x' transform='perspective(3)'/><style>rect{}</style><svg/>"),
         "line 1: <g opacity>: a group's opacity is not drawn as one layer (and a shape's own replaces it): "
         "give "
         "it to the shapes\n"
         "line 1: <rect class>: style sheets are not read: give the properties on the element\n"
         "line 1: <rect visibility>: not read: use display=\"none\"\n"
         "line 1: <rect filter>: in style: filters are not drawn\n"
         "line 1: <rect font-family>: in style: not read by the rasteriser\n"
         "line 1: <rect transform>: the transform perspective() is not drawn\n"
         "line 1: <style>: style sheets are not read: give the properties on the elements\n"
         "line 1: <svg>: a nested <svg> is not drawn in a viewport of its own\n"},
        {"markup the rasteriser misreads",
         "<!DOCTYPE svg [<!ENTITY c '#fff'>]>\n<svg xmlns='http://www.w3.org/2000/svg' width='2' "
         "height='2'>\n<!-- <rect/> -->\n<rect fill='&c;' x='1' data-x='a>b'/></svg>",
         "line 1: <!DOCTYPE>: a DOCTYPE's declarations (entities) are not read\n"
         "line 3: <!-->: a comment holding '<' or '>' is read as markup\n"
         "line 4: <rect>: a '>' inside a value ends the tag early\n"
         "line 4: <rect fill>: character references are not decoded\n"
         "line 4: <rect data-x>: not read by the rasteriser\n"},
        {"no size", "<svg xmlns='http://www.w3.org/2000/svg' width='3'/>",
         "line 1: <svg>: the root needs a width and a height, or a viewBox\n"},
        {"not an svg", "<html/>", "line 1: <html>: the document's root must be <svg>\n"},
        {"nothing", "plain text", "line 1: <svg>: no <svg> element\n"},
    };
    for (const Case& c : cases) {
        // All cases share one assertion, so the trace tells which of them failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Report(c.document), c.report);
    }
}

// Rasterised: a document whose pixel the check says is drawn as written comes out as written, and
// one it reports comes out otherwise. A rasteriser that learns a feature fails here: move it to
// the list then.
TEST(SvgFeatures, WhatTheCheckReportsIsWhatTheRasteriserGetsWrong) {
    using Rgba = std::array<int, 4>;
    struct Case {
        const char* name;
        std::string body;
        int x;         // probed on the middle row
        Rgba expected; // what the document means there
    };
    // NONE is fully transparent: nothing is drawn at that pixel.
    const Rgba RED{255, 0, 0, 255}, NONE{0, 0, 0, 0};
    // This completes a start tag that the case has opened. The ramp ends at x = 10, so what lies
    // beyond shows the spread method: reflected, x = 15 is halfway back to black, about 128, while
    // padding would leave it white.
    const std::string greyRamp = "x1='0' x2='10' gradientUnits='userSpaceOnUse'><stop offset='0' "
                                 "stop-color='#000000'/><stop offset='1' stop-color='#ffffff'/>";
    // The first six cases are drawn as written, and the others hold something the check reports.
    // Expected values give the document's meaning, not what is drawn. The clip path leaves x from
    // 0 to 5, so 15 should be empty. Under a group opacity of 0.5 two stacked red shapes form one
    // layer with alpha 128; halving each shape separately would give 0.75, about 191.
    const Case cases[] = {
        {"a hex colour", "<rect width='20' height='20' fill='#ff0000'/>", 10, RED},
        {"rgb() in percent", "<rect width='20' height='20' fill='rgb(100%,0%,0%)'/>", 10, RED},
        {"a style declaration", "<rect width='20' height='20' style='fill:#ff0000'/>", 10, RED},
        {"an even-odd hole", "<path d='M0 0H20V20H0Z M5 5H15V15H5Z' fill='#ff0000' fill-rule='evenodd'/>", 10,
         NONE},
        {"display none", "<rect width='20' height='20' fill='#ff0000' display='none'/>", 10, NONE},
        {"a gradient defined first",
         "<defs><linearGradient id='a'>" + RED_STOPS +
             "</linearGradient><linearGradient id='b' xlink:href='#a'/></defs><rect width='20' height='20' "
             "fill='url(#b)'/>",
         10, RED},
        {"a clip path",
         "<clipPath id='c'><rect width='5' height='20'/></clipPath><rect width='20' height='20' "
         "fill='#ff0000' clip-path='url(#c)'/>",
         15, NONE},
        {"a gradient defined after its use",
         "<rect width='20' height='20' fill='url(#a)'/><defs><linearGradient id='a'>" + RED_STOPS +
             "</linearGradient></defs>",
         10, RED},
        {"a colour name", "<rect width='20' height='20' fill='orange'/>", 10, {255, 165, 0, 255}},
        {"a colour with alpha", "<rect width='20' height='20' fill='#ff000080'/>", 10, {255, 0, 0, 128}},
        {"a group's opacity",
         "<g opacity='0.5'><rect width='20' height='20' fill='#ff0000'/><rect width='20' height='20' "
         "fill='#ff0000'/></g>",
         10,
         {255, 0, 0, 128}},
        {"a reflected gradient",
         "<defs><linearGradient id='l' spreadMethod='reflect' " + greyRamp +
             "</linearGradient></defs><rect width='20' height='20' fill='url(#l)'/>",
         15,
         {128, 128, 128, 255}},
        {"a shape reused",
         "<defs><rect id='r' width='20' height='20' fill='#ff0000'/></defs><use xlink:href='#r'/>", 10, RED},
    };
    // Holds the warnings that the reported sprites log as they load.
    engine::LogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string document = Doc(c.body);
        auto sprite = engine::Sprite::FromSvg(document, {}, c.name);
        ASSERT_TRUE(sprite && sprite->texture());
        // This is a reference into the texture, so the sprite has to stay alive while it is read.
        const auto& px = sprite->texture()->Pixels();
        // Four bytes per pixel, 20 pixels per row, row 10: for x = 15 the index is (200 + 15) * 4
        // = 860. It holds as long as the texture is rastered at the document's own 20 x 20.
        const size_t at = (static_cast<size_t>(10) * 20 + static_cast<size_t>(c.x)) * 4;
        // All four channels have to be within 12 of the expected value, which allows for rounding
        // in the raster. One channel further off makes the pixel count as drawn otherwise.
        bool asWritten = true;
        for (size_t i = 0; i < 4; ++i)
            asWritten = asWritten && std::abs(px[at + i] - c.expected[i]) <= 12;
        // Compares two truths, so it fails both ways: when something drawn wrongly goes
        // unreported, and when something drawn as written is reported. For "orange" the report is
        // not empty, so the pixel has to differ from (255, 165, 0).
        EXPECT_EQ(CheckFeatures(document).empty(), asWritten)
            << "drawn " << int(px[at]) << "," << int(px[at + 1]) << "," << int(px[at + 2]) << ","
            << int(px[at + 3]) << "; reported: " << Report(document);
    }
}

TEST(SvgFeatures, ASpriteUsingWhatIsNotDrawnSaysSoOnceWhenItLoads) {
    // Must be in place before the load, because that is when the warning is logged.
    engine::LogCapture cap;
    // The rect has two problems, clip-path and mask. They share one warning, which quotes the
    // first and counts the rest as "(and 1 more)", after the name passed here.
    auto sprite = engine::Sprite::FromSvg(
        Doc("<rect width='20' height='20' fill='#ff0000' clip-path='url(#c)' mask='url(#m)'/>"), {},
        "sprites/x");
    ASSERT_TRUE(sprite);
    // Asks for a raster at another height. The count below must still be 1, so the warning belongs
    // to loading and is not repeated for each size.
    sprite->TextureForHeight(100);
    EXPECT_EQ(cap.Count(engine::LogType::Warning), 1);
    EXPECT_EQ(
        cap.Count(engine::LogType::Warning,
                  "sprites/x: line 1: <rect clip-path>: clipping is not drawn: cut the shapes themselves "
                  "(and 1 more); drawn without it"),
        1);
    EXPECT_TRUE(engine::Sprite::FromSvg(Doc("<rect width='20' height='20' fill='#ff0000'/>"), {}, "plain"));
    // The capture still holds the first sprite's warning, so an unchanged total of 1 means that
    // this load added none.
    EXPECT_EQ(cap.Count(engine::LogType::Warning), 1) << "a sprite within the list loads quietly";
}

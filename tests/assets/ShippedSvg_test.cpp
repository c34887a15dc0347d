// Every SVG under assets/ uses only what the rasteriser draws (engine/render/SvgFeatures.cpp):
// what it does not know it passes over without a word, and the sprite draws wrong. New files are
// found at test time.
#include "engine/render/SvgFeatures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(ShippedSvg, EveryShippedSvgUsesOnlyWhatTheRasteriserDraws) {
    const fs::path assets = RRS_ASSETS_DIR;
    int files = 0;
    std::string problems;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        for (const auto& p : engine::svg::CheckFeatures(text))
            problems += fs::relative(entry.path(), assets).string() + " " + engine::svg::Describe(p) + "\n";
    }
    EXPECT_GT(files, 0) << "no SVG found under " << assets;
    EXPECT_EQ(problems, "") << "unsupported SVG features in shipped files:\n" << problems;
}

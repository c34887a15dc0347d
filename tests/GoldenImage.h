#pragma once
// A drawn frame checked against a committed reference PNG within a per-pixel tolerance.
// RRS_UPDATE_GOLDEN=1 copies the frame's PNG over the reference instead and skips the test (look at
// it before committing).
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace goldentest {

struct Diff {
    int differing = 0; // pixels with a channel off by more than the tolerance
    double meanAbs = 0;
};

// Over the first `channels` of each RGBA pixel.
inline Diff Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance,
                    size_t channels = 4) {
    Diff d;
    long long sum = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < channels; ++c) {
            const int delta = std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
            worst = std::max(worst, delta);
            sum += delta;
        }
        if (worst > tolerance) ++d.differing;
    }
    if (!a.empty()) d.meanAbs = static_cast<double>(sum) / static_cast<double>(a.size());
    return d;
}

struct Limits {
    int tolerance = 24;
    int maxDiffering = 0;
    std::optional<double> maxMeanAbs = 1.0; // exclusive; none: not checked
    size_t channels = 4;
};

// `pixels` (width x height RGBA) are the frame saved at `actualPng`.
inline void ExpectMatchesGolden(const std::vector<uint8_t>& pixels, int width, int height,
                                const std::string& actualPng, const std::string& golden, Limits limits) {
    if (const char* update = std::getenv("RRS_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::filesystem::copy_file(actualPng, golden, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference rewritten: " << golden;
    }
    auto reference = engine::Texture::Load(golden);
    ASSERT_TRUE(reference) << "missing reference " << golden << " (the frame is at " << actualPng << ")";
    ASSERT_EQ(reference->width(), width);
    ASSERT_EQ(reference->height(), height);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4);
    const Diff d = Compare(pixels, reference->Pixels(), limits.tolerance, limits.channels);
    EXPECT_LE(d.differing, limits.maxDiffering) << "pixels off by more than " << limits.tolerance << ": "
                                                << d.differing << " (see " << actualPng << ")";
    if (limits.maxMeanAbs) {
        EXPECT_LT(d.meanAbs, *limits.maxMeanAbs) << "mean channel difference (see " << actualPng << ")";
    }
}

} // namespace goldentest

#pragma once
// Bodies for the local server in the online-content tests: pictures and promotion bundles, good
// and bad.
#include "GameScripts/CallApi/CallApi.h"

#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A small two-colour JPEG.
inline std::string Picture() {
    static const std::string bytes =
        ReadTestFile(std::string(RRS_TEST_DIR) + "/../../../engine/net/data/two-colours.jpg");
    return bytes;
}

// A real PNG, one pixel thick (data/make_strips.py): "2048x1", "2049x1" or "1x2049".
inline std::string Strip(const std::string& size) {
    return ReadTestFile(std::string(RRS_TEST_DIR) + "/data/strip-" + size + ".png");
}

// Starts as a PNG, so only its length can refuse it.
inline std::string OversizePicture() {
    std::string bytes = Strip("2048x1");
    bytes.resize(CallApi::MAX_PICTURE_BYTES + 1, '\0');
    return bytes;
}

// A promotion bundle's manifest: the card, of type `cardType`, with one picture `picture` beside it.
inline std::string Manifest(const std::string& cardType = "MyAdsBundle",
                            const std::string& picture = "card.jpg") {
    return R"({"format":1,
      "objects":{"MyAdsBundle":{"name":"PromoCard","components":[{"type":"RectTransform"},{"type":")" +
           cardType +
           R"("}],
        "children":[{"name":"Picture","components":[{"type":"RectTransform"},{"type":"Image"}]}]}},
      "images":{"MyAdsBundle":{"Picture":")" +
           picture + R"("}}})";
}

#pragma once
// Decoded image pixels in plain memory, for the renderer to turn into a texture. Only PNG and JPEG
// are accepted; anything else is refused before a decoder sees it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// 4096 x 4096: far above any picture we fetch, and a 64 MiB ceiling on what a small, hostile file
// can make us allocate.
inline constexpr std::int64_t IMAGE_MAX_PIXELS = 4096 * 4096;

struct ImagePixels {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes: R, G, B, A per pixel (straight alpha), rows top to bottom, no padding.
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width == 0 || height == 0; }
};

// Decodes PNG or JPEG bytes. On failure returns nothing and sets `error`; logs nothing (the caller
// knows where the bytes came from and says so).
std::optional<ImagePixels> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error,
                                       std::int64_t maxPixels = IMAGE_MAX_PIXELS);

} // namespace engine

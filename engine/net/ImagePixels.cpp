/*
 * Decodes PNG or JPEG bytes into tightly packed RGBA. DecodeImage first lets Peek identify the
 * format and read the size from the header, checks that size against the limit, and then hands the
 * bytes to SDL_image. The result is converted to one pixel layout, measured again and copied row
 * by row. Failures return an empty optional with the reason in error.
 */
#include "engine/net/ImagePixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine {
namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

enum class ImageFormat { Unknown, Png, Jpeg };

// Big-endian, as both formats store numbers: 01 2C gives 300.
std::uint32_t Be16(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 8) | p[1];
}
std::uint32_t Be32(const std::uint8_t* p) {
    return (Be16(p) << 16) | Be16(p + 2);
}

// Reads the dimensions from the header so that a tiny file claiming a huge picture is refused
// before the decoder allocates for it.
ImageFormat Peek(std::span<const std::uint8_t> b, std::uint32_t& width, std::uint32_t& height) {
    static const std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach to the end of the height: 8 signature, 4 chunk length, 4 type, 4 width, 4
    // height.
    if (b.size() >= 24 && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0 &&
        std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
        width = Be32(b.data() + 16);
        height = Be32(b.data() + 20);
        return ImageFormat::Png;
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        std::size_t i = 2;
        // Walks the JPEG segments until a frame header gives the size; four bytes are needed for a
        // marker and its length.
        while (i + 4 <= b.size()) {
            if (b[i] != 0xFF) return ImageFormat::Unknown;
            std::uint8_t marker = b[i + 1];
            if (marker == 0xFF) { // fill byte
                ++i;
                continue;
            }
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length field
                i += 2;
                continue;
            }
            if (marker == 0xD9 || marker == 0xDA) return ImageFormat::Unknown; // no frame header before data
            std::uint32_t length = Be16(b.data() + i + 2);
            // The length includes its own two bytes but not the marker: at i = 2 with length 16,
            // the next segment starts at 20.
            if (length < 2 || i + 2 + length > b.size()) return ImageFormat::Unknown;
            // C0 to CF are frame headers except C4, C8 and CC, which carry tables or are reserved.
            bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                // Seven bytes cover length, precision, height and width, so the reads up to i + 8
                // stay inside the span.
                if (length < 7) return ImageFormat::Unknown;
                height = Be16(b.data() + i + 5);
                width = Be16(b.data() + i + 7);
                return ImageFormat::Jpeg;
            }
            i += 2 + length;
        }
    }
    return ImageFormat::Unknown;
}

} // namespace

std::optional<ImagePixels> DecodeImage(std::span<const std::uint8_t> bytes, std::string& error,
                                       std::int64_t maxPixels) {
    std::uint32_t width = 0, height = 0;
    ImageFormat format = Peek(bytes, width, height);
    if (format == ImageFormat::Unknown) {
        error = "not a PNG or JPEG image";
        return std::nullopt;
    }
    // With the default limit of 16777216 pixels, 4096x4096 passes and 5000x4000 is refused.
    if (width == 0 || height == 0 || std::int64_t(width) * std::int64_t(height) > maxPixels) {
        error = "image size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
        return std::nullopt;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "image file too large";
        return std::nullopt;
    }
    // Reads straight from the caller's bytes without a copy. The load below is told to close rw,
    // which it does on failure too.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // The type is forced to the one checked above; autodetection would reach further decoders.
    SurfacePtr loaded(IMG_LoadTyped_RW(rw, 1, format == ImageFormat::Png ? "PNG" : "JPG"));
    if (!loaded) {
        error = std::string("decode failed: ") + IMG_GetError();
        return std::nullopt;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        error = std::string("conversion to RGBA failed: ") + SDL_GetError();
        return std::nullopt;
    }
    if (std::int64_t(rgba->w) * rgba->h > maxPixels) { // a header that lied
        error = "decoded image larger than announced";
        return std::nullopt;
    }
    ImagePixels out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    if (SDL_MUSTLOCK(rgba.get()) && SDL_LockSurface(rgba.get()) != 0) {
        error = std::string("cannot read pixels: ") + SDL_GetError();
        return std::nullopt;
    }
    // Surface rows may be padded to pitch bytes, so rows are copied singly; a width of 3 takes 12
    // bytes of each.
    const std::size_t row = std::size_t(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + row * y,
                    static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(rgba->pitch) * y, row);
    if (SDL_MUSTLOCK(rgba.get())) SDL_UnlockSurface(rgba.get());
    return out;
}

} // namespace engine

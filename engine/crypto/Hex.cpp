/*
 * Converts between bytes and hexadecimal text, two digits per byte with the high half first; the
 * key parser checks the length and then relies on the general parser.
 */
#include "engine/crypto/Hex.h"

#include <algorithm>

namespace engine::crypto {
namespace {

// Gives 0 to 15, or -1 for any other character, which must be tested before the halves are
// combined.
int Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Bytes> HexToBytes(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    Bytes out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = Digit(hex[i]);
        const int lo = Digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For "a7" this is 10 * 16 + 7 = 167.
        out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return out;
}

std::optional<AesKey> HexToKey(std::string_view hex) {
    // Guards the copy below: longer text would run past the 16-byte array, and shorter text would
    // leave zeros in the key.
    if (hex.size() != 2 * AES_KEY_SIZE) return std::nullopt;
    const auto bytes = HexToBytes(hex);
    if (!bytes) return std::nullopt;
    AesKey key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

std::string BytesToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += DIGITS[b >> 4];
        out += DIGITS[b & 15];
    }
    return out;
}

} // namespace engine::crypto

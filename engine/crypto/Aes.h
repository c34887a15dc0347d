#pragma once
// AES-128 in CBC mode with PKCS#7 padding. Keys and vectors are fixed-size arrays so a wrong size is a
// compile error; the environment's failures (a damaged or foreign cipher text) come back as nullopt.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t AES_KEY_SIZE = 16;
constexpr std::size_t AES_BLOCK_SIZE = 16;
using AesKey = std::array<std::uint8_t, AES_KEY_SIZE>;
using AesIv = std::array<std::uint8_t, AES_BLOCK_SIZE>;

// Always 16 * (n / 16 + 1) bytes for n bytes in: the padding adds 1 to 16 bytes. Empty only if the
// cipher library itself failed (logged).
[[nodiscard]] Bytes Encrypt(const AesKey& key, const AesIv& iv, std::span<const std::uint8_t> plaintext);
[[nodiscard]] Bytes Encrypt(const AesKey& key, const AesIv& iv, std::string_view plaintext);

// Fails on an empty input, a length that is not a whole number of blocks, or bad padding (which is
// what a wrong key or a damaged body usually gives). A wrong key passes the padding check about
// once in 256 tries and yields garbage; callers that need certainty check the content.
[[nodiscard]] std::optional<Bytes> Decrypt(const AesKey& key, const AesIv& iv,
                                           std::span<const std::uint8_t> ciphertext);

} // namespace engine::crypto

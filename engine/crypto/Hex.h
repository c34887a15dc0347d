#pragma once
// Hexadecimal text for keys in settings files.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/Aes.h"

namespace engine::crypto {

// Pairs of hexadecimal digits, either case, nothing else (no prefix, no spaces); nullopt otherwise.
[[nodiscard]] std::optional<Bytes> HexToBytes(std::string_view hex);
// Exactly 32 hexadecimal digits.
[[nodiscard]] std::optional<AesKey> HexToKey(std::string_view hex);
// Lower case.
std::string BytesToHex(std::span<const std::uint8_t> bytes);

} // namespace engine::crypto

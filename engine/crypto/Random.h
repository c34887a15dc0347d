#pragma once
// Random bytes from the operating system's source (through OpenSSL), for vectors, keys and ids.
#include <cstddef>
#include <optional>

#include "engine/crypto/Aes.h"

namespace engine::crypto {

// nullopt (logged) only when the source fails; never falls back to predictable bytes.
[[nodiscard]] std::optional<Bytes> RandomBytes(std::size_t count);
[[nodiscard]] std::optional<AesIv> RandomIv();

} // namespace engine::crypto

/*
 * Fills buffers from OpenSSL's generator and gives up the whole result if a request fails, so a
 * partly filled buffer never reaches the caller.
 */
#include "engine/crypto/Random.h"

#include <algorithm>
#include <climits>
#include <openssl/rand.h>

#include "engine/core/Log.h"

namespace engine::crypto {

std::optional<Bytes> RandomBytes(std::size_t count) {
    Bytes out(count);
    std::size_t done = 0;
    while (done < count) {
        // RAND_bytes takes an int length, so larger counts need several calls; a count of zero
        // skips the loop and succeeds with an empty result.
        const std::size_t n = std::min<std::size_t>(count - done, INT_MAX);
        if (RAND_bytes(out.data() + done, static_cast<int>(n)) != 1) {
            Log::Error("crypto: the random source failed");
            return std::nullopt;
        }
        done += n;
    }
    return out;
}

std::optional<AesIv> RandomIv() {
    AesIv iv{};
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
        Log::Error("crypto: the random source failed");
        return std::nullopt;
    }
    return iv;
}

} // namespace engine::crypto

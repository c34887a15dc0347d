/*
 * Encrypts and decrypts whole buffers in memory through OpenSSL's EVP interface, with a new cipher
 * context per call that its owner frees on every way out. Both directions run in the same order:
 * init, updates in slices, then a final step that adds or checks the padding. Each write lands at
 * a running total, because the library may hold a block back and so return fewer bytes than it was
 * given.
 */
#include "engine/crypto/Aes.h"

#include <memory>
#include <openssl/evp.h>

#include "engine/core/Log.h"

namespace engine::crypto {
namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

} // namespace

Bytes Encrypt(const AesKey& key, const AesIv& iv, std::span<const std::uint8_t> plaintext) {
    Ctx ctx(EVP_CIPHER_CTX_new());
    // Padding adds at most one block, so this is room enough: 16 bytes in reserve 32 and give 32,
    // while 5 bytes reserve 21 and give 16, and the last resize trims the rest.
    Bytes out(plaintext.size() + AES_BLOCK_SIZE);
    int written = 0;
    int tail = 0;
    // EVP_EncryptUpdate takes an int length; feed huge inputs in slices.
    constexpr std::size_t SLICE = 1 << 30;
    bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) == 1;
    std::size_t done = 0;
    std::size_t total = 0;
    while (ok && done < plaintext.size()) {
        const std::size_t n = std::min(SLICE, plaintext.size() - done);
        ok = EVP_EncryptUpdate(ctx.get(), out.data() + total, &written, plaintext.data() + done,
                               static_cast<int>(n)) == 1;
        done += n;
        total += static_cast<std::size_t>(written);
    }
    // Runs for an empty plaintext too: the loop is skipped and this call alone yields one full
    // block of padding.
    ok = ok && EVP_EncryptFinal_ex(ctx.get(), out.data() + total, &tail) == 1;
    if (!ok) {
        Log::Error("crypto: AES encryption failed in the cipher library");
        return {};
    }
    out.resize(total + static_cast<std::size_t>(tail));
    return out;
}

Bytes Encrypt(const AesKey& key, const AesIv& iv, std::string_view plaintext) {
    return Encrypt(key, iv,
                   std::span(reinterpret_cast<const std::uint8_t*>(plaintext.data()), plaintext.size()));
}

std::optional<Bytes> Decrypt(const AesKey& key, const AesIv& iv, std::span<const std::uint8_t> ciphertext) {
    if (ciphertext.empty() || ciphertext.size() % AES_BLOCK_SIZE != 0) return std::nullopt;
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data()) != 1)
        return std::nullopt;
    // The spare block is room EVP_DecryptUpdate may ask for beyond its input length when padding
    // is on.
    Bytes out(ciphertext.size() + AES_BLOCK_SIZE);
    constexpr std::size_t SLICE = 1 << 30; // a multiple of the block size
    std::size_t done = 0;
    std::size_t total = 0;
    while (done < ciphertext.size()) {
        const std::size_t n = std::min(SLICE, ciphertext.size() - done);
        int written = 0;
        if (EVP_DecryptUpdate(ctx.get(), out.data() + total, &written, ciphertext.data() + done,
                              static_cast<int>(n)) != 1)
            return std::nullopt;
        done += n;
        total += static_cast<std::size_t>(written);
    }
    int tail = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), out.data() + total, &tail) != 1) return std::nullopt; // bad padding
    out.resize(total + static_cast<std::size_t>(tail));
    return out;
}

} // namespace engine::crypto

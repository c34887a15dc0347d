/*
 * Turns envelope text into enciphered files and back. A save passes from the header's templates to
 * WriteEnvelope or its awaitable twin, which fetch the key, encipher and hand the bytes to the
 * engine's file layer. A load reads the file first and then goes through ReadEnvelope, shared by
 * the blocking and the asynchronous path, whose nullopt the header's Decode turns into a default
 * record. Both directions depend on the one key cached by EncryptionKey.
 */
#include "CoreSystem/DataSystem/LocalStorage.h"

#include <algorithm>

#include "engine/crypto/Hex.h"
#include "engine/crypto/Random.h"
#include "engine/device/Device.h"
#include "engine/io/DataFolder.h"
#include "engine/io/FileTasks.h"
#include "engine/settings/Settings.h"

namespace TesmarGames::CoreSystem {
namespace {

constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

} // namespace

const std::optional<LocalStorage::Key>& LocalStorage::EncryptionKey() {
    // A function-local static: the lambda runs on the first call only, so the setting has to be
    // loaded before the first save or load. A failed conversion is cached too, which keeps the
    // error to one log line.
    static const std::optional<Key> key = [] {
        std::optional<Key> k = engine::crypto::HexToKey(engine::Settings::Main().GetString(KEY_SETTING));
        if (!k)
            engine::Log::Error(std::string("LocalStorage: the setting \"") + KEY_SETTING +
                               "\" is not 32 hexadecimal digits; save files are neither written nor read");
        return k;
    }();
    return key;
}

LocalStorage::Bytes LocalStorage::EncryptStringToBytes(std::string_view plainText, const Key& key) {
    const std::optional<engine::crypto::AesIv> iv = engine::crypto::RandomIv();
    if (!iv) return {};
    const Bytes body = engine::crypto::Encrypt(key, *iv, plainText);
    // Padding gives even an empty text one 16-byte block, so an empty body can only mean failure.
    if (body.empty()) return {};
    // The IV goes in front unenciphered because deciphering needs it first. A text of 20 bytes
    // pads to 32, so the result is 16 + 32 = 48 bytes.
    Bytes out(iv->begin(), iv->end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<std::string> LocalStorage::DecryptStringFromBytes(std::span<const std::uint8_t> cipherText,
                                                                const Key& key) {
    // The copy and the subspan below both need a whole IV to be present. An input of exactly that
    // size passes and leaves an empty body for Decrypt to judge.
    if (cipherText.size() < engine::crypto::AES_BLOCK_SIZE) return std::nullopt;
    engine::crypto::AesIv iv{};
    std::copy_n(cipherText.begin(), iv.size(), iv.begin());
    const std::optional<Bytes> plain = engine::crypto::Decrypt(key, iv, cipherText.subspan(iv.size()));
    if (!plain) return std::nullopt;
    std::string text(plain->begin(), plain->end());
    if (text.starts_with(UTF8_BOM)) text.erase(0, UTF8_BOM.size());
    return text;
}

std::string LocalStorage::FilePath(const std::string& filePath) {
    return engine::io::PathJoin(engine::io::DataFolder(), filePath);
}

std::string LocalStorage::DeviceId() {
    return engine::Device::Main().UniqueIdentifier();
}

void LocalStorage::WriteEnvelope(const std::string& filePath, const std::string& text) {
    const std::optional<Key>& key = EncryptionKey();
    if (!key) return;
    Bytes bytes = EncryptStringToBytes(text, *key);
    if (bytes.empty()) {
        engine::Log::Error("LocalStorage: " + filePath + " not saved: enciphering failed");
        return;
    }
    // Nobody waits for this write; engine/io logs a failed one (full disk, no permission).
    engine::io::WriteFileAsync(FilePath(filePath), std::move(bytes));
}

// The parameters are values because the coroutine has to own them: filePath is used again after
// the co_await, when the caller's string may be gone. Failures that WriteEnvelope only logs are
// thrown here, for the awaiting caller to handle.
engine::Task<void> LocalStorage::WriteEnvelopeAsync(std::string filePath, std::string text) {
    const std::optional<Key>& key = EncryptionKey();
    if (!key) throw SaveDataError("LocalStorage: " + filePath + " not saved: no usable key");
    Bytes bytes = EncryptStringToBytes(text, *key);
    if (bytes.empty()) throw SaveDataError("LocalStorage: " + filePath + " not saved: enciphering failed");
    const engine::io::FileResult result =
        co_await engine::io::FileTasks::WriteAsync(FilePath(filePath), std::move(bytes));
    if (!result.ok) throw SaveDataError("LocalStorage: saving " + filePath + " failed: " + result.error);
}

std::optional<std::string> LocalStorage::ReadEnvelope(const std::string& filePath,
                                                      const engine::io::FileResult& file) {
    if (!file.ok) {
        engine::Log::Warning("LocalStorage: cannot read " + filePath + " (" + file.error +
                             "); using defaults");
        return std::nullopt;
    }
    const std::optional<Key>& key = EncryptionKey();
    // No warning here, since EncryptionKey has already logged the unusable setting.
    if (!key) return std::nullopt;
    std::optional<std::string> text = DecryptStringFromBytes(file.bytes, *key);
    if (!text)
        engine::Log::Warning(
            "LocalStorage: " + filePath + " (" + std::to_string(file.bytes.size()) +
            " bytes) cannot be deciphered: damaged, or written with another key; using defaults");
    return text;
}

engine::Task<std::optional<std::string>> LocalStorage::ReadEnvelopeAsync(std::string filePath) {
    const engine::io::FileResult file = co_await engine::io::FileTasks::ReadAsync(FilePath(filePath));
    co_return ReadEnvelope(filePath, file);
}

} // namespace TesmarGames::CoreSystem

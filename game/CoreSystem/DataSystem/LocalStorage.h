#pragma once
// Enciphered JSON save files, directly in the persistent data folder under the name the caller gives.
//
// A file is 16 random bytes (the IV, new for every save) followed by the AES-128-CBC cipher text,
// PKCS#7 padded, of the compact JSON of LocalDataVerify<T>: {"data":{...},"deviceId":"..."}. So n
// bytes of text make a file of 16 + 16 * (n / 16 + 1) bytes.
//
// The key is the setting "save.key_hex" (32 hex digits), read at first use and never changed after:
// files already written can only be read with the key they were written with, so the value must not
// change between releases.
//
// Writes go through engine/io: a temporary file renamed over the old one (a crash leaves the old or the
// new file, never a torn one), and writes of one path land in the order they were started, a queued
// one superseded by a newer (the newest balance wins). Loads never fail: a missing, short, foreign or
// damaged file gives T{} and one warning, and so does a record with a member of the wrong type (never
// a half-filled one). Frame-loop thread only; the asynchronous ones finish in the frame loop's
// continuation slot.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "CoreSystem/DataSystem/LocalDataVerify.h"
#include "engine/core/Log.h"
#include "engine/crypto/Aes.h"
#include "engine/io/File.h"
#include "engine/json/JsonRecord.h"
#include "engine/tasks/Task.h"

namespace TesmarGames::CoreSystem {

// The failure of SaveDataAsync: no usable key, or the write itself failed.
class SaveDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LocalStorage {
public:
    using Bytes = engine::crypto::Bytes;
    using Key = engine::crypto::AesKey;

    static constexpr const char* KEY_SETTING = "save.key_hex";

    // The store key, or nullopt (logged once) when the setting is missing or not 32 hex digits; then
    // nothing is written and every load gives the default.
    static const std::optional<Key>& EncryptionKey();

    // Write-behind: returns at once; a failed write is logged (by engine/io), never thrown.
    template <class T> static void SaveData(const std::string& filePath, const T& data) {
        WriteEnvelope(filePath, EnvelopeText(data, DeviceId()));
    }
    // Completes when the file is on disk; fails with SaveDataError otherwise.
    template <class T> static engine::Task<void> SaveDataAsync(std::string filePath, T data) {
        return WriteEnvelopeAsync(std::move(filePath), EnvelopeText(data, DeviceId()));
    }
    // Blocks for the read.
    template <class T> static T LoadData(const std::string& filePath) {
        return Decode<T>(ReadEnvelope(filePath, engine::io::ReadFile(FilePath(filePath))), filePath);
    }
    template <class T> static engine::Task<T> LoadDataAsync(std::string filePath) {
        std::optional<std::string> text = co_await ReadEnvelopeAsync(filePath);
        co_return Decode<T>(text, filePath);
    }

    // IV + cipher text; empty only when the random source or the cipher failed (logged).
    static Bytes EncryptStringToBytes(std::string_view plainText, const Key& key);
    // The text (a leading byte-order mark dropped), or nullopt for an input shorter than 16 bytes, a
    // body that is not whole blocks, or bad padding (a wrong key or a damaged file).
    static std::optional<std::string> DecryptStringFromBytes(std::span<const std::uint8_t> cipherText,
                                                             const Key& key);

    // The data folder joined with `filePath`.
    static std::string FilePath(const std::string& filePath);
    template <class T> static std::string EnvelopeText(const T& data, std::string deviceId) {
        return engine::json::ToJson(LocalDataVerify<T>{data, std::move(deviceId)});
    }

private:
    static std::string DeviceId();
    static void WriteEnvelope(const std::string& filePath, const std::string& text);
    static engine::Task<void> WriteEnvelopeAsync(std::string filePath, std::string text);
    // The deciphered text of a read, or nullopt (warned).
    static std::optional<std::string> ReadEnvelope(const std::string& filePath,
                                                   const engine::io::FileResult& file);
    static engine::Task<std::optional<std::string>> ReadEnvelopeAsync(std::string filePath);

    template <class T> static T Decode(const std::optional<std::string>& text, const std::string& filePath) {
        if (!text) return T{};
        LocalDataVerify<T> envelope;
        const engine::json::ReadResult read = engine::json::FromJson(*text, envelope);
        if (!read) {
            engine::Log::Warning("LocalStorage: " + filePath + " holds no save record (" + read.error +
                                 "); using defaults");
            return T{};
        }
        if (read.warnings > 0) {
            // A half-read record mixes stored and default values: none of it is trusted.
            engine::Log::Warning("LocalStorage: " + filePath +
                                 " holds a member of the wrong type; using defaults");
            return T{};
        }
        return envelope.data;
    }
};

} // namespace TesmarGames::CoreSystem

#pragma once
// The game's shared preference store, as static calls. Opened by Open(), or on first use in
// engine::io::DataFolder(). The frame loop calls EndFrame() at the end of every frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace engine {

class PlayerPrefs {
public:
    static bool Open(const std::string& folder);
    static void Close();
    // The shared instance; keep no pointer to it.
    static PrefsStore& Store();

    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static bool Save();
    static void EndFrame();
    static std::string DumpJsonLines();
};

} // namespace engine

#pragma once
// Settings: the tuning and wiring values of one run (remote addresses, advert provider behaviour,
// save key, input constants) as one JSON tree. Built once at start-up from
// assets/settings.json, a --settings file merged on top and RRS_SETTING_<PATH> environment
// variables; read-only afterwards. Not a preference store: nothing here is ever written back.
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Settings {
public:
    // Environment variables named ENV_PREFIX + "A__B_C" set the value at path "a.b_c".
    static constexpr std::string_view ENV_PREFIX = "RRS_SETTING_";

    Settings() = default;
    explicit Settings(nlohmann::json root);

    // Base file, then the override file merged on top, then the environment. A missing or broken file
    // logs an error and contributes nothing; whatever loaded before it is kept.
    static Settings Load(const std::filesystem::path& baseFile,
                         const std::optional<std::filesystem::path>& overrideFile = std::nullopt);

    // The settings of this process. Until SetMain is called this is assets/settings.json plus the
    // environment, loaded at first use.
    static Settings& Main();
    static void SetMain(Settings settings);

    // Paths are member names joined by '.', e.g. "ads.fill_rate"; a number segment indexes an array
    // ("physics.gravity.1"). A missing value returns the default quietly; a value of the wrong type
    // returns the default and logs a warning once per path.
    std::string GetString(std::string_view path, std::string_view defaultValue = {}) const;
    int GetInt(std::string_view path, int defaultValue = 0) const;
    float GetFloat(std::string_view path, float defaultValue = 0.0f) const;
    bool GetBool(std::string_view path, bool defaultValue = false) const;
    // A copy of the value at path; null when missing.
    nlohmann::json GetJson(std::string_view path) const;
    bool Has(std::string_view path) const;

    const nlohmann::json& Root() const { return root; }

    // Merges `overrides` on top: objects member by member, recursively; anything else replaces.
    void Merge(const nlohmann::json& overrides);
    // Merges the JSON file at path on top; false (and an error logged) when it is missing or broken.
    bool MergeFile(const std::filesystem::path& file);
    // One RRS_SETTING_ variable, name with the prefix. The value is JSON when it parses as JSON, else a
    // plain string; a value that replaces a string stays a string, so "0042" or a hex key of digits only
    // keeps its text. False (and a warning) for a name that is not a settings path.
    bool ApplyEnvironmentVariable(std::string_view name, std::string_view value);
    // Every RRS_SETTING_ variable of this process, in name order.
    void ApplyEnvironment();

private:
    const nlohmann::json* Find(std::string_view path) const;
    void WarnType(std::string_view path, const char* wanted) const;

    nlohmann::json root = nlohmann::json::object();
    mutable std::set<std::string, std::less<>> warnedPaths;
};

} // namespace engine

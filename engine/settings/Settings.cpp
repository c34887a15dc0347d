/*
 * Layers JSON files and environment variables into one tree, then answers typed reads from it by
 * path. Every getter goes through Find, which matches member names exactly, while environment
 * names are matched without regard to case. Merging keeps the root an object, and the code that
 * walks it by member name depends on that.
 */
#include "engine/settings/Settings.h"

#include "engine/core/Template.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <vector>

// POSIX provides this array but leaves its declaration to the program. A null pointer ends it,
// which is what stops the loop in ApplyEnvironment.
extern char** environ;

namespace engine {
namespace {

// The parts are views into path and must not outlive its text. Empty parts are kept, so "a..b"
// split at "." gives "a", "" and "b", which lets ApplyEnvironmentVariable reject a malformed name.
// The separator must not be empty, or start would not advance.
std::vector<std::string_view> SplitPath(std::string_view path, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = path.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, end - start));
        start = end + separator.size();
    }
}

// Accepts the text only as a whole: "12" gives 12, while "12a", "-1" and a number too large for
// size_t fail.
bool ParseIndex(std::string_view text, size_t& index) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Environment names are upper case by custom; the tree's member names are not, so an existing member
// that matches without regard to case is the one meant.
std::string MemberFor(const nlohmann::json& object, std::string_view segment) {
    std::string lowered = Lower(segment);
    for (const auto& item : object.items())
        if (Lower(item.key()) == lowered) return item.key();
    // No member matches, so the lower-case form becomes the name of a new one: FILL_RATE gives
    // fill_rate.
    return lowered;
}

// {"a":{"b":1,"c":2}} overridden by {"a":{"b":5}} gives {"a":{"b":5,"c":2}}. Arrays are replaced
// whole, and a null override is stored as null, not taken as a removal.
void MergeInto(nlohmann::json& target, const nlohmann::json& overrides) {
    if (!target.is_object() || !overrides.is_object()) {
        target = overrides;
        return;
    }
    for (const auto& item : overrides.items()) {
        auto found = target.find(item.key());
        if (found != target.end() && found->is_object() && item.value().is_object())
            MergeInto(*found, item.value());
        else
            target[item.key()] = item.value();
    }
}

// A returned value is always a JSON object, so MergeFile can merge it without the risk of
// replacing the root with something else.
std::optional<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file) {
    if (!std::filesystem::exists(file)) {
        Log::Error("Settings: cannot open " + file.string());
        return std::nullopt;
    }
    auto parsed = ReadJsonFile(file.string());
    if (!parsed) {
        Log::Error("Settings: " + file.string() + " is not valid JSON; ignored");
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        Log::Error("Settings: " + file.string() + " does not hold a JSON object; ignored");
        return std::nullopt;
    }
    return parsed;
}

// SetMain comes through here too, so if it is the first use, the default settings are loaded
// before they are replaced.
Settings& MainSlot() {
    static Settings main = Settings::Load(std::filesystem::path(RRS_ASSETS_DIR) / "settings.json");
    return main;
}

} // namespace

Settings::Settings(nlohmann::json rootValue) : root(std::move(rootValue)) {
    if (!root.is_object()) {
        Log::Error("Settings: the root is not a JSON object; using defaults");
        root = nlohmann::json::object();
    }
}

Settings Settings::Load(const std::filesystem::path& baseFile,
                        const std::optional<std::filesystem::path>& overrideFile) {
    // Later layers win. The environment has to come last for another reason as well:
    // ApplyEnvironment accepts only names already in the tree, so the files must have filled it.
    Settings settings;
    settings.MergeFile(baseFile);
    if (overrideFile) settings.MergeFile(*overrideFile);
    settings.ApplyEnvironment();
    return settings;
}

Settings& Settings::Main() {
    return MainSlot();
}

void Settings::SetMain(Settings settings) {
    MainSlot() = std::move(settings);
}

void Settings::Merge(const nlohmann::json& overrides) {
    // MergeInto would replace the whole root with a non-object value, so such a value is stopped
    // here.
    if (!overrides.is_object()) {
        Log::Error("Settings: an override that is not a JSON object was ignored");
        return;
    }
    MergeInto(root, overrides);
}

bool Settings::MergeFile(const std::filesystem::path& file) {
    auto parsed = ReadSettingsFile(file);
    if (!parsed) return false;
    MergeInto(root, *parsed);
    return true;
}

// Creates the members that are missing along the path. The test for unknown names is in
// ApplyEnvironment, so a direct call can add a new setting.
bool Settings::ApplyEnvironmentVariable(std::string_view name, std::string_view value) {
    if (!name.starts_with(ENV_PREFIX)) return false;
    auto segments = SplitPath(name.substr(ENV_PREFIX.size()), "__");
    // All segments are checked before the tree is touched, so a rejected name changes nothing. The
    // bare prefix gives one empty segment and is rejected too.
    for (auto segment : segments) {
        if (segment.empty()) {
            Log::Warning("Settings: " + std::string(name) + " does not name a settings path; ignored");
            return false;
        }
    }
    nlohmann::json* node = &root;
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
        std::string member = MemberFor(*node, segments[i]);
        // The index operator adds a null for a missing member, so null becomes an object without a
        // warning. An array is a non-object here and is replaced, unlike in Find, which can index
        // it.
        nlohmann::json& child = (*node)[member];
        if (!child.is_object()) {
            if (!child.is_null())
                Log::Warning("Settings: " + std::string(name) + " replaces the non-object value at '" +
                             member + "'");
            child = nlohmann::json::object();
        }
        node = &child;
    }
    nlohmann::json& target = (*node)[MemberFor(*node, segments.back())];
    auto parsed = nlohmann::json::parse(value, nullptr, false);
    // Over a string, 17 is stored as the text "17", and a JSON string in quotes loses its quotes.
    // Over anything else, 17 is stored as a number and text that does not parse as a string; a
    // wrong type shows only when a getter reads it.
    if (target.is_string()) {
        target = parsed.is_string() ? parsed : nlohmann::json(std::string(value));
    } else {
        target = parsed.is_discarded() ? nlohmann::json(std::string(value)) : parsed;
    }
    return true;
}

void Settings::ApplyEnvironment() {
    // The map gives an order that does not depend on the environment's own. A name sorts before
    // its extensions, so a variable that sets a whole object is applied before those that set its
    // members.
    std::map<std::string, std::string> found;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        if (!text.starts_with(ENV_PREFIX)) continue;
        size_t eq = text.find('=');
        if (eq == std::string_view::npos) continue;
        found.emplace(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
    }
    for (const auto& [name, value] : found) {
        // A misspelt name would otherwise add a setting nobody reads, silently.
        std::string path;
        const nlohmann::json* node = &root;
        for (auto segment : SplitPath(std::string_view(name).substr(ENV_PREFIX.size()), "__")) {
            path += (path.empty() ? "" : ".") + Lower(segment);
            if (!node || !node->is_object()) {
                // The loop goes on after a miss so that path holds the full name for the error
                // message.
                node = nullptr;
                continue;
            }
            auto it = node->find(MemberFor(*node, segment));
            node = it == node->end() ? nullptr : &*it;
        }
        if (!node) {
            Log::Error("Settings: " + name + " names no setting (" + path + "); ignored");
            continue;
        }
        ApplyEnvironmentVariable(name, value);
    }
}

const nlohmann::json* Settings::Find(std::string_view path) const {
    // Without this, SplitPath would return one empty segment and the search would be for a member
    // with an empty name.
    if (path.empty()) return &root;
    const nlohmann::json* node = &root;
    for (auto segment : SplitPath(path, ".")) {
        // "physics.gravity.1" steps through two objects and then takes element 1 of an array. The
        // pointer returned leads into the tree, so it must not be kept across a merge. Null means
        // missing; a stored null comes back as a pointer to it.
        if (node->is_object()) {
            auto it = node->find(segment);
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array()) {
            size_t index = 0;
            if (!ParseIndex(segment, index) || index >= node->size()) return nullptr;
            node = &(*node)[index];
        } else {
            return nullptr;
        }
    }
    return node;
}

// The getters are const but record the path here. The set is shared by all of them, so a path
// already reported as not a string is not reported again as not a number.
void Settings::WarnType(std::string_view path, const char* wanted) const {
    if (warnedPaths.contains(path)) return;
    warnedPaths.emplace(path);
    Log::Warning("Settings: '" + std::string(path) + "' is not " + wanted + "; using the default");
}

std::string Settings::GetString(std::string_view path, std::string_view defaultValue) const {
    const auto* value = Find(path);
    if (!value || value->is_null()) return std::string(defaultValue);
    if (!value->is_string()) {
        WarnType(path, "a string");
        return std::string(defaultValue);
    }
    return value->get<std::string>();
}

int Settings::GetInt(std::string_view path, int defaultValue) const {
    const auto* value = Find(path);
    if (!value || value->is_null()) return defaultValue;
    if (value->is_number_integer()) {
        // The value is compared at its stored width before it is narrowed. 3000000000 exceeds the
        // int maximum of 2147483647, so it falls through to the warning instead of wrapping.
        if (value->is_number_unsigned()) {
            auto n = value->get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(n);
        } else {
            auto n = value->get<std::int64_t>();
            if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
                return static_cast<int>(n);
        }
    } else if (value->is_number_float()) {
        // 60.0 written by a tool that only knows doubles is still 60.
        double d = value->get<double>();
        // The range is tested before the cast, because converting a double that does not fit in an
        // int is undefined. 60.5 fails the floor test and 3e9 the range test.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    WarnType(path, "an integer in range");
    return defaultValue;
}

float Settings::GetFloat(std::string_view path, float defaultValue) const {
    const auto* value = Find(path);
    if (!value || value->is_null()) return defaultValue;
    if (!value->is_number()) {
        WarnType(path, "a number");
        return defaultValue;
    }
    // Integers are accepted too, so 2 reads as 2.0.
    return value->get<float>();
}

bool Settings::GetBool(std::string_view path, bool defaultValue) const {
    const auto* value = Find(path);
    if (!value || value->is_null()) return defaultValue;
    // The numbers 0 and 1 do not count as booleans; they give the default and a warning.
    if (!value->is_boolean()) {
        WarnType(path, "true or false");
        return defaultValue;
    }
    return value->get<bool>();
}

nlohmann::json Settings::GetJson(std::string_view path) const {
    const auto* value = Find(path);
    return value ? *value : nlohmann::json();
}

bool Settings::Has(std::string_view path) const {
    const auto* value = Find(path);
    // A stored null counts as absent, as it does in the typed getters.
    return value && !value->is_null();
}

} // namespace engine

/*
 * Keeps one process-wide list of layer names, where a name's position is its drawing order. The
 * list is read from the asset file on first use unless SetNames has already filled it, and both
 * routes make sure "Default" is present. Order and the codec's Read rely on that when they fall
 * back to it for unknown names.
 */
#include "engine/render/SortingLayers.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace engine {

namespace {
// An empty optional means not loaded yet, which differs from a loaded list.
std::optional<std::vector<std::string>>& Storage() {
    static std::optional<std::vector<std::string>> names;
    return names;
}

void EnsureDefault(std::vector<std::string>& names) {
    for (auto& n : names)
        if (n == "Default") return;
    names.push_back("Default");
}

std::vector<std::string> LoadNames() {
    std::vector<std::string> names;
    const std::string path = AssetPath("sorting_layers.json");
    if (std::filesystem::exists(path)) {
        // An unreadable file becomes a null Json and so ends in the error branch below. A missing
        // file is not an error and gives just "Default".
        Json j = ReadJsonFile(path).value_or(Json());
        if (j.is_object() && j.contains("layers") && j["layers"].is_array()) {
            for (auto& e : j["layers"])
                if (e.is_string()) names.push_back(e.get<std::string>());
        } else {
            Log::Error(path + ": expected {\"layers\": [names...]}; using \"Default\" only");
        }
    }
    EnsureDefault(names);
    return names;
}
} // namespace

const std::vector<std::string>& SortingLayers::Names() {
    auto& s = Storage();
    // The returned reference is to the shared list, so its content changes with a later SetNames.
    if (!s) s = LoadNames();
    return *s;
}

int SortingLayers::IndexOf(std::string_view name) {
    const auto& names = Names();
    // With duplicate names the first position wins.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

void SortingLayers::SetNames(std::vector<std::string> names) {
    EnsureDefault(names);
    Storage() = std::move(names);
}

int SortingLayer::Order() const {
    int i = SortingLayers::IndexOf(name);
    return i >= 0 ? i : SortingLayers::IndexOf("Default");
}

// Bad names and indices are reported and replaced with "Default" but still return true; false is
// kept for values of the wrong JSON type.
bool FieldCodec<SortingLayer>::Read(const Json& j, SortingLayer& v, LoadContext& ctx) {
    if (j.is_string()) {
        std::string name = j.get<std::string>();
        if (SortingLayers::IndexOf(name) < 0) {
            ctx.Error("sortingLayer", "unknown sorting layer \"" + name + "\"; using \"Default\"");
            v.name = "Default";
            return true;
        }
        v.name = std::move(name);
        return true;
    }
    if (j.is_number_integer()) {
        long long i = j.get<long long>();
        const auto& names = SortingLayers::Names();
        // Compares in 64 bits before narrowing, so huge indices are rejected rather than wrapped.
        if (i < 0 || i >= static_cast<long long>(names.size())) {
            ctx.Error("sortingLayer",
                      "sorting layer index " + std::to_string(i) + " out of range; using \"Default\"");
            v.name = "Default";
            return true;
        }
        // The index is turned into a name at load, so later reordering does not change which layer
        // is meant.
        v.name = names[static_cast<size_t>(i)];
        return true;
    }
    return false;
}

} // namespace engine

/*
 * Keeps one table of 32 layer names and translates between names, indices and bit masks. Every
 * method goes through Names(), which fills the table on first use, so a SetName call shows in all
 * later lookups.
 */
#include "engine/core/Layers.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <array>
#include <filesystem>

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        const std::string file = AssetPath("layers.json");
        if (std::filesystem::exists(file)) {
            // An unreadable file becomes a null Json, which fails the object test below and ends
            // in the error branch.
            Json j = ReadJsonFile(file).value_or(Json());
            if (j.is_object() && j.contains("layers") && j["layers"].is_array()) {
                // Entries override by position, and a non-string keeps the built-in name:
                // ["Ground", null] renames layer 0 and leaves layer 1 as TransparentFX.
                for (size_t i = 0; i < j["layers"].size() && i < 32; ++i)
                    if (j["layers"][i].is_string()) n[i] = j["layers"][i].get<std::string>();
            } else {
                Log::Error("layers.json: expected {\"layers\": [names]}; using the built-in layers");
            }
        }
        return n;
    }();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    auto& n = Names();
    // The lowest index wins for duplicate names; unnamed slots are skipped, so an empty name gives
    // -1.
    for (int i = 0; i < 32; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}
std::string Layers::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Names()[layer] : std::string();
}
void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) Names()[layer] = std::move(name);
}
int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add no bit. "Default" and "UI" at indices 0 and 5 give 1 | 32 = 33.
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

} // namespace engine

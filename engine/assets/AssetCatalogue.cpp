/*
 * Reads the catalogue JSON into one vector of entries sorted by key and answers lookups from it.
 * FromJson logs and skips a bad entry and goes on, normalising each path as it is stored so that
 * files can later be matched by plain string comparison. LoadFile wraps it for a file, and one
 * process-wide catalogue is read on the first call to Current or put in place by SetCurrent.
 * Lookups return pointers into the vector, so they must not be kept once that catalogue is
 * replaced.
 */
#include "engine/assets/AssetCatalogue.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace engine {
namespace {

// Empty until the first Current or SetCurrent, so a catalogue set early keeps the default file
// from being read.
std::optional<AssetCatalogue>& CurrentSlot() {
    static std::optional<AssetCatalogue> current;
    return current;
}

bool IsKind(std::string_view s) {
    return std::find(std::begin(AssetCatalogue::KINDS), std::end(AssetCatalogue::KINDS), s) !=
           std::end(AssetCatalogue::KINDS);
}

} // namespace

std::string AssetCatalogue::Normalise(const std::string& base, const std::string& path) {
    std::filesystem::path p(path);
    // An absolute path ignores the base. Normalising is purely textual and needs no file: base
    // "/game/assets" with "ui/../hero.png" gives "/game/assets/hero.png".
    if (p.is_relative()) p = std::filesystem::path(base) / p;
    return p.lexically_normal().string();
}

std::string AssetCatalogue::Resolve(const std::string& path) const {
    return Normalise(baseFolder, path);
}

AssetCatalogue AssetCatalogue::FromJson(const Json& doc, const std::string& base, const std::string& source) {
    AssetCatalogue c;
    c.baseFolder = base;
    if (!doc.is_object()) {
        Log::Error(source + ": a catalogue is a JSON object of sections");
        return c;
    }
    for (auto section = doc.begin(); section != doc.end(); ++section) {
        const std::string& kind = section.key();
        if (!IsKind(kind)) {
            Log::Error(source + ": unknown section '" + kind + "'");
            continue;
        }
        if (!section.value().is_object()) {
            Log::Error(source + ": " + kind + ": expected an object of key: path");
            continue;
        }
        for (auto it = section.value().begin(); it != section.value().end(); ++it) {
            const std::string where = source + ": " + kind + "." + it.key();
            const Json& v = it.value();
            CatalogueEntry e;
            e.key = it.key();
            e.kind = kind;
            std::string path;
            if (v.is_string()) {
                path = v.get<std::string>();
            } else if (v.is_object() && v.contains("path") && v["path"].is_string()) {
                path = v["path"].get<std::string>();
                // Members other than these three are passed on as they are, so "pixelsPerUnit": 16
                // ends up in meta.
                for (auto m = v.begin(); m != v.end(); ++m)
                    if (m.key() != "path" && m.key() != "labels" && m.key() != "name")
                        e.meta[m.key()] = m.value();
                if (v.contains("labels")) {
                    if (!v["labels"].is_array())
                        Log::Error(where + ": \"labels\" must be a list of strings");
                    else
                        for (auto& l : v["labels"])
                            if (l.is_string() && !l.get<std::string>().empty())
                                e.labels.push_back(l.get<std::string>());
                            else
                                Log::Error(where + ": a label must be a non-empty string");
                }
                // A bad label or name costs only itself: the entry stays, and its name falls back
                // to the file's below.
                if (v.contains("name")) {
                    if (v["name"].is_string() && !v["name"].get<std::string>().empty())
                        e.name = v["name"].get<std::string>();
                    else
                        Log::Error(where + ": \"name\" must be a non-empty string");
                }
            } else {
                Log::Error(where + ": expected a path or {\"path\": ..., \"labels\": [...]}");
                continue;
            }
            if (e.key.empty() || path.empty()) {
                Log::Error(where + ": empty key or path");
                continue;
            }
            // Find sees the entries of every section read so far, so a key repeated in another
            // section is refused too. It relies on the sorted insert below.
            if (c.Find(e.key)) {
                Log::Error(where + ": key already used; the first entry is kept");
                continue;
            }
            e.path = Normalise(base, path);
            // The stem of "/game/assets/scenes/menu.json" is "menu".
            if (e.name.empty()) e.name = std::filesystem::path(e.path).stem().string();
            // Insert in place to keep the order that binary search needs: "b" goes between "a" and
            // "c".
            auto pos =
                std::lower_bound(c.entries.begin(), c.entries.end(), e.key,
                                 [](const CatalogueEntry& a, const std::string& k) { return a.key < k; });
            c.entries.insert(pos, std::move(e));
        }
    }
    return c;
}

bool AssetCatalogue::LoadFile(const std::string& path, AssetCatalogue& out) {
    if (!std::filesystem::exists(path)) {
        Log::Error(path + ": asset catalogue not found");
        return false;
    }
    auto doc = ReadJsonFile(path);
    if (!doc || !doc->is_object()) {
        Log::Error(path + ": asset catalogue is not a JSON object");
        return false;
    }
    out = FromJson(*doc, std::filesystem::path(path).parent_path().string(), path);
    return true;
}

const CatalogueEntry* AssetCatalogue::Find(std::string_view key) const {
    // Gives the first entry not below the key, which may be a different key or the end, so both
    // are tested.
    auto pos = std::lower_bound(entries.begin(), entries.end(), key,
                                [](const CatalogueEntry& a, std::string_view k) { return a.key < k; });
    return pos != entries.end() && pos->key == key ? &*pos : nullptr;
}

std::vector<const CatalogueEntry*> AssetCatalogue::FindKeyOrLabel(std::string_view keyOrLabel) const {
    // A key hides a label spelled the same: only its own entry is returned.
    if (const CatalogueEntry* e = Find(keyOrLabel)) return {e};
    std::vector<const CatalogueEntry*> out;
    for (auto& e : entries)
        if (std::find(e.labels.begin(), e.labels.end(), keyOrLabel) != e.labels.end()) out.push_back(&e);
    return out;
}

const CatalogueEntry* AssetCatalogue::FindByPath(std::string_view kind,
                                                 const std::string& absolutePath) const {
    // A linear scan, as the vector is ordered by key and not by path.
    for (auto& e : entries)
        if (e.kind == kind && e.path == absolutePath) return &e;
    return nullptr;
}

const AssetCatalogue& AssetCatalogue::Current() {
    auto& slot = CurrentSlot();
    if (!slot) {
        // Filled before loading, so a failed read leaves an empty catalogue that is not tried
        // again on each call; it still gets its folder, so Resolve works.
        slot.emplace();
        const std::string path = AssetPath("catalogue.json");
        if (!LoadFile(path, *slot)) slot->baseFolder = std::filesystem::path(path).parent_path().string();
    }
    return *slot;
}

void AssetCatalogue::SetCurrent(AssetCatalogue catalogue) {
    CurrentSlot() = std::move(catalogue);
}

bool AssetCatalogue::LoadCurrent(const std::string& path) {
    AssetCatalogue c;
    if (!LoadFile(path, c)) return false;
    SetCurrent(std::move(c));
    return true;
}

} // namespace engine

#pragma once
// The asset catalogue: string keys for templates, scenes, sprites, audio clips, fonts, animator
// controllers and plain data. Read from assets/catalogue.json:
//
//   { "templates": { "prefab_dialog": "templates/ui/dialog.json",
//                    "prefab_tank":   { "path": "templates/units/tank.json", "labels": ["units"] } },
//     "scenes":    { "scene_menu":    { "path": "scenes/menu.json", "name": "Menu" } },
//     "sprites": {...}, "audio": {...}, "fonts": {...}, "animators": {...}, "data": {...} }
//
// A value is a path, or an object with "path", optional "labels" and (scenes) "name", the scene's
// name once loaded (default: the file name without extension); any other members are the type's
// own settings, handed to its loader as `meta`. Paths are relative to the catalogue's folder. Keys
// are unique across sections. Every bad entry is logged and skipped.
#include "engine/core/Reflection.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct CatalogueEntry {
    std::string key;
    std::string kind; // the section: "templates", "scenes", "sprites", "audio", "fonts", "animators", "data"
    std::string path; // absolute, normalised
    std::string name; // scenes: the scene's name
    std::vector<std::string> labels;
    Json meta = Json::object(); // the entry's other members ("pixelsPerUnit", ...), for its loader
};

class AssetCatalogue {
public:
    static constexpr std::string_view KINDS[] = {"templates", "scenes",    "sprites", "audio",
                                                 "fonts",     "animators", "data"};

    AssetCatalogue() = default;
    static AssetCatalogue FromJson(const Json& doc, const std::string& baseFolder, const std::string& source);
    // False (logged) when the file is missing or not a JSON object; `out` is then left as it was.
    static bool LoadFile(const std::string& path, AssetCatalogue& out);

    const CatalogueEntry* Find(std::string_view key) const;
    // The entry of that key, or else every entry carrying that label, in key order.
    std::vector<const CatalogueEntry*> FindKeyOrLabel(std::string_view keyOrLabel) const;
    // The entry of a section whose file is `absolutePath` (normalised), if any.
    const CatalogueEntry* FindByPath(std::string_view kind, const std::string& absolutePath) const;
    // Joins a relative path to the catalogue's folder and normalises it.
    std::string Resolve(const std::string& path) const;
    const std::string& BaseFolder() const { return baseFolder; }
    std::span<const CatalogueEntry> Entries() const { return entries; }

    // The catalogue the asset store uses: assets/catalogue.json, read on first use.
    static const AssetCatalogue& Current();
    // Replaces it (tools, tests). A file that cannot be read leaves the current one in place.
    static void SetCurrent(AssetCatalogue catalogue);
    static bool LoadCurrent(const std::string& path);

    // Lexically normalised absolute form of `path` against `base`.
    static std::string Normalise(const std::string& base, const std::string& path);

private:
    std::string baseFolder;
    std::vector<CatalogueEntry> entries; // sorted by key
};

} // namespace engine

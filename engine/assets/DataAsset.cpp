/*
 * Turns a key or path into one shared record per type and file. The name is resolved to a path
 * through the current catalogue, or by rule when it has no entry, and the cache is then searched
 * by type and path, so a key and a path that reach the same file share a record. On a miss the
 * JSON is read and given to the caller's decoder. Failures are cached as well, which keeps the log
 * to one line.
 */
#include "engine/assets/DataAsset.h"

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

#include <map>
#include <utility>

namespace engine::detail {

namespace {
struct Cached {
    std::shared_ptr<void> asset; // nullptr: failed, and already reported
};
std::map<std::pair<std::type_index, std::string>, Cached>& Cache() {
    static std::map<std::pair<std::type_index, std::string>, Cached> cache;
    return cache;
}
} // namespace

std::shared_ptr<void> ResolveDataAsset(std::type_index type, const std::string& keyOrPath,
                                       const DataDecoder& decode) {
    const CatalogueEntry* entry = AssetCatalogue::Current().Find(keyOrPath);
    std::string path;
    if (entry) {
        path = entry->path;
    } else {
        std::string rel = keyOrPath;
        // The size test comes first because size() - 5 would wrap on a shorter name.
        // "data/ui/popup_show" becomes "data/ui/popup_show.json".
        if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
        path = AssetCatalogue::Normalise("", AssetPath(rel));
    }
    auto slot = std::make_pair(type, path);
    auto& cache = Cache();
    if (auto it = cache.find(slot); it != cache.end()) return it->second.asset;
    if (entry && entry->kind != "data") {
        Log::Error("assets: '" + keyOrPath + "' is in \"" + entry->kind + "\", not a data asset");
        // The empty entry makes later calls return nullptr from the lookup above without logging
        // again.
        cache[slot] = {};
        return nullptr;
    }

    std::shared_ptr<void> asset;
    std::optional<Json> doc = ReadJsonFile(path);
    if (!doc) {
        Log::Error("assets: data asset '" + keyOrPath + "' (" + path + ") is missing or not valid JSON");
    } else {
        LoadContext ctx;
        ctx.file = path;
        asset = decode(*doc, ctx);
        if (!asset)
            Log::Error("assets: data asset '" + keyOrPath + "' (" + path + ") is not a " +
                       AssetLoaders::TypeName(type));
    }
    cache[slot] = {asset};
    return asset;
}

} // namespace engine::detail

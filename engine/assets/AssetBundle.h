#pragma once
// A downloadable, data-only package: one JSON manifest that names object templates and the pictures
// they show. It carries no code, and a bundle may only use the component types its reader allows,
// so a document from the network can build a card but cannot reach the rest of the game.
//
//   { "format": 1,
//     "objects": { "MyAdsBundle": { "name": "Card", "components": [...], "children": [...] } },
//     "images":  { "MyAdsBundle": { "Picture": "card.png" } } }   // object path -> file beside it
//
// Picture files are named relative to the manifest's own address and must stay beside it (no
// scheme, no "..", no absolute path); fetching and decoding them is the caller's business.
#include "engine/core/Reflection.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class AssetBundle {
public:
    static constexpr int FORMAT = 1;

    // Reads a manifest. Fails (nullopt, `error` set) on malformed JSON, another format, an object
    // that instances a template, uses a component type outside `allowedTypes`, or a picture name
    // that leaves the bundle.
    static std::optional<AssetBundle> Parse(std::string_view manifest, std::string source,
                                            const std::set<std::string, std::less<>>& allowedTypes,
                                            std::string& error);

    // The object of that name; nullptr when the bundle has none.
    TemplateRef LoadAsset(std::string_view name) const;
    // Object path inside that object -> picture file, for the pictures it shows.
    const std::map<std::string, std::string>& Images(std::string_view name) const;
    // `file` resolved against the manifest's address (`https://host/promo/bundle.json` + `a.png`).
    static std::string ResolveUrl(std::string_view manifestUrl, std::string_view file);

private:
    std::map<std::string, TemplateRef, std::less<>> objects;
    std::map<std::string, std::map<std::string, std::string>, std::less<>> images;
};

} // namespace engine

/*
 * Turns a manifest into templates and picture names, checking each object and picture file name
 * before it is kept. Parse walks each object against the allowed component types, builds its
 * template, and then accepts picture tables only for objects already read, so the objects must be
 * handled first. Any refusal ends the parse with an error and no bundle. The finished bundle is
 * only looked up by name, and ResolveUrl turns a picture name into an address for the caller to
 * fetch.
 */
#include "engine/assets/AssetBundle.h"

#include "engine/core/Template.h"

#include <cctype>

namespace engine {
namespace {

// Depth-first over an object and its children; false with `error` at the first refused piece.
bool CheckObject(const Json& object, const std::set<std::string, std::less<>>& allowed,
                 const std::string& path, int depth, std::string& error) {
    // The root is depth 0, so 32 levels of children pass and the next is refused, which bounds the
    // recursion.
    if (depth > 32) {
        error = "objects nested too deep at '" + path + "'";
        return false;
    }
    if (!object.is_object()) {
        error = "'" + path + "' is not an object";
        return false;
    }
    // The member's presence is enough to refuse, whatever its value.
    if (object.contains("template")) {
        error = "'" + path + "' instances a template, which a bundle may not do";
        return false;
    }
    if (auto it = object.find("components"); it != object.end()) {
        if (!it->is_array()) {
            error = "'" + path + "' has components that are not a list";
            return false;
        }
        for (const Json& c : *it) {
            // contains() comes first because operator[] on a const Json must not be given a
            // missing key.
            const Json* type = c.is_object() && c.contains("type") ? &c["type"] : nullptr;
            if (!type || !type->is_string() || !allowed.contains(type->get<std::string>())) {
                error = "'" + path + "' uses a component type a bundle may not use" +
                        (type && type->is_string() ? " ('" + type->get<std::string>() + "')" : "");
                return false;
            }
        }
    }
    if (auto it = object.find("children"); it != object.end()) {
        if (!it->is_array()) {
            error = "'" + path + "' has children that are not a list";
            return false;
        }
        for (const Json& child : *it) {
            std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                                   ? child["name"].get<std::string>()
                                   : "?";
            if (!CheckObject(child, allowed, path + "/" + name, depth + 1, error)) return false;
        }
    }
    return true;
}

// A plain file name or sub-path beside the manifest: no scheme, host, absolute path or "..".
bool IsLocalFile(std::string_view file) {
    if (file.empty() || file.size() > 200 || file.front() == '/') return false;
    // The cast keeps isalnum defined for bytes above 127. A colon is not in the set, so a name
    // with a scheme already fails here.
    for (char c : file)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' || c == '/'))
            return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second pass starts at 2, the size, finds
    // an empty part and refuses it.
    while (start <= file.size()) {
        size_t end = file.find('/', start);
        std::string_view part =
            file.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

} // namespace

std::optional<AssetBundle> AssetBundle::Parse(std::string_view manifest, std::string source,
                                              const std::set<std::string, std::less<>>& allowedTypes,
                                              std::string& error) {
    // No callback, no exceptions, comments allowed: malformed text comes back as a discarded
    // value, tested next.
    Json doc = Json::parse(manifest, nullptr, false, true);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    if (!doc.contains("format") || !doc["format"].is_number_integer() || doc["format"].get<int>() != FORMAT) {
        error = "not a bundle of format " + std::to_string(FORMAT);
        return std::nullopt;
    }
    if (!doc.contains("objects") || !doc["objects"].is_object()) {
        error = "no \"objects\"";
        return std::nullopt;
    }
    AssetBundle bundle;
    for (auto& [name, object] : doc["objects"].items()) {
        // Checked before the template is built, so a refused object never reaches
        // Template::FromJson.
        if (!CheckObject(object, allowedTypes, name, 0, error)) return std::nullopt;
        bundle.objects.emplace(name, Template::FromJson(object, source + "#" + name));
    }
    if (auto it = doc.find("images"); it != doc.end()) {
        if (!it->is_object()) {
            error = "\"images\" is not an object";
            return std::nullopt;
        }
        for (auto& [name, table] : it->items()) {
            if (!bundle.objects.contains(name) || !table.is_object()) {
                error = "pictures for '" + name + "', which is not an object of the bundle";
                return std::nullopt;
            }
            auto& out = bundle.images[name];
            for (auto& [path, file] : table.items()) {
                if (!file.is_string() || !IsLocalFile(file.get<std::string>())) {
                    error = "picture of '" + name + "/" + path + "' is not a file beside the bundle";
                    return std::nullopt;
                }
                out.emplace(path, file.get<std::string>());
            }
        }
    }
    return bundle;
}

TemplateRef AssetBundle::LoadAsset(std::string_view name) const {
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : it->second;
}

const std::map<std::string, std::string>& AssetBundle::Images(std::string_view name) const {
    // Static, so the reference returned for an unknown name stays valid.
    static const std::map<std::string, std::string> none;
    auto it = images.find(name);
    return it == images.end() ? none : it->second;
}

std::string AssetBundle::ResolveUrl(std::string_view manifestUrl, std::string_view file) {
    // Cut the query and fragment first, since a slash inside them would be taken for the end of
    // the folder.
    std::string_view base = manifestUrl.substr(0, manifestUrl.find_first_of("?#"));
    const size_t slash = base.rfind('/');
    const size_t authority = base.find("//");
    if (slash == std::string_view::npos || (authority != std::string_view::npos && slash <= authority + 1))
        return std::string(base) + "/" + std::string(file);
    return std::string(base.substr(0, slash + 1)) + std::string(file);
}

} // namespace engine

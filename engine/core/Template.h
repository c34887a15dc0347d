#pragma once
// Scenes and templates as data: a JSON tree of objects. See engine/core/README.md for the format.
#include "engine/core/Reflection.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Template {
public:
    std::string source; // file or key, for messages
    Json root;          // {"name":..., "components":[...], "children":[...]} (one object)

    // Reads a template file (comments allowed). Errors are logged; nullptr on failure.
    static TemplateRef LoadFile(const std::string& path);
    static TemplateRef FromJson(Json object, std::string source);
};

// Maps template keys to files. The asset catalogue installs its own; the default reads
// RRS_ASSETS_DIR/<key>.json (or <key> when it already ends in .json).
using TemplateResolver = std::function<TemplateRef(const std::string& key)>;
void SetTemplateResolver(TemplateResolver resolver);
TemplateRef ResolveTemplate(const std::string& key);
// The file of an asset key: relative keys live under the asset folder; absolute paths (tests, tools)
// are taken as they stand. A relative key with a ".." part is refused with an error and gives an
// empty path, which no loader can open. LeavesAssetFolder tells such keys.
std::string AssetPath(const std::string& relative);
bool LeavesAssetFolder(std::string_view key);
// A JSON file, comments allowed; nullopt when it is missing or not valid JSON (nothing logged).
[[nodiscard]] std::optional<Json> ReadJsonFile(const std::string& path);

// Builds detached object trees (not in any scene, not active) from JSON. References are resolved
// after the whole batch is built. Every fault is logged with file, object path and field, and the
// faulty piece is skipped.
class SceneBuilder {
public:
    // One load builds at most this many objects; the rest is refused with an error.
    static constexpr size_t MAX_OBJECTS = 50000;

    explicit SceneBuilder(std::string file) : limits(std::make_shared<Limits>()) {
        ctx.file = std::move(file);
    }
    std::unique_ptr<GameObject> Build(const Json& object);
    // Resolves the pending references against the roots built so far. Call once, after Build.
    void ResolveReferences(const std::vector<GameObject*>& roots);
    int ErrorCount() const { return ctx.errorCount; }

private:
    // Shared by a builder and the builders of the templates it instances.
    struct Limits {
        std::vector<std::pair<std::string, std::string>> templates; // (source, key) being instanced
        size_t objects = 0;
        bool capReported = false;
    };
    SceneBuilder(std::string file, std::shared_ptr<Limits> shared) : limits(std::move(shared)) {
        ctx.file = std::move(file);
    }
    std::shared_ptr<Limits> limits;
    std::unique_ptr<GameObject> BuildObject(const Json& j, const std::string& parentPath, int depth);
    void ApplyComponents(GameObject& go, const Json& list);
    void ApplyFields(Component& c, const TypeInfo& type, const Json& fields);
    void ApplyOverrides(GameObject& root, const Json& overrides);
    LoadContext ctx;
};

// Serialises a live tree to template JSON (used to copy live objects). References inside the tree
// become index paths; references outside it keep pointing at the same live object.
Json SerializeTree(const GameObject& root);

} // namespace engine

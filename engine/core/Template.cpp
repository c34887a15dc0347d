/*
 * Builds GameObject trees from JSON and writes live trees back in the same form. BuildObject
 * recurses through children; where an object names a template, a second SceneBuilder builds that
 * first, and the outer object's properties, overrides, components and children are laid over it.
 * Fields go through the Reflection table. References are merely collected on the way, so
 * ResolveReferences has to run once the tree is complete. Nested builders share one limits record
 * with the chain of open templates and the object count. A bad child or field is reported and left
 * out while the rest is still built.
 */
#include "engine/core/Template.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace engine {
namespace {
constexpr int MAX_DEPTH = 64;

// A function-local static is created on first use, so a resolver can be set even from a static
// initialiser in another source file.
TemplateResolver& Resolver() {
    static TemplateResolver r;
    return r;
}

TemplateRef DefaultResolve(const std::string& key) {
    // A loaded template is shared by later requests for the same key. Failures are not stored, so
    // a missing file is looked for again on the next call.
    static std::map<std::string, TemplateRef> cache;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string rel = key;
    // The extension is optional: "templates/bullet" and "templates/bullet.json" lead to the same
    // file, though they are cached under separate keys. The length is tested first because size()
    // - 5 would wrap around for a shorter key and make substr throw.
    if (rel.size() < 5 || rel.substr(rel.size() - 5) != ".json") rel += ".json";
    auto t = Template::LoadFile(AssetPath(rel));
    if (t) cache[key] = t;
    return t;
}

std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}
} // namespace

bool LeavesAssetFolder(std::string_view key) {
    if (!key.empty() && key[0] == '/') return false; // a path given by the program, not a key
    // Compares whole segments between slashes or backslashes: "a/../b" splits into "a", ".." and
    // "b" and gives true, while "a..b" is one ordinary name. A ".." counts even where the path
    // would end up inside the folder again.
    size_t start = 0;
    // With <= a trailing slash gives one last round with start equal to the size, which substr
    // accepts and answers with an empty segment.
    while (start <= key.size()) {
        size_t end = key.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = key.size();
        if (key.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

std::string AssetPath(const std::string& relative) {
    if (LeavesAssetFolder(relative)) {
        // Logged once per key: a scene may ask for it every frame.
        static std::set<std::string> reported;
        if (reported.insert(relative).second)
            Log::Error("asset key \"" + relative + "\" leaves the asset folder (\"..\"); refused");
        // Template::LoadFile finds no file under an empty path, so a refused key ends as a missing
        // template.
        return {};
    }
    if (!relative.empty() && relative[0] == '/') return relative;
    return std::string(RRS_ASSETS_DIR) + "/" + relative;
}

void SetTemplateResolver(TemplateResolver resolver) {
    Resolver() = std::move(resolver);
}

TemplateRef ResolveTemplate(const std::string& key) {
    // A resolver that has been set replaces the default one entirely, its cache included.
    if (Resolver()) return Resolver()(key);
    return DefaultResolve(key);
}

std::optional<Json> ReadJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    // The last two arguments turn exceptions off and allow comments in the file. A syntax error
    // gives a discarded value, which becomes nullopt, so callers cannot tell it from a file that
    // would not open.
    Json j = Json::parse(ss.str(), nullptr, false, true);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

TemplateRef Template::LoadFile(const std::string& path) {
    if (!std::filesystem::exists(path)) {
        Log::Error(path + ": template file not found");
        return nullptr;
    }
    auto j = ReadJsonFile(path);
    if (!j || !j->is_object()) {
        Log::Error(path + ": not a JSON object");
        return nullptr;
    }
    return FromJson(std::move(*j), path);
}

// source identifies the template in the cycle check and is what the codec writes out, so two
// templates with the same source count as one.
TemplateRef Template::FromJson(Json object, std::string source) {
    auto t = std::make_shared<Template>();
    t->root = std::move(object);
    t->source = std::move(source);
    return t;
}

bool FieldCodec<TemplateRef>::Read(const Json& j, TemplateRef& v, LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return true;
    }
    if (!j.is_string()) return false;
    v = ResolveTemplate(j.get<std::string>());
    // Reported here by key, so the result is still true; false would make the caller add an error
    // about the value type. The field is left empty.
    if (!v) ctx.Error(ctx.field, "missing template '" + j.get<std::string>() + "'");
    return true;
}

Json FieldCodec<TemplateRef>::Write(const TemplateRef& v, const SaveContext&) {
    if (!v) return nullptr;
    // Resolved templates remember their file; the resolver maps it back.
    return v->source;
}

std::unique_ptr<GameObject> SceneBuilder::Build(const Json& object) {
    return BuildObject(object, "", 0);
}

// Changes just what the JSON mentions, which lets it serve new objects, template instances and
// override targets alike. A bad value is reported and the old one stays.
static void ApplyObjectProperties(GameObject& go, const Json& j, LoadContext& ctx) {
    if (j.contains("name")) {
        if (j["name"].is_string())
            go.name = j["name"].get<std::string>();
        else
            ctx.Error("name", "expected a string");
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string())
            go.tag = j["tag"].get<std::string>();
        else
            ctx.Error("tag", "expected a string");
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        // A number has to lie in 0 to 31. A name is accepted if NameToLayer answers with 0 or
        // more.
        if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
            go.layer = l.get<int>();
        } else if (l.is_string() && Layers::NameToLayer(l.get<std::string>()) >= 0) {
            go.layer = Layers::NameToLayer(l.get<std::string>());
        } else {
            // Scalars only: dumping a deeply nested value would recurse once per level.
            ctx.Error("layer", "unknown layer " +
                                   (l.is_primitive() ? l.dump() : std::string("(") + l.type_name() + ")"));
        }
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean())
            go.SetActive(j["active"].get<bool>());
        else
            ctx.Error("active", "expected true or false");
    }
    Transform& t = go.transform();
    if (j.contains("position")) {
        Vector3 p;
        if (FieldCodec<Vector3>::Read(j["position"], p, ctx))
            t.SetLocalPosition(p);
        else
            ctx.Error("position", "expected [x, y] or [x, y, z]");
    }
    if (j.contains("rotation")) {
        if (j["rotation"].is_number())
            t.SetLocalRotation(j["rotation"].get<float>());
        else
            ctx.Error("rotation", "expected degrees");
    }
    if (j.contains("scale")) {
        Vector3 s;
        if (j["scale"].is_number()) {
            float k = j["scale"].get<float>();
            t.SetLocalScale({k, k, k});
        } else if (j["scale"].is_array() && j["scale"].size() == 2 &&
                   FieldCodec<Vector3>::Read(j["scale"], s, ctx)) {
            // Two numbers are caught before the general case so that z becomes 1: [2, 3] gives a
            // scale of (2, 3, 1).
            t.SetLocalScale({s.x, s.y, 1});
        } else if (FieldCodec<Vector3>::Read(j["scale"], s, ctx)) {
            t.SetLocalScale(s);
        } else {
            ctx.Error("scale", "expected a number, [x, y] or [x, y, z]");
        }
    }
}

// Returns null if the object cannot be made, and the caller then skips it with its subtree. The
// order is fixed: first the base object, then its own properties, then overrides, then added
// components, then children, so later steps build on what earlier ones made.
std::unique_ptr<GameObject> SceneBuilder::BuildObject(const Json& j, const std::string& parentPath,
                                                      int depth) {
    if (!j.is_object()) {
        ctx.objectPath = parentPath;
        ctx.Error("", "an object must be a JSON object");
        return nullptr;
    }
    // depth starts at 0 and carries on into templates, so level 64 is accepted and 65 refused.
    // This bounds the recursion whatever the file holds.
    if (depth > MAX_DEPTH) {
        ctx.objectPath = parentPath;
        ctx.Error("", "objects nested too deep");
        return nullptr;
    }
    std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "GameObject";
    std::string path = Join(parentPath, name);
    ctx.objectPath = path;

    std::unique_ptr<GameObject> go;
    if (j.contains("template")) {
        if (!j["template"].is_string()) {
            ctx.Error("template", "expected a template key");
            return nullptr;
        }
        std::string key = j["template"].get<std::string>();
        TemplateRef t = ResolveTemplate(key);
        if (!t) {
            ctx.Error("template", "missing template '" + key + "'");
            return nullptr;
        }
        // limits->templates lists the templates being built right now, outermost first; finding
        // this one there means that it contains itself. If a uses b and b asks for a again, the
        // message reads "a -> b -> a". Sources are compared and not keys, so two spellings of one
        // file still match.
        for (size_t i = 0; i < limits->templates.size(); ++i)
            if (limits->templates[i].first == t->source) {
                std::string cycle;
                for (size_t k = i; k < limits->templates.size(); ++k)
                    cycle += limits->templates[k].second + " -> ";
                ctx.Error("template", "template cycle: " + cycle + key);
                return nullptr;
            }
        // A template may start only in the first half of the depth limit: at depth 32 it is
        // accepted, at 33 refused.
        if (depth > MAX_DEPTH / 2) {
            ctx.Error("template", "templates nested too deep");
            return nullptr;
        }
        // Its own builder keeps the template's references and paths apart from the outer ones,
        // while the shared limits carry the cycle check and the object cap across both.
        SceneBuilder sub(t->source, limits);
        limits->templates.emplace_back(t->source, key);
        go = sub.BuildObject(t->root, "", depth + 1);
        // Has to follow the build whether it succeeded or not; otherwise a later sibling that uses
        // the same template would be taken for a cycle.
        limits->templates.pop_back();
        if (!go) {
            ctx.errorCount += sub.ErrorCount();
            return nullptr;
        }
        // Done before the outer object can rename the root, because names and "@0" inside a
        // template refer to its own tree. It also leaves no pending reference that could write
        // into a field replaced by an override.
        sub.ResolveReferences({go.get()});
        ctx.errorCount += sub.ErrorCount();
        ctx.objectPath = path;
        // Without a name in the JSON the object keeps the template root's name, so the path for
        // messages and children follows that.
        if (!j.contains("name")) path = Join(parentPath, go->name);
    } else {
        // Objects are counted where they are created, so a template instance counts through the
        // objects it builds. capReported limits this to one message for the whole load, nested
        // templates included.
        if (limits->objects >= MAX_OBJECTS) {
            if (!limits->capReported)
                ctx.Error("", "more than " + std::to_string(MAX_OBJECTS) +
                                  " objects in one load; the rest is skipped");
            limits->capReported = true;
            return nullptr;
        }
        ++limits->objects;
        go = std::make_unique<GameObject>(name);
    }
    ApplyObjectProperties(*go, j, ctx);
    // Runs before components and children are added, so an override path reaches what the template
    // brought and not the additions below.
    if (j.contains("overrides")) ApplyOverrides(*go, j["overrides"]);
    ctx.objectPath = path;
    if (j.contains("components")) ApplyComponents(*go, j["components"]);
    if (j.contains("children")) {
        if (!j["children"].is_array()) {
            ctx.objectPath = path;
            ctx.Error("children", "expected a list");
        } else {
            for (auto& cj : j["children"]) {
                auto child = BuildObject(cj, path, depth + 1);
                // A child that failed is left out, and its siblings are still built.
                if (!child) continue;
                // The list owns the child and parentPtr leads back; both have to be set, since the
                // link is made here directly.
                child->parentPtr = go.get();
                go->childList.push_back(std::move(child));
            }
        }
    }
    return go;
}

void SceneBuilder::ApplyComponents(GameObject& go, const Json& list) {
    std::string path = ctx.objectPath;
    if (!list.is_array()) {
        ctx.Error("components", "expected a list");
        return;
    }
    for (auto& cj : list) {
        ctx.objectPath = path;
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.Error("components", "a component needs a \"type\"");
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = Reflection::Find(typeName);
        // A type without a factory, such as an abstract one, cannot be created and is reported
        // like an unknown name.
        if (!type || !type->factory) {
            ctx.Error("components", "unknown component type '" + typeName + "'");
            continue;
        }
        Component* c = nullptr;
        // The object already has its Transform, so this entry sets fields on the existing one
        // instead of attaching a second.
        if (typeName == "Transform") {
            c = &go.transform();
        } else {
            auto owned = type->factory();
            // The raw pointer is taken before ownership passes to the object. Attaching comes
            // before the fields are read, so property setters run on an attached component.
            c = owned.get();
            go.AttachComponent(std::move(owned));
        }
        ApplyFields(*c, *type, cj);
    }
}

void SceneBuilder::ApplyFields(Component& c, const TypeInfo& type, const Json& fields) {
    if (!fields.is_object()) {
        ctx.Error("fields", "expected an object");
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        // ApplyComponents passes the whole component entry as the field list, so its "type" key
        // turns up here.
        if (key == "type") continue;
        ctx.field = type.name + "." + key;
        // Handled ahead of the field table, so a registered field with this name is not reached
        // from JSON.
        if (key == "enabled") {
            auto* b = dynamic_cast<Behaviour*>(&c);
            if (b && it.value().is_boolean())
                b->SetEnabled(it.value().get<bool>());
            else
                ctx.Error(ctx.field, "expected true or false on a behaviour");
            continue;
        }
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            ctx.Error(ctx.field, "unknown field");
            continue;
        }
        // A field read again (two overrides of it) replaces its storage, so references met in the
        // earlier read would be written through freed memory: the later value wins outright.
        std::erase_if(ctx.refs, [&](const LoadContext::PendingRef& r) {
            return r.owner == &c && r.ownerField == ctx.field;
        });
        // Lets references met during the read record their owner, which the erase above compares
        // if the field is read again.
        ctx.component = &c;
        if (!f->read(c, it.value(), ctx))
            ctx.Error(ctx.field, "wrong value type (" + detail::JsonTypeName(it.value()) + ")");
        ctx.component = nullptr;
    }
    ctx.field.clear();
}

void SceneBuilder::ApplyOverrides(GameObject& root, const Json& overrides) {
    std::string base = ctx.objectPath;
    if (!overrides.is_array()) {
        ctx.Error("overrides", "expected a list");
        return;
    }
    for (auto& o : overrides) {
        ctx.objectPath = base;
        if (!o.is_object()) {
            ctx.Error("overrides", "expected an object");
            continue;
        }
        std::string p = o.contains("path") && o["path"].is_string() ? o["path"].get<std::string>() : "";
        // An override without a path, or with one that is not a string, applies to the root
        // itself.
        GameObject* target = p.empty() ? &root : root.FindChild(p);
        if (!target) {
            ctx.Error("overrides", "no child '" + p + "'");
            continue;
        }
        ctx.objectPath = Join(base, p);
        // It reads none of "path", "component" and "fields"; no copy (a deep value would recurse).
        ApplyObjectProperties(*target, o, ctx);
        if (o.contains("component")) {
            std::string typeName = o["component"].is_string() ? o["component"].get<std::string>() : "";
            const TypeInfo* type = Reflection::Find(typeName);
            Component* c = nullptr;
            if (type)
                for (auto& comp : target->Components()) {
                    const TypeInfo* ct = Reflection::Of(*comp);
                    // The type named in the override may be a base of the component's type; the
                    // first component that fits is taken.
                    if (ct && ct->IsA(*type)) {
                        c = comp.get();
                        break;
                    }
                }
            if (!c) {
                ctx.Error("overrides", "no component '" + typeName + "'");
                continue;
            }
            // Goes by the component's own type and not the one named, so an override that names a
            // base can still set fields of the derived type. Of was checked for null when the loop
            // picked this component.
            if (o.contains("fields")) ApplyFields(*c, *Reflection::Of(*c), o["fields"]);
        }
    }
}

void SceneBuilder::ResolveReferences(const std::vector<GameObject*>& roots) {
    // Taking the list out first leaves ctx.refs empty, so a second call does not assign the same
    // references again.
    auto refs = std::move(ctx.refs);
    ctx.refs.clear();
    for (auto& r : refs) {
        Object* target = nullptr;
        if (r.instanceId) {
            target = Object::FindByInstanceId(r.instanceId);
        } else if (!r.path.empty() && r.path[0] == '@') {
            // "@0.1.2" leads to roots[0], then to its child 1, then to that one's child 2. The
            // first number picks from roots because they have no common parent. An index out of
            // bounds gives null and ends the walk, and the reference is then reported as dangling.
            std::stringstream ss(r.path.substr(1));
            std::string part;
            GameObject* cur = nullptr;
            bool first = true;
            while (std::getline(ss, part, '.')) {
                int idx = std::atoi(part.c_str());
                const auto* list = first ? nullptr : &cur->children();
                if (first) {
                    cur = idx >= 0 && idx < static_cast<int>(roots.size()) ? roots[idx] : nullptr;
                    first = false;
                } else {
                    cur = idx >= 0 && idx < static_cast<int>(list->size()) ? (*list)[idx].get() : nullptr;
                }
                if (!cur) break;
            }
            target = cur;
        } else {
            std::string_view p = r.path;
            // "Root/Child" gives the head "Root" and hands "Child" to FindChild. Without a slash,
            // npos makes substr return the whole path as the head.
            size_t slash = p.find('/');
            std::string_view head = p.substr(0, slash);
            for (GameObject* root : roots)
                if (root && root->name == head) {
                    target = slash == std::string_view::npos ? root : root->FindChild(p.substr(slash + 1));
                    // Roots may share a name, so the search goes on to the next one if this root
                    // has no such child.
                    if (target) break;
                }
        }
        // Null if nothing was found or the target is not an object but a component; index and type
        // name are then ignored.
        auto* go = dynamic_cast<GameObject*>(target);
        if (go && r.componentIndex >= 0) {
            target = r.componentIndex < static_cast<int>(go->Components().size())
                         ? go->Components()[r.componentIndex].get()
                         : nullptr;
        } else if (go && !r.component.empty()) {
            const TypeInfo* type = Reflection::Find(r.component);
            // Cleared so that an object without the wanted component counts as dangling and is not
            // assigned in its place.
            target = nullptr;
            if (type)
                for (auto& comp : go->Components()) {
                    const TypeInfo* ct = Reflection::Of(*comp);
                    if (ct && ct->IsA(*type)) {
                        target = comp.get();
                        break;
                    }
                }
        }
        std::string shown = r.instanceId ? "object #" + std::to_string(r.instanceId) : "'" + r.path + "'";
        if (!r.component.empty()) shown += " (" + r.component + ")";
        if (!target) {
            ++ctx.errorCount;
            Log::Error(ctx.file + ": " + r.where + ": dangling reference " + shown);
        } else if (!r.assign(target)) {
            ++ctx.errorCount;
            Log::Error(ctx.file + ": " + r.where + ": reference " + shown + " is of the wrong type");
        }
    }
}

namespace {
// Covers the whole tree before a field is written, because a reference may point at an object that
// comes later.
void AssignPaths(const GameObject& go, const std::string& path, SaveContext& ctx) {
    ctx.paths[&go] = path;
    const auto& comps = go.Components();
    for (size_t i = 0; i < comps.size(); ++i)
        ctx.components[comps[i].get()] = {path, static_cast<int>(i)};
    const auto& ch = go.children();
    for (size_t i = 0; i < ch.size(); ++i)
        AssignPaths(*ch[i], path + "." + std::to_string(i), ctx);
}

Json WriteObject(const GameObject& go, const SaveContext& ctx) {
    Json j = Json::object();
    j["name"] = go.name;
    j["tag"] = go.tag;
    j["layer"] = go.layer;
    j["active"] = go.activeSelf();
    const Transform& t = go.transform();
    j["position"] = FieldCodec<Vector3>::Write(t.localPosition(), ctx);
    j["rotation"] = t.localRotation();
    j["scale"] = FieldCodec<Vector3>::Write(t.localScale(), ctx);
    Json comps = Json::array();
    for (auto& c : go.Components()) {
        // The Transform's values were written on the object itself above, where
        // ApplyObjectProperties reads them back.
        if (c.get() == &go.transform()) continue;
        const TypeInfo* type = Reflection::Of(*c);
        if (!type || !type->factory) {
            // typeid applied to a reference gives the component's actual class, not Component.
            const Component& unregistered = *c;
            Log::Warning("copy of " + go.Path() + ": component " + typeid(unregistered).name() +
                         " is not registered and is left out");
            continue;
        }
        Json cj = Json::object();
        cj["type"] = type->name;
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->enabled();
        // Collects the type and its bases, then writes from the base down. If a derived type
        // registers a field name again, its value overwrites the base's.
        std::vector<const TypeInfo*> chain;
        for (const TypeInfo* tt = type; tt; tt = tt->Base())
            chain.push_back(tt);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (auto& f : (*it)->fields)
                cj[f.name] = f.write(*c, ctx);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    for (auto& ch : go.children())
        children.push_back(WriteObject(*ch, ctx));
    j["children"] = std::move(children);
    return j;
}
} // namespace

Json SerializeTree(const GameObject& root) {
    SaveContext ctx;
    // The root gets number 0, so the paths resolve when the copy is rebuilt and passed to
    // ResolveReferences as the first root.
    AssignPaths(root, "@0", ctx);
    return WriteObject(root, ctx);
}

} // namespace engine

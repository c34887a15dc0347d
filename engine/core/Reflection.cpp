/*
 * Holds the process-wide registry of component types and structs, with the lookups and JSON
 * conversions around it. Registration files a TypeInfo under its name and its C++ type; field and
 * method searches then climb from a type through its registered bases. Codecs return false on JSON
 * of the wrong shape and leave the destination untouched. References are not resolved while
 * reading: ReadRefJson queues them in the LoadContext, and WriteRefJson produces the matching JSON
 * when saving.
 */
#include "engine/core/Reflection.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <sstream>
#include <unordered_map>

namespace engine {
namespace {
// The vectors own the infos and the maps point at them. Each info sits in its own allocation, so
// those pointers and the references handed out survive growth of the vectors.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::vector<std::unique_ptr<Reflection::StructInfo>> structs;
    std::unordered_map<std::type_index, Reflection::StructInfo*> structByType;
};
Registry& Reg() {
    // Built on the first call, so static initialisers in other source files can register types
    // whatever order they run in.
    static Registry r;
    return r;
}
} // namespace

const char* ArgKindName(MessageArg::Kind kind) {
    switch (kind) {
    case MessageArg::Kind::None:
        return "none";
    case MessageArg::Kind::Int:
        return "int";
    case MessageArg::Kind::Float:
        return "float";
    case MessageArg::Kind::Bool:
        return "bool";
    case MessageArg::Kind::String:
        return "string";
    case MessageArg::Kind::Object:
        return "object";
    }
    return "none";
}

// Counts the error and logs it as file, object path, field and message, for example "level.json:
// Root/Door: speed: wrong type". An empty field is left out.
void LoadContext::Error(const std::string& field, const std::string& message) {
    ++errorCount;
    std::string text = file + ": " + (objectPath.empty() ? "<root>" : objectPath);
    if (!field.empty()) text += ": " + field;
    Log::Error(text + ": " + message);
}

TypeInfo& Reflection::Register(std::string name, std::type_index type) {
    auto& r = Reg();
    // Registering a type again returns the existing info and ignores the new name.
    if (auto it = r.byType.find(type); it != r.byType.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    r.types.push_back(std::move(info));
    // If two types share a name, the later one takes over the name lookup; both stay reachable by
    // type.
    r.byName[name] = raw;
    r.byType.emplace(type, raw);
    return *raw;
}

const TypeInfo* Reflection::Find(std::string_view name) {
    auto& r = Reg();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* Reflection::Find(std::type_index type) {
    auto& r = Reg();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

const TypeInfo* Reflection::Of(const Component& c) {
    // typeid on a polymorphic reference gives the most derived type. An unregistered subclass
    // therefore yields nullptr, even when its base is registered.
    return Find(std::type_index(typeid(c)));
}

Reflection::StructInfo& Reflection::RegisterStruct(std::string name, std::type_index type) {
    auto& r = Reg();
    // Structs are indexed by type alone; a repeated registration keeps the first name.
    if (auto it = r.structByType.find(type); it != r.structByType.end()) return *it->second;
    auto info = std::make_unique<StructInfo>();
    info->name = std::move(name);
    StructInfo* raw = info.get();
    r.structs.push_back(std::move(info));
    r.structByType.emplace(type, raw);
    return *raw;
}

const Reflection::StructInfo* Reflection::FindStruct(std::type_index type) {
    auto& r = Reg();
    auto it = r.structByType.find(type);
    return it == r.structByType.end() ? nullptr : it->second;
}

const TypeInfo* TypeInfo::Base() const {
    // The base is looked up on each call, so it may be registered after the derived type. An
    // unregistered base ends the chain.
    return baseType ? Reflection::Find(*baseType) : nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // Derived types come first, so their field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method, MessageArg::Kind arg) const {
    // An exact argument match anywhere in the chain beats a method without arguments. Asked for
    // Int, with Open() on the derived type and Open(int) on the base, this returns the base's.
    // Without an exact match, the most derived no-argument method is used.
    const MethodInfo* fallback = nullptr;
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& m : t->methods) {
            if (m.name != method) continue;
            if (m.arg == arg) return &m;
            if (m.arg == MessageArg::Kind::None && !fallback) fallback = &m;
        }
    return fallback;
}

bool TypeInfo::HasMethod(std::string_view method) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& m : t->methods)
            if (m.name == method) return true;
    return false;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    // Comparing addresses is enough because each type has one info. A type counts as being itself.
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t == &other) return true;
    return false;
}

namespace detail {
bool ReadNumber(const Json& j, double& out) {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}
std::string JsonTypeName(const Json& j) {
    return j.type_name();
}

bool InRange(const Json& j, FieldRange range, LoadContext& ctx, const std::string& field) {
    double d;
    if (!ReadNumber(j, d)) return false; // the caller reports the wrong type
    // Both ends of the range are allowed.
    if (d >= range.min && d <= range.max) return true;
    // Stream formatting keeps the message short: 0.5 prints as 0.5, not 0.500000.
    auto text = [](double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    };
    ctx.Error(field, "out of range: " + text(d) + " (allowed " + text(range.min) + " to " + text(range.max) +
                         "); the field keeps its value");
    return false;
}
} // namespace detail

bool FieldCodec<Vector2>::Read(const Json& j, Vector2& v, LoadContext&) {
    // Extra elements are ignored, and the Vector3 codec relies on that when it passes its
    // three-element array here.
    if (j.is_array() && j.size() >= 2 && j[0].is_number() && j[1].is_number()) {
        v = {j[0].get<float>(), j[1].get<float>()};
        return true;
    }
    if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number() && j["y"].is_number()) {
        v = {j["x"].get<float>(), j["y"].get<float>()};
        return true;
    }
    return false;
}

bool FieldCodec<Vector3>::Read(const Json& j, Vector3& v, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3 && j[2].is_number()) {
        Vector2 xy;
        if (!FieldCodec<Vector2>::Read(j, xy, ctx)) return false;
        v = {xy.x, xy.y, j[2].get<float>()};
        return true;
    }
    Vector2 xy;
    if (!FieldCodec<Vector2>::Read(j, xy, ctx)) return false;
    // A missing or non-numeric z reads as 0, so 2D data such as {"x": 1, "y": 2} loads as (1, 2,
    // 0).
    float z = (j.is_object() && j.contains("z") && j["z"].is_number()) ? j["z"].get<float>() : 0.0f;
    v = {xy.x, xy.y, z};
    return true;
}

bool FieldCodec<Color>::Read(const Json& j, Color& v, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        // Alpha starts at 255, so the seven-character form without alpha is opaque.
        unsigned vals[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            unsigned x;
            // Reads two hex digits per channel: "#FF8000" gives 255, 128, 0, which become about 1,
            // 0.5, 0 after the division.
            if (std::sscanf(s.c_str() + 1 + i * 2, "%2x", &x) != 1) return false;
            vals[i] = x;
        }
        v = {vals[0] / 255.0f, vals[1] / 255.0f, vals[2] / 255.0f, vals[3] / 255.0f};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        for (auto& e : j)
            if (!e.is_number()) return false;
        // Array channels are taken as they are, on the 0..1 scale rather than 0..255.
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
             j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }
    return false;
}

// Accepts a path string, or an object with "ref" or "id" and optionally "component" and "ci". True
// means the reference was well formed and queued, not that its target exists. A malformed part
// returns false before anything is queued.
bool ReadRefJson(const Json& j, LoadContext& ctx, std::function<bool(Object*)> assign) {
    LoadContext::PendingRef r;
    if (j.is_string()) {
        r.path = j.get<std::string>();
    } else if (j.is_object() && (j.contains("ref") || j.contains("id"))) {
        if (j.contains("ref")) {
            if (!j["ref"].is_string()) return false;
            r.path = j["ref"].get<std::string>();
        }
        if (j.contains("id")) {
            if (!j["id"].is_number_unsigned()) return false;
            r.instanceId = j["id"].get<uint64_t>();
        }
        if (j.contains("component")) {
            if (!j["component"].is_string()) return false;
            r.component = j["component"].get<std::string>();
        }
        if (j.contains("ci")) {
            if (!j["ci"].is_number_integer()) return false;
            r.componentIndex = j["ci"].get<int>();
        }
    } else {
        return false;
    }
    // The location is copied now because the context describes only the field being read at this
    // moment.
    r.where = (ctx.objectPath.empty() ? std::string("<root>") : ctx.objectPath) +
              (ctx.field.empty() ? "" : ": " + ctx.field);
    r.assign = std::move(assign);
    r.owner = ctx.component;
    r.ownerField = ctx.field;
    ctx.refs.push_back(std::move(r));
    return true;
}

GameObject* AsGameObject(Object* o) {
    return dynamic_cast<GameObject*>(o);
}

Json WriteRefJson(const Object* target, const SaveContext& ctx) {
    if (!target) return nullptr;
    // A known path is preferred, then the owner's path with a component index, such as {"ref":
    // "Root/Door", "ci": 2}. The instance id is the last resort and can only be resolved while
    // that object is alive.
    if (auto it = ctx.paths.find(target); it != ctx.paths.end()) return Json{{"ref", it->second}};
    if (auto it = ctx.components.find(target); it != ctx.components.end())
        return Json{{"ref", it->second.first}, {"ci", it->second.second}};
    return Json{{"id", target->GetInstanceID()}};
}

} // namespace engine

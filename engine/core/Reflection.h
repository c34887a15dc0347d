/*
 * Builds type-erased closures out of member pointers, so that code holding a Component& and a
 * string can read, write or call a member. TypeBuilder and StructBuilder wrap members in lambdas
 * that cast to the concrete type and pass the value to the FieldCodec chosen by the member's type;
 * codecs nest, so a vector of records ends in scalar codecs. Reading runs with a LoadContext,
 * which gathers errors and postponed references. Writing runs with a SaveContext, whose path maps
 * have to be filled beforehand. A type has to be registered before loading or saving looks it up.
 */
#pragma once
// The single table of component types: name, factory, serialised fields and methods callable by
// name. Scene loading, SendMessage, Invoke, animation events and UI bindings all read it.
//
//   static const bool registered = engine::RegisterType<Gun>("Gun", [](engine::TypeBuilder<Gun>& t) {
//       t.Base<engine::Behaviour>();
//       t.Field("speed", &Gun::speed);
//       t.Method("OnAttack", &Gun::OnAttack);
//   });
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

using Json = nlohmann::json;
class GameObject;
class Template;
using TemplateRef = std::shared_ptr<const Template>;

// One argument of a call by name.
struct MessageArg {
    // Names the one member that holds the value; the rest keep their defaults. A Float argument of
    // 2.5 has f = 2.5 and i = 0, so reading i would lose the value.
    enum class Kind { None, Int, Float, Bool, String, Object };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Ref<Object> o;

    static MessageArg Int(int v) {
        MessageArg a;
        a.kind = Kind::Int;
        a.i = v;
        return a;
    }
    static MessageArg Float(float v) {
        MessageArg a;
        a.kind = Kind::Float;
        a.f = v;
        return a;
    }
    static MessageArg Bool(bool v) {
        MessageArg a;
        a.kind = Kind::Bool;
        a.b = v;
        return a;
    }
    static MessageArg String(std::string v) {
        MessageArg a;
        a.kind = Kind::String;
        a.s = std::move(v);
        return a;
    }
    static MessageArg Obj(Object* v) {
        MessageArg a;
        a.kind = Kind::Object;
        a.o = Ref<Object>(v);
        return a;
    }
};
const char* ArgKindName(MessageArg::Kind kind);

// Collects the errors of one load and the references to resolve once the whole tree exists.
struct LoadContext {
    // One reference met while reading, kept until its target exists: an object may refer to a
    // sibling that comes later in the file. ResolveReferences tries instanceId first, then path,
    // and then narrows the object it found to a component by index or by type name.
    struct PendingRef {
        std::string path;      // "Root/Child" by names, or "@0.1.2" by indices from the built roots
        std::string component; // type name, or empty
        // -1 means that no index was given; from 0 up it takes precedence over the type name.
        int componentIndex = -1;
        // 0 means unused, and path decides instead.
        uint64_t instanceId = 0; // a live object outside the tree
        std::string where;       // object path and field, for messages
        // Stores the target in the waiting field and returns false if its type does not fit.
        // FieldCodec<Ref<T>> passes a closure holding the field's address, so the component and
        // the field's storage have to stay in place until it has run.
        std::function<bool(Object*)> assign;
        // Together with ownerField this identifies the field, so that references from an earlier
        // read can be dropped before the same field is read again.
        const Component* owner = nullptr; // whose field was being read when it was met
        std::string ownerField;
    };
    std::string file;
    std::string objectPath;
    std::string field;                    // the field being read, for reference messages
    const Component* component = nullptr; // the component whose field is being read
    std::vector<PendingRef> refs;
    // Includes the errors of nested templates, which BuildObject adds from the inner builder.
    int errorCount = 0;
    void Error(const std::string& field, const std::string& message);
};

// Write side: maps live objects of the tree being copied to their index paths.
struct SaveContext {
    // The root is "@0", its second child "@0.1" and that child's first child "@0.1.0".
    std::map<const Object*, std::string> paths;                      // object -> "@0.1"
    std::map<const Object*, std::pair<std::string, int>> components; // component -> (object path, index)
};

// Enable leaves room for specialisations chosen by a trait, such as arithmetic or enum types. A
// type that matches no specialisation falls through to the general template further down, which
// expects a registered record.
template <class T, class Enable = void> struct FieldCodec;

// The closures cast the Component to the registering type without a check, so use a FieldInfo on a
// component of that type or of one derived from it.
struct FieldInfo {
    std::string name;
    // Returns false if the value does not suit the field and leaves that report to the caller.
    std::function<bool(Component&, const Json&, LoadContext&)> read;
    std::function<Json(const Component&, const SaveContext&)> write;
};

// arg records the parameter kind so that a caller can match it. call does not look at the kind
// again: an int method handed a Float argument would receive i, which is 0.
struct MethodInfo {
    std::string name;
    MessageArg::Kind arg = MessageArg::Kind::None;
    std::function<void(Component&, const MessageArg&)> call;
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    // Kept as a type_index and not as a pointer, so a type can name its base before that base is
    // registered; static initialisers in different source files have no fixed order among them.
    std::optional<std::type_index> baseType;
    std::function<std::unique_ptr<Component>()> factory; // empty for abstract types
    // Holds what was registered for this type itself. Inherited fields stay with the base, so a
    // full walk follows Base(), as WriteObject does.
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const TypeInfo* Base() const;
    const FieldInfo* FindField(std::string_view field) const;
    // Prefers the overload whose argument matches; a method without argument also matches.
    const MethodInfo* FindMethod(std::string_view method, MessageArg::Kind arg) const;
    bool HasMethod(std::string_view method) const;
    bool IsA(const TypeInfo& other) const;
};

class Reflection {
public:
    static TypeInfo& Register(std::string name, std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    // The most derived registered type of a live component.
    static const TypeInfo* Of(const Component& c);

    // Plain records (tuning values) embedded in components.
    struct StructInfo {
        std::string name;
        // The closures receive the record's address as void* and cast it back without a check, so
        // it has to point at the type that was registered. StructBuilder adds a reader and a
        // writer under the same name for a field.
        std::vector<std::pair<std::string, std::function<bool(void*, const Json&, LoadContext&)>>> readers;
        std::vector<std::pair<std::string, std::function<Json(const void*, const SaveContext&)>>> writers;
    };
    static StructInfo& RegisterStruct(std::string name, std::type_index type);
    static const StructInfo* FindStruct(std::type_index type);
};

// ---- codecs -------------------------------------------------------------------------------------

namespace detail {
bool ReadNumber(const Json& j, double& out);
std::string JsonTypeName(const Json& j);
} // namespace detail

// The values a numeric field accepts, both ends included. A value outside is refused with
// "out of range" naming the field, and the field keeps its value: for counts, rates and sizes that
// would otherwise overflow a conversion or exhaust memory.
struct FieldRange {
    double min = 0, max = 0;
};

namespace detail {
bool InRange(const Json& j, FieldRange range, LoadContext& ctx, const std::string& field);
} // namespace detail

template <> struct FieldCodec<bool> {
    // Integers count as booleans too: 0 gives false and 5 gives true. 1.0 and "true" in quotes are
    // refused, and v keeps its value.
    static bool Read(const Json& j, bool& v, LoadContext&) {
        if (j.is_boolean()) {
            v = j.get<bool>();
            return true;
        }
        if (j.is_number_integer()) {
            v = j.get<long long>() != 0;
            return true;
        }
        return false;
    }
    static Json Write(const bool& v, const SaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& v, LoadContext&) {
        double d;
        if (!detail::ReadNumber(j, d)) return false;
        // Out-of-range conversions are undefined behaviour: refuse them.
        if constexpr (std::is_integral_v<T>) {
            // Adding 1 to the maximum lets fractions above it through, because the cast cuts them
            // off: in an 8-bit unsigned field 255.9 gives 255, and 256 is refused. For 64-bit
            // types the maximum already rounds up to the next power of two, so a plain <= would
            // accept a value that does not fit. The negated form also refuses NaN.
            if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                  d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0))
                return false;
        } else {
            // The size test matters for float: 1e39 is finite as a double but too large for a
            // float.
            if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
                return false;
        }
        // The cast drops a fraction: 2.7 reaches an int field as 2.
        v = static_cast<T>(d);
        return true;
    }
    static Json Write(const T& v, const SaveContext&) { return v; }
};

template <class T> struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool Read(const Json& j, T& v, LoadContext& ctx) {
        using U = std::underlying_type_t<T>;
        // Goes through a local of the underlying type so that its range check applies: 300 is
        // refused for an enum stored in 8 bits.
        U u{};
        if (!FieldCodec<U>::Read(j, u, ctx)) return false;
        v = static_cast<T>(u);
        return true;
    }
    static Json Write(const T& v, const SaveContext&) { return static_cast<long long>(v); }
};

template <> struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& v, LoadContext&) {
        if (!j.is_string()) return false;
        v = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v, const SaveContext&) { return v; }
};

template <> struct FieldCodec<Vector2> {
    static bool Read(const Json& j, Vector2& v, LoadContext& ctx);
    static Json Write(const Vector2& v, const SaveContext&) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<Vector3> {
    static bool Read(const Json& j, Vector3& v, LoadContext& ctx);
    static Json Write(const Vector3& v, const SaveContext&) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Color> {
    // [r,g,b,a] in 0..1, or "#rrggbb[aa]".
    static bool Read(const Json& j, Color& v, LoadContext& ctx);
    static Json Write(const Color& v, const SaveContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return false;
        v.clear();
        // Sized once, before an element is read: a Ref element has its address saved for later,
        // and growing the vector would move it. Clearing first gives the elements default values
        // instead of old ones.
        v.resize(j.size());
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                // vector<bool> packs its bits and has no bool to bind a reference to, so the value
                // goes through a local.
                bool b = false;
                ok = FieldCodec<bool>::Read(j[i], b, ctx) && ok;
                v[i] = b;
            } else {
                // The read stands before "&& ok" so that it still runs after a failure: later
                // elements get their values and one bad entry does not hide the next.
                ok = FieldCodec<T>::Read(j[i], v[i], ctx) && ok;
            }
        }
        return ok;
    }
    static Json Write(const std::vector<T>& v, const SaveContext& ctx) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(FieldCodec<T>::Write(e, ctx));
        return a;
    }
};

// A reference to an object or component: {"ref":"Root/Child", "component":"Type"} or null.
// Resolved after the whole tree is built; the vector holding the Ref must not be resized meanwhile.
bool ReadRefJson(const Json& j, LoadContext& ctx, std::function<bool(Object*)> assign);
GameObject* AsGameObject(Object* o);
Json WriteRefJson(const Object* target, const SaveContext& ctx);

template <class T> struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        // Emptied first, so that null and a reference that cannot be resolved both leave an empty
        // Ref instead of the old target.
        v.Reset();
        if (j.is_null()) return true;
        // The lambda runs after this call has returned, so it keeps the field's address. Moving
        // the field before then would leave it writing to the old place.
        Ref<T>* slot = &v;
        return ReadRefJson(j, ctx, [slot](Object* o) {
            T* t = dynamic_cast<T*>(o);
            if (!t) {
                // A reference may name just the object although the field wants a component: a
                // Ref<Gun> that points at an object takes the Gun found on it.
                if (auto* go = AsGameObject(o)) t = FindComponentOn<T>(go);
            }
            // Reported by ResolveReferences as a reference of the wrong type; the Ref stays empty.
            if (!t) return false;
            *slot = Ref<T>(t);
            return true;
        });
    }
    static Json Write(const Ref<T>& v, const SaveContext& ctx) { return WriteRefJson(v.Get(), ctx); }

private:
    template <class U> static U* FindComponentOn(GameObject* go);
};

template <> struct FieldCodec<TemplateRef> {
    // A template by asset key or path: "templates/bullet".
    static bool Read(const Json& j, TemplateRef& v, LoadContext& ctx);
    static Json Write(const TemplateRef& v, const SaveContext&);
};

// Registered plain records.
template <class T, class Enable> struct FieldCodec {
    // A class passes this check even if it was not registered; Read then returns false and Write
    // gives an empty object.
    static_assert(std::is_class_v<T>, "no codec for this field type");
    static bool Read(const Json& j, T& v, LoadContext& ctx) {
        const auto* info = Reflection::FindStruct(typeid(T));
        if (!info || !j.is_object()) return false;
        bool ok = true;
        // Goes by the keys in the JSON, so a field that is not mentioned keeps its current value.
        // After a bad value the remaining keys are still read.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool found = false;
            for (auto& [name, reader] : info->readers) {
                if (name != it.key()) continue;
                found = true;
                if (!reader(&v, it.value(), ctx)) {
                    ctx.Error(name, "wrong value type (" + detail::JsonTypeName(it.value()) + ")");
                    ok = false;
                }
            }
            // An unknown key is reported but leaves ok as it is, so the rest of the record still
            // counts as read.
            if (!found) ctx.Error(it.key(), "unknown field of " + info->name);
        }
        return ok;
    }
    static Json Write(const T& v, const SaveContext& ctx) {
        Json o = Json::object();
        if (const auto* info = Reflection::FindStruct(typeid(T)))
            for (auto& [name, writer] : info->writers)
                o[name] = writer(&v, ctx);
        return o;
    }
};

// ---- builders -----------------------------------------------------------------------------------

template <class S> class StructBuilder {
public:
    explicit StructBuilder(Reflection::StructInfo& i) : info(i) {}
    // F fixes the codec at compile time; the lambdas carry just the member pointer and receive the
    // record's address when they are called.
    template <class F> StructBuilder& Field(const std::string& name, F S::*member) {
        info.readers.emplace_back(name, [member](void* p, const Json& j, LoadContext& ctx) {
            return FieldCodec<F>::Read(j, static_cast<S*>(p)->*member, ctx);
        });
        info.writers.emplace_back(name, [member](const void* p, const SaveContext& ctx) {
            return FieldCodec<F>::Write(static_cast<const S*>(p)->*member, ctx);
        });
        return *this;
    }
    template <class F> StructBuilder& Field(const std::string& name, F S::*member, FieldRange range) {
        static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "a range is for numbers");
        // Registers the plain reader and writer, then replaces the reader just added at the back.
        // The writer stays as it is, so the range limits reading alone.
        Field(name, member);
        info.readers.back().second = [member, range, name](void* p, const Json& j, LoadContext& ctx) {
            // ctx.field names the component field that holds the record, so the member is
            // appended: "Gun.tuning" and "rate" give "Gun.tuning.rate".
            const std::string field = ctx.field.empty() ? name : ctx.field + "." + name;
            // Returning true for a number keeps the caller from adding "wrong value type" to the
            // range error. Another kind of value that ends here returns false, and the caller
            // reports it.
            if (!detail::InRange(j, range, ctx, field)) return j.is_number(); // out of range: reported
            return FieldCodec<F>::Read(j, static_cast<S*>(p)->*member, ctx);
        };
        return *this;
    }

private:
    Reflection::StructInfo& info;
};

template <class S>
bool RegisterStruct(std::string name, const std::function<void(StructBuilder<S>&)>& build) {
    auto& info = Reflection::RegisterStruct(std::move(name), typeid(S));
    StructBuilder<S> b(info);
    // build has to hold a function: unlike in RegisterType, an empty one is not skipped but throws
    // std::bad_function_call.
    build(b);
    return true;
}

template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& i) : info(i) {}

    // B needs no registration of its own at this point, as only its type_index is stored.
    template <class B> TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info.baseType = std::type_index(typeid(B));
        return *this;
    }
    // C may be a base of T, since a pointer to an inherited member has the type of the class that
    // declares it. The casts therefore go from Component down to T and then up to C.
    template <class F, class C> TypeBuilder& Field(const std::string& name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info.fields.push_back(
            {name,
             [member](Component& c, const Json& j, LoadContext& ctx) {
                 return FieldCodec<F>::Read(j, static_cast<C&>(static_cast<T&>(c)).*member, ctx);
             },
             [member](const Component& c, const SaveContext& ctx) {
                 return FieldCodec<F>::Write(static_cast<const C&>(static_cast<const T&>(c)).*member, ctx);
             }});
        return *this;
    }
    template <class F, class C> TypeBuilder& Field(const std::string& name, F C::*member, FieldRange range) {
        static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "a range is for numbers");
        Field(name, member);
        // Replaces the reader that Field has just pushed, so nothing may be added to fields
        // between the two statements.
        info.fields.back().read = [member, range](Component& c, const Json& j, LoadContext& ctx) {
            if (!detail::InRange(j, range, ctx, ctx.field)) return j.is_number(); // out of range: reported
            return FieldCodec<F>::Read(j, static_cast<C&>(static_cast<T&>(c)).*member, ctx);
        };
        return *this;
    }
    template <class F>
    TypeBuilder& Property(const std::string& name, std::function<F(const T&)> get,
                          std::function<void(T&, F)> set, FieldRange range) {
        static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "a range is for numbers");
        // set is copied here and not moved, because the ranged reader below needs it too.
        Property<F>(name, std::move(get), set);
        info.fields.back().read = [set, range](Component& c, const Json& j, LoadContext& ctx) {
            if (!detail::InRange(j, range, ctx, ctx.field)) return j.is_number(); // out of range: reported
            F v{};
            if (!FieldCodec<F>::Read(j, v, ctx)) return false;
            set(static_cast<T&>(c), v);
            return true;
        };
        return *this;
    }
    // A field set through accessors (e.g. a property with side effects).
    template <class F>
    TypeBuilder& Property(const std::string& name, std::function<F(const T&)> get,
                          std::function<void(T&, F)> set) {
        info.fields.push_back({name,
                               [set](Component& c, const Json& j, LoadContext& ctx) {
                                   F v{};
                                   // The setter runs after a successful read, so a refused value
                                   // causes none of its side effects.
                                   if (!FieldCodec<F>::Read(j, v, ctx)) return false;
                                   set(static_cast<T&>(c), v);
                                   return true;
                               },
                               [get](const Component& c, const SaveContext& ctx) {
                                   return FieldCodec<F>::Write(get(static_cast<const T&>(c)), ctx);
                               }});
        return *this;
    }

    // The Method overloads derive the argument kind from the parameter type and drop the method's
    // return value. One name may be registered with several kinds; FindMethod then chooses among
    // them. A const method does not match these signatures.
    template <class R, class C> TypeBuilder& Method(const std::string& name, R (C::*fn)()) {
        Add(name, MessageArg::Kind::None, [fn](Component& c, const MessageArg&) { (Self(c).*fn)(); });
        return *this;
    }
    template <class R, class C> TypeBuilder& Method(const std::string& name, R (C::*fn)(int)) {
        Add(name, MessageArg::Kind::Int, [fn](Component& c, const MessageArg& a) { (Self(c).*fn)(a.i); });
        return *this;
    }
    template <class R, class C> TypeBuilder& Method(const std::string& name, R (C::*fn)(float)) {
        Add(name, MessageArg::Kind::Float, [fn](Component& c, const MessageArg& a) { (Self(c).*fn)(a.f); });
        return *this;
    }
    template <class R, class C> TypeBuilder& Method(const std::string& name, R (C::*fn)(bool)) {
        Add(name, MessageArg::Kind::Bool, [fn](Component& c, const MessageArg& a) { (Self(c).*fn)(a.b); });
        return *this;
    }
    template <class R, class C> TypeBuilder& Method(const std::string& name, R (C::*fn)(const std::string&)) {
        Add(name, MessageArg::Kind::String, [fn](Component& c, const MessageArg& a) { (Self(c).*fn)(a.s); });
        return *this;
    }
    template <class R, class C> TypeBuilder& Method(const std::string& name, R (C::*fn)(Ref<Object>)) {
        Add(name, MessageArg::Kind::Object, [fn](Component& c, const MessageArg& a) { (Self(c).*fn)(a.o); });
        return *this;
    }

private:
    // An unchecked cast: the component has to be a T, so look the method up through the
    // component's own type or its bases.
    static T& Self(Component& c) { return static_cast<T&>(c); }
    void Add(const std::string& name, MessageArg::Kind kind,
             std::function<void(Component&, const MessageArg&)> f) {
        info.methods.push_back({name, kind, std::move(f)});
    }
    TypeInfo& info;
};

template <class T>
bool RegisterType(std::string name, const std::function<void(TypeBuilder<T>&)>& build = {}) {
    auto& info = Reflection::Register(std::move(name), typeid(T));
    // A type that is abstract or lacks a default constructor gets no factory. It can still serve
    // as a base with fields and methods, but ApplyComponents refuses to create it and WriteObject
    // leaves it out.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.factory = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(info);
    // Without build the type is registered by name alone, with no base, fields or methods added
    // here.
    if (build) build(b);
    return true;
}

} // namespace engine

#include "engine/core/GameObject.h"

// Defined down here because GetComponent needs the complete GameObject. The constexpr test keeps
// that call from being compiled for a Ref to something that is not a component, such as
// Ref<Object>.
template <class T> template <class U> U* engine::FieldCodec<engine::Ref<T>>::FindComponentOn(GameObject* go) {
    if constexpr (std::is_base_of_v<Component, U>)
        return go->GetComponent<U>();
    else
        return nullptr;
}

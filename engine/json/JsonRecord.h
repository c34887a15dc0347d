#pragma once
// Plain records mapped to JSON. A record lists its members once, in declaration order:
//
//     struct CurrencyDataModel {
//         std::int32_t Quantity = 0;
//         RRS_JSON_FIELDS(CurrencyDataModel, Quantity)
//     };
//
// or by hand when the JSON name differs: `static constexpr auto Fields() { return std::tuple{
// engine::json::Field("ImgUrl", &Ad::imgUrl)}; }`.
//
// ToJson writes compact text with members in that order. FromJson matches members by name and reads
// the document as a patch over the record: unknown members are ignored, missing ones are untouched,
// null resets a member to its declared default, and so does a value of the wrong type (with a
// warning naming the member). Supported members: bool, integers, float, double, std::string,
// enums (as their number), std::optional (null when empty), std::vector, nested records, Value.
// Specialise JsonTraits for other types.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/json/Json.h"

namespace engine::json {

template <class C, class M> struct Field {
    constexpr Field(std::string_view name, M C::*member) : name(name), member(member) {}
    std::string_view name;
    M C::*member;
};

template <class T>
concept Record = requires {
    T::Fields();
};

// Where a read is in the document, for warnings.
class ReadContext {
public:
    void Push(std::string_view member);
    void PushIndex(std::size_t index);
    void Pop() { path.pop_back(); }
    void WrongType(std::string_view expected, const Value& got);
    int Warnings() const { return warnings; }

private:
    std::vector<std::string> path;
    int warnings = 0;
};

// Read returns false, leaving `out` untouched, when the value does not fit the type.
template <class T, class = void> struct JsonTraits; // no mapping for this member type

template <class T> inline constexpr bool IS_OPTIONAL = false;
template <class T> inline constexpr bool IS_OPTIONAL<std::optional<T>> = true;

template <class T> inline constexpr bool HAS_JSON_TRAITS = requires {
    JsonTraits<T>::NAME;
};

template <> struct JsonTraits<bool> {
    static constexpr std::string_view NAME = "boolean";
    static Value Write(bool v) { return v; }
    static bool Read(const Value& j, bool& out, ReadContext&) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    }
};

template <class T> struct JsonTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr std::string_view NAME = "integer";
    static Value Write(T v) {
        if constexpr (std::is_signed_v<T>)
            return static_cast<std::int64_t>(v);
        else
            return static_cast<std::uint64_t>(v);
    }
    // Whole numbers written as 2.0 are accepted; out-of-range numbers are a wrong type.
    static bool Read(const Value& j, T& out, ReadContext&) {
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
            out = static_cast<T>(u);
            return true;
        }
        if (j.is_number_integer()) {
            const auto i = j.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (i < 0 || static_cast<std::uint64_t>(i) > std::numeric_limits<T>::max()) return false;
            } else {
                if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return false;
            }
            out = static_cast<T>(i);
            return true;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!(std::trunc(d) == d) || d < static_cast<double>(std::numeric_limits<T>::min()) ||
                d >= std::ldexp(1.0, std::numeric_limits<T>::digits))
                return false;
            out = static_cast<T>(d);
            return true;
        }
        return false;
    }
};

template <class T> struct JsonTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr std::string_view NAME = "number";
    static Value Write(T v) {
        if constexpr (std::is_same_v<T, float>)
            return FloatValue(v);
        else
            return static_cast<double>(v);
    }
    static bool Read(const Value& j, T& out, ReadContext&) {
        if (!j.is_number()) return false;
        const double d = j.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return false;
        }
        out = static_cast<T>(d);
        return true;
    }
};

template <class T> struct JsonTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    using Under = std::underlying_type_t<T>;
    static constexpr std::string_view NAME = "integer";
    static Value Write(T v) { return JsonTraits<Under>::Write(static_cast<Under>(v)); }
    static bool Read(const Value& j, T& out, ReadContext& ctx) {
        Under u{};
        if (!JsonTraits<Under>::Read(j, u, ctx)) return false;
        out = static_cast<T>(u);
        return true;
    }
};

template <> struct JsonTraits<std::string> {
    static constexpr std::string_view NAME = "string";
    static Value Write(const std::string& v) { return v; }
    static bool Read(const Value& j, std::string& out, ReadContext&) {
        if (!j.is_string()) return false;
        out = j.get_ref<const std::string&>();
        return true;
    }
};

template <> struct JsonTraits<Value> {
    static constexpr std::string_view NAME = "any";
    static Value Write(const Value& v) { return v; }
    static bool Read(const Value& j, Value& out, ReadContext&) {
        out = j;
        return true;
    }
};

template <class T> struct JsonTraits<std::optional<T>> {
    static constexpr std::string_view NAME = JsonTraits<T>::NAME;
    static Value Write(const std::optional<T>& v) { return v ? JsonTraits<T>::Write(*v) : Value(nullptr); }
    static bool Read(const Value& j, std::optional<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        T value{};
        if (!JsonTraits<T>::Read(j, value, ctx)) return false;
        out = std::move(value);
        return true;
    }
};

template <class T> struct JsonTraits<std::vector<T>> {
    static constexpr std::string_view NAME = "array";
    static Value Write(const std::vector<T>& v) {
        Value a = Value::array();
        for (const auto& e : v)
            a.push_back(JsonTraits<T>::Write(e));
        return a;
    }
    // Elements that are null or of the wrong type become default elements, so indices stay put.
    static bool Read(const Value& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) return false;
        std::vector<T> items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            T item{};
            if (!j[i].is_null()) {
                ctx.PushIndex(i);
                if (!JsonTraits<T>::Read(j[i], item, ctx)) {
                    ctx.WrongType(JsonTraits<T>::NAME, j[i]);
                    item = T{};
                }
                ctx.Pop();
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
};

template <Record T> struct JsonTraits<T> {
    static constexpr std::string_view NAME = "object";

    static Value Write(const T& record) {
        Value o = Value::object();
        std::apply([&](const auto&... field) { (WriteField(o, record, field), ...); }, T::Fields());
        return o;
    }
    static bool Read(const Value& j, T& record, ReadContext& ctx) {
        if (!j.is_object()) return false;
        std::apply([&](const auto&... field) { (ReadField(j, record, field, ctx), ...); }, T::Fields());
        return true;
    }

private:
    template <class C, class M> static void WriteField(Value& o, const T& record, const Field<C, M>& field) {
        static_assert(HAS_JSON_TRAITS<M>, "member type has no JSON mapping; specialise JsonTraits");
        o[std::string(field.name)] = JsonTraits<M>::Write(record.*field.member);
    }
    template <class C, class M>
    static void ReadField(const Value& j, T& record, const Field<C, M>& field, ReadContext& ctx) {
        const auto it = j.find(field.name);
        if (it == j.end()) return;
        M& member = record.*field.member;
        if (it->is_null() && !IS_OPTIONAL<M>) {
            member = T{}.*field.member;
            return;
        }
        ctx.Push(field.name);
        if (!JsonTraits<M>::Read(*it, member, ctx)) {
            ctx.WrongType(JsonTraits<M>::NAME, *it);
            member = T{}.*field.member;
        }
        ctx.Pop();
    }
};

// Compact text of any mapped value (a record, a list of records, a scalar).
template <class T> std::string ToJson(const T& value) {
    return Dump(JsonTraits<T>::Write(value));
}

template <class T> Value ToJsonValue(const T& value) {
    return JsonTraits<T>::Write(value);
}

struct ReadResult {
    bool ok = false;
    std::string error;
    int warnings = 0; // members reset because of a wrong type

    explicit operator bool() const { return ok; }
};

// Fails, leaving `out` untouched, when the document is null or not of T's shape (for a record: not an
// object); a member's problems are warnings, not failures.
template <class T> ReadResult FromJsonValue(const Value& j, T& out) {
    ReadResult r;
    if (j.is_null()) {
        r.error = "document is null";
        return r;
    }
    ReadContext ctx;
    if (!JsonTraits<T>::Read(j, out, ctx)) {
        r.error =
            "document is " + std::string(TypeName(j)) + ", expected " + std::string(JsonTraits<T>::NAME);
        return r;
    }
    r.ok = true;
    r.warnings = ctx.Warnings();
    return r;
}

template <class T> ReadResult FromJson(std::string_view text, T& out, const ParseLimits& limits = {}) {
    ParseResult parsed = Parse(text, limits);
    if (!parsed) return ReadResult{false, std::move(parsed.error), 0};
    return FromJsonValue(parsed.value, out);
}

// A fresh T read from `text`, or nullopt.
template <class T> std::optional<T> FromJson(std::string_view text, const ParseLimits& limits = {}) {
    T value{};
    if (!FromJson(text, value, limits)) return std::nullopt;
    return value;
}

} // namespace engine::json

// RRS_JSON_FIELDS(Type, member, ...): declares Type::Fields() with each member under its own name.
#define RRS_JSON_PARENS_ ()
#define RRS_JSON_EXPAND_(...)                                                                                \
    RRS_JSON_EXPAND3_(RRS_JSON_EXPAND3_(RRS_JSON_EXPAND3_(RRS_JSON_EXPAND3_(__VA_ARGS__))))
#define RRS_JSON_EXPAND3_(...)                                                                               \
    RRS_JSON_EXPAND2_(RRS_JSON_EXPAND2_(RRS_JSON_EXPAND2_(RRS_JSON_EXPAND2_(__VA_ARGS__))))
#define RRS_JSON_EXPAND2_(...)                                                                               \
    RRS_JSON_EXPAND1_(RRS_JSON_EXPAND1_(RRS_JSON_EXPAND1_(RRS_JSON_EXPAND1_(__VA_ARGS__))))
#define RRS_JSON_EXPAND1_(...) __VA_ARGS__
#define RRS_JSON_FOR_EACH_(Type, ...) __VA_OPT__(RRS_JSON_EXPAND_(RRS_JSON_FOR_EACH_STEP_(Type, __VA_ARGS__)))
#define RRS_JSON_FOR_EACH_STEP_(Type, m, ...)                                                                \
    ::engine::json::Field(#m, &Type::m)                                                                      \
        __VA_OPT__(, RRS_JSON_FOR_EACH_AGAIN_ RRS_JSON_PARENS_(Type, __VA_ARGS__))
#define RRS_JSON_FOR_EACH_AGAIN_() RRS_JSON_FOR_EACH_STEP_
#define RRS_JSON_FIELDS(Type, ...)                                                                           \
    static constexpr auto Fields() {                                                                         \
        return std::tuple{RRS_JSON_FOR_EACH_(Type, __VA_ARGS__)};                                            \
    }

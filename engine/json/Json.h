#pragma once
// JSON documents over nlohmann-json that never throw at the caller: parsing is bounded in size and
// nesting, text that is not valid UTF-8 is repaired (U+FFFD) instead of rejected, and output is
// compact with members in insertion order. For records mapped to JSON see JsonRecord.h.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::json {

// Objects keep their members in insertion (declaration) order.
using Value = nlohmann::ordered_json;

struct ParseLimits {
    std::size_t maxBytes = 8 * 1024 * 1024;
    // Nested arrays and objects; `[[1]]` has depth 2.
    int maxDepth = 64;
};

struct [[nodiscard]] ParseResult {
    bool ok = false;
    Value value;
    std::string error;

    explicit operator bool() const { return ok; }
};

// A leading UTF-8 byte-order mark is skipped. Comments and trailing text are errors.
ParseResult Parse(std::string_view text, const ParseLimits& limits = {});

// Compact (no white space), strings written as UTF-8 with invalid bytes replaced by U+FFFD.
// `indent` >= 0 pretty-prints for humans.
std::string Dump(const Value& value, int indent = -1);

// Replaces every ill-formed UTF-8 sequence (maximal subpart) with U+FFFD.
std::string SanitizeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

// The double whose shortest decimal text is the float's: 0.1f is written as 0.1, not 0.100000001.
double FloatValue(float value);

// "null", "boolean", "number", "string", "array", "object".
std::string_view TypeName(const Value& value);

} // namespace engine::json

/*
 * Checks text before it reaches the nlohmann parser and turns the parser's exceptions into
 * results. Parse applies the byte limit, then the depth limit, then repairs ill-formed UTF-8, so a
 * document over a limit is turned away before the parser runs. The other functions write values
 * out, convert floats for clean output and name types.
 */
#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <system_error>

namespace engine::json {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0 with `bad` set to the length of the maximal
// ill-formed subpart to replace.
std::size_t SequenceAt(std::string_view s, std::size_t i, std::size_t& bad) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    int need;
    // Bounds for the second byte only. They are narrowed to bar overlong forms after E0 and F0,
    // and code points above U+10FFFF after F4.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 == 0xE0) {
        need = 2, lo = 0xA0;
    } else if (b0 == 0xED) {
        need = 2, hi = 0x9F; // no surrogates
    } else if (b0 >= 0xE1 && b0 <= 0xEF) {
        need = 2;
    } else if (b0 == 0xF0) {
        need = 3, lo = 0x90;
    } else if (b0 >= 0xF1 && b0 <= 0xF3) {
        need = 3;
    } else if (b0 == 0xF4) {
        need = 3, hi = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or anything from F5 up cannot start a sequence.
        bad = 1;
        return 0;
    }
    for (int k = 1; k <= need; ++k) {
        if (i + k >= s.size()) {
            bad = s.size() - i;
            return 0;
        }
        const auto b = static_cast<unsigned char>(s[i + k]);
        const unsigned char min = k == 1 ? lo : 0x80;
        const unsigned char max = k == 1 ? hi : 0xBF;
        if (b < min || b > max) {
            // The byte that broke the sequence is not consumed: for E2 82 41 this gives 2, so the
            // 41 is scanned again as "A".
            bad = k;
            return 0;
        }
    }
    return need + 1;
}

// Depth of nested containers, skipping strings; stops early once past the limit.
int MaxDepth(std::string_view s, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : s) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With a limit of 2, "[[[" returns 3 at the third bracket and the rest is not scanned.
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // Mismatched brackets are not detected here; the parser rejects them.
            --depth;
        }
    }
    return deepest;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t bad = 0;
        const std::size_t n = SequenceAt(text, i, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t bad = 0;
        const std::size_t n = SequenceAt(text, i, bad);
        if (n > 0) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            out.append(REPLACEMENT);
            // The length is at least 1 here, so the loop moves on.
            i += bad;
        }
    }
    return out;
}

ParseResult Parse(std::string_view text, const ParseLimits& limits) {
    ParseResult result;
    if (text.size() > limits.maxBytes) {
        result.error = "document of " + std::to_string(text.size()) + " bytes is over the limit of " +
                       std::to_string(limits.maxBytes);
        return result;
    }
    if (MaxDepth(text, limits.maxDepth) > limits.maxDepth) {
        result.error = "document nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return result;
    }
    // Declared outside the if because text may become a view into it and must stay valid through
    // the parse.
    std::string repaired;
    if (!IsValidUtf8(text)) {
        repaired = SanitizeUtf8(text);
        text = repaired;
    }
    try {
        // No callback, exceptions on, and comments in the text rejected.
        result.value = Value::parse(text.begin(), text.end(), nullptr, true, false);
        result.ok = true;
    } catch (const std::exception& e) {
        result.value = nullptr;
        result.error = e.what();
    }
    return result;
}

std::string Dump(const Value& value, int indent) {
    try {
        // A negative indent gives one compact line, while 0 still breaks lines. Ill-formed UTF-8
        // in a string is replaced instead of throwing.
        return value.dump(indent < 0 ? -1 : indent, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception&) {
        return "null"; // only allocation failure gets here
    }
}

double FloatValue(float value) {
    if (!std::isfinite(value)) return value;
    char buffer[64];
    // The shortest text that reads back as the same float is parsed as a double: 0.1f gives "0.1"
    // and then 0.1, where a plain cast gives 0.10000000149011612.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double d = value;
    std::from_chars(buffer, written.ptr, d);
    return d;
}

std::string_view TypeName(const Value& value) {
    switch (value.type()) {
    case Value::value_t::null:
        return "null";
    case Value::value_t::boolean:
        return "boolean";
    case Value::value_t::number_integer:
    case Value::value_t::number_unsigned:
    case Value::value_t::number_float:
        return "number";
    case Value::value_t::string:
        return "string";
    case Value::value_t::array:
        return "array";
    case Value::value_t::object:
        return "object";
    default:
        return "binary";
    }
}

} // namespace engine::json

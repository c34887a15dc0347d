/*
 * Copies the text in one pass, replacing indexed placeholders. Inserted values are not scanned
 * again, so braces inside a value stay literal.
 */
#include "engine/core/Format.h"

#include <cctype>

namespace engine {

std::string FormatIndexed(std::string_view text, std::span<const std::string> values) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '{') {
            size_t j = i + 1;
            size_t index = 0;
            // Nine digits at most: more cannot name a value and must not overflow.
            while (j < text.size() && j - i <= 9 && std::isdigit(static_cast<unsigned char>(text[j]))) {
                index = index * 10 + static_cast<size_t>(text[j] - '0');
                ++j;
            }
            if (j > i + 1 && j < text.size() && text[j] == '}' && index < values.size()) {
                out += values[index];
                i = j + 1;
                continue;
            }
        }
        // A failed placeholder copies only its brace, and the rest follows as plain text: with the
        // single value x, "{0}{5}" gives "x{5}" and "{{0}" gives "{x".
        out += text[i];
        ++i;
    }
    return out;
}

} // namespace engine

#include "engine/locale/TextCase.h"

namespace engine {
namespace {

bool Odd(char32_t c) {
    return (c & 1u) != 0;
}

// One UTF-8 sequence at s[i]: its code point and length; 0 length for a byte that starts none.
size_t Decode(std::string_view s, size_t i, char32_t& cp) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t n;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xe0) == 0xc0) {
        cp = c & 0x1f;
        n = 2;
    } else if ((c & 0xf0) == 0xe0) {
        cp = c & 0x0f;
        n = 3;
    } else if ((c & 0xf8) == 0xf0) {
        cp = c & 0x07;
        n = 4;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3f);
    }
    // Overlong forms and surrogates are not characters: leave their bytes alone.
    static constexpr char32_t MIN[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

} // namespace

char32_t ToUpperCodepoint(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c < 0x80) return c;
    // Latin-1: à..þ except the division sign; ÿ has its capital far away.
    if (c >= 0xe0 && c <= 0xfe && c != 0xf7) return c - 32;
    if (c == 0xff) return 0x178;
    // Latin Extended-A: pairs of capital then small, with two runs that start on an odd code point.
    if ((c >= 0x100 && c <= 0x12f) || (c >= 0x132 && c <= 0x137) || (c >= 0x14a && c <= 0x177))
        return Odd(c) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e)) return Odd(c) ? c : c - 1;
    if (c == 0x131) return U'I';
    if (c == 0x17f) return U'S';
    // Vietnamese horned letters.
    if (c == 0x1a1) return 0x1a0;
    if (c == 0x1b0) return 0x1af;
    // Greek.
    if (c >= 0x3b1 && c <= 0x3c9) return c == 0x3c2 ? 0x3a3 : c - 32;
    if (c == 0x3ac) return 0x386;
    if (c >= 0x3ad && c <= 0x3af) return c - 37;
    if (c == 0x3cc) return 0x38c;
    if (c == 0x3cd || c == 0x3ce) return c - 63;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44f) return c - 32;
    if (c >= 0x450 && c <= 0x45f) return c - 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48a && c <= 0x4bf) || (c >= 0x4d0 && c <= 0x52f))
        return Odd(c) ? c - 1 : c;
    // Latin Extended Additional (the Vietnamese tone-marked vowels among them), capital then small.
    if ((c >= 0x1e00 && c <= 0x1e95) || (c >= 0x1ea0 && c <= 0x1eff)) return Odd(c) ? c - 1 : c;
    return c;
}

std::string ToUpperUtf8(std::string_view utf8, RichTextTags tags) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        if (tags == RichTextTags::Keep && utf8[i] == '<') {
            const size_t close = utf8.find('>', i);
            if (close != std::string_view::npos) {
                out.append(utf8.substr(i, close + 1 - i));
                i = close + 1;
                continue;
            }
        }
        char32_t cp = 0;
        const size_t n = Decode(utf8, i, cp);
        if (n == 0) {
            out += utf8[i++];
            continue;
        }
        if (n == 1)
            out += static_cast<char>(ToUpperCodepoint(cp));
        else
            Encode(ToUpperCodepoint(cp), out);
        i += n;
    }
    return out;
}

} // namespace engine

/*
 * Turns UTF-8 label text into a list of characters that each carry their own style. The text is
 * decoded to code points first, then scanned once: a recognised tag changes the current style and
 * yields no character, while everything else is emitted with the style in force. A stack holds the
 * style from before each open tag, so closing one restores it. Nothing is rejected as an error;
 * malformed tags and bytes still produce visible characters.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine::ui {

namespace {
struct Named {
    const char* name;
    uint32_t rgba;
};
constexpr Named COLOR_NAMES[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},    {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},   {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"gray", 0x808080ff},     {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
    {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},   {"navy", 0x000080ff},      {"olive", 0x808000ff},
    {"orange", 0xffa500ff},  {"purple", 0x800080ff},   {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
    {"teal", 0x008080ff},    {"white", 0xffffffff},    {"yellow", 0xffff00ff},
};

// Red sits in the top byte and alpha in the lowest, as in the table above.
Color FromRgba(uint32_t v) {
    return {((v >> 24) & 255) / 255.0f, ((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f,
            (v & 255) / 255.0f};
}

// The lambda takes unsigned char because tolower is undefined for negative values other than EOF.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The length check matters for a lone quote, which is both front and back; size() - 2 would wrap
// around.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

enum class Tag { Bold, Italic, Color, Size };

struct Style {
    Tag tag;
    bool bold, italic, hasColor;
    Color color;
    float size;
};
} // namespace

// Accepts quoted values and ignores case. On failure out is left untouched.
bool ParseColorValue(std::string_view text, Color& out) {
    text = Unquote(text);
    if (!text.empty() && text[0] == '#') {
        std::string_view hex = text.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        uint32_t v = 0;
        // from_chars stops at the first bad digit and still reports success, so "12zz00" would
        // pass as 0x12 without this check.
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        auto res = std::from_chars(hex.data(), hex.data() + hex.size(), v, 16);
        if (res.ec != std::errc()) return false;
        // Six digits get full alpha: ff8000 becomes 0xff8000ff.
        if (hex.size() == 6) v = (v << 8) | 0xff;
        out = FromRgba(v);
        return true;
    }
    std::string name = Lower(text);
    for (auto& n : COLOR_NAMES)
        if (name == n.name) {
            out = FromRgba(n.rgba);
            return true;
        }
    return false;
}

// The lead byte gives the number of continuation bytes, each adding six bits: E2 82 AC starts as
// 2, becomes 0x82, then 0x20AC. An invalid sequence yields one U+FFFD and skips one byte, so
// decoding picks up again at the next byte. Each step consumes at least one byte per code point,
// so the reserve is enough.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xe0) == 0xc0) {
            cp = c & 0x1f;
            extra = 1;
        } else if ((c & 0xf0) == 0xe0) {
            cp = c & 0x0f;
            extra = 2;
        } else if ((c & 0xf8) == 0xf0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        }
        // Smallest code point for each sequence length. It rejects overlong forms such as C0 80,
        // which decodes to 0; surrogates and values above 0x10ffff are refused as well.
        static constexpr uint32_t MIN[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < MIN[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

std::vector<RichChar> ParseRichText(std::string_view utf8, bool rich) {
    std::u32string text = DecodeUtf8(utf8);
    std::vector<RichChar> out;
    out.reserve(text.size());
    // The tag of the current style is not read; it has meaning in the stack's entries.
    Style cur{Tag::Bold, false, false, false, Color::White(), 0};
    std::vector<Style> stack; // the style before each open tag, with that tag
    auto emit = [&](uint32_t cp) {
        out.push_back({cp, cur.bold, cur.italic, cur.hasColor, cur.color, cur.size});
    };

    size_t i = 0;
    while (i < text.size()) {
        if (!rich || text[i] != U'<') {
            emit(text[i++]);
            continue;
        }
        size_t close = text.find(U'>', i + 1);
        // Without a closing bracket ahead this is a plain "<".
        if (close == std::u32string::npos) {
            emit(text[i++]);
            continue;
        }
        // Tags are ASCII; anything else inside means it is not a tag.
        std::string body;
        bool ascii = true;
        for (size_t k = i + 1; k < close; ++k) {
            if (text[k] > 0x7e || text[k] < 0x20) {
                ascii = false;
                break;
            }
            body.push_back(static_cast<char>(text[k]));
        }
        bool handled = false;
        if (ascii && !body.empty()) {
            if (body[0] == '/') {
                std::string name = Lower(body.substr(1));
                Tag t;
                bool known = true;
                if (name == "b")
                    t = Tag::Bold;
                else if (name == "i")
                    t = Tag::Italic;
                else if (name == "color")
                    t = Tag::Color;
                else if (name == "size")
                    t = Tag::Size;
                else
                    known = false;
                if (known) {
                    // Close the innermost open tag of that kind (and what was opened inside it).
                    for (size_t k = stack.size(); k-- > 0;)
                        if (stack[k].tag == t) {
                            // The entry holds the style from before that tag, so inner tags end
                            // with it. In "<b><i>x</b>y</i>" the y is plain, and the later </i>
                            // finds nothing open and is shown as written.
                            cur = stack[k];
                            stack.resize(k);
                            handled = true;
                            break;
                        }
                }
            } else {
                std::string name = body, value;
                if (auto eq = body.find('='); eq != std::string::npos) {
                    name = body.substr(0, eq);
                    value = body.substr(eq + 1);
                }
                name = Lower(name);
                // Copied before the style changes; this is what the closing tag brings back. It is
                // pushed only if the tag proves valid.
                Style saved = cur;
                if (name == "b" && value.empty()) {
                    saved.tag = Tag::Bold;
                    cur.bold = true;
                    handled = true;
                } else if (name == "i" && value.empty()) {
                    saved.tag = Tag::Italic;
                    cur.italic = true;
                    handled = true;
                } else if (name == "color") {
                    Color c;
                    if (ParseColorValue(value, c)) {
                        saved.tag = Tag::Color;
                        cur.hasColor = true;
                        cur.color = c;
                        handled = true;
                    }
                } else if (name == "size") {
                    std::string_view v = Unquote(value);
                    float n = 0;
                    auto res = std::from_chars(v.data(), v.data() + v.size(), n);
                    // The whole value must be a number, so "12px" fails. The range check also
                    // turns away zero, negatives, infinity and NaN, keeping 0 free to mean the
                    // label's own size.
                    if (res.ec == std::errc() && res.ptr == v.data() + v.size() && n > 0 && n <= 1000) {
                        saved.tag = Tag::Size;
                        cur.size = n;
                        handled = true;
                    }
                }
                if (handled) stack.push_back(saved);
            }
        }
        if (handled) {
            i = close + 1;
        } else {
            // Only the "<" is emitted and scanning resumes right after it, so a real tag further
            // in still counts: in "a <b <i>x" the text "b <i" is no tag, yet <i> is then found.
            emit(text[i++]);
        }
    }
    return out;
}

} // namespace engine::ui

#pragma once
// The rich-text subset of UI labels: <b>, <i>, <color=#rrggbb>, <color=#rrggbbaa>, <color=name>
// and <size=N> (pixels at the canvas's reference scale), each closed by its </tag>; tags nest.
// Anything else that looks like a tag (unknown names, bad values, a closing tag with nothing
// open) is shown as written. Text is UTF-8; bytes that are not are shown as U+FFFD.
#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

struct RichChar {
    uint32_t codepoint = 0;
    bool bold = false;
    bool italic = false;
    bool hasColor = false;
    Color color;
    float size = 0; // from <size>; 0: the label's size
};

// With rich == false every character is literal.
std::vector<RichChar> ParseRichText(std::string_view utf8, bool rich);
// "#rrggbb", "#rrggbbaa" or one of the colour names (red, green, blue, white, black, yellow,
// orange, grey/gray, cyan/aqua, magenta/fuchsia, lime, maroon, navy, olive, purple, silver, teal,
// brown, darkblue, lightblue).
bool ParseColorValue(std::string_view text, Color& out);
std::u32string DecodeUtf8(std::string_view utf8);

} // namespace engine::ui

#pragma once
// Upper-casing of UTF-8 text for labels shown in capitals: Latin (with the Vietnamese letters, both
// precomposed and with combining marks), Greek and Cyrillic; other characters and bytes that are not
// UTF-8 pass through unchanged. Not locale-specific casing (no Turkish dotted I): the game's
// languages need none.
#include <string>
#include <string_view>

namespace engine {

enum class RichTextTags { Convert, Keep };

// With RichTextTags::Keep, anything from '<' to the next '>' is copied as written, so
// "<color=red>ngày</color>" gives "<color=red>NGÀY</color>".
std::string ToUpperUtf8(std::string_view utf8, RichTextTags tags = RichTextTags::Convert);
char32_t ToUpperCodepoint(char32_t c);

} // namespace engine

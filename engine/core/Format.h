#pragma once
// Positional text formatting for texts that may come from outside (tables, logs): "{0}", "{1}", ...
// are replaced by the values; a placeholder with no value, and every other brace, stays as written.
// Nothing in the text is ever interpreted beyond that, so a text cannot read or write past the values.
#include <span>
#include <string>
#include <string_view>

namespace engine {

std::string FormatIndexed(std::string_view text, std::span<const std::string> values);

} // namespace engine

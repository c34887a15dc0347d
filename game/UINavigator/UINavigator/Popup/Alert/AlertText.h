#pragma once
// A dialog text argument that may be absent: null and empty mean the same ("leave the template's
// text" for titles and contents, "hide this button" for labels), and a null `const char*` or a
// `nullptr` is taken as absent rather than read.
#include <cstddef>
#include <string>
#include <string_view>

namespace TesmarGames::Core::UINavigator {

struct AlertText {
    std::string text;

    AlertText() = default;
    AlertText(std::nullptr_t) {}
    AlertText(const char* s) : text(s ? s : "") {}
    AlertText(std::string s) : text(std::move(s)) {}
    AlertText(std::string_view s) : text(s) {}

    bool IsNullOrEmpty() const { return text.empty(); }
};

} // namespace TesmarGames::Core::UINavigator

#pragma once
// Localised texts by table and key, in the language the player chose (LanguageManager selects it).
// Reads the engine's tables synchronously; frame-loop thread only. Formatting of "{0}"/"{1}" is
// engine::Localization::Format, applied by the caller.
#include <string>
#include <string_view>

class LocaleHelper {
public:
    static constexpr const char* TableMenu = "Menu";
    static constexpr const char* TableIngame = "Ingame";
    static constexpr const char* TableAmmunition = "Ammunition";

    // The entry's text in the selected language. A key the table lacks gives the key itself, so a
    // label never shows an empty string, and one error per table and key.
    static std::string GetLocale(std::string_view table, std::string_view keyLocale);
};

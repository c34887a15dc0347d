/*
 * Converts language codes to display names and operating-system locales to language codes.
 * SystemLanguageName indexes NAMES by the code's number, while SystemLanguageFromLocale lowercases
 * the language, settles Chinese by region and looks the rest up in ISO. Input that fits neither
 * ends as Unknown rather than as an error. The fields of SystemLanguageData are registered with
 * the reflection table during static initialisation. NAMES, ISO and the enum must be kept in step
 * when a language is added.
 */
#include "GameScripts/TesmarGames.LanguageSystem/SystemLanguageData.h"

#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "engine/core/Reflection.h"

namespace {

// The position in this array is the enum's number, so the order must match SystemLanguage exactly:
// position 10 is English and 43 is Unknown. Raise the size with each new name, as surplus names do
// not compile and a missing one leaves an empty text at the end. Unknown has to stay last because
// SystemLanguageName takes NAMES.back() for values out of range.
constexpr std::array<std::string_view, 44> NAMES = {"Afrikaans",
                                                    "Arabic",
                                                    "Basque",
                                                    "Belarusian",
                                                    "Bulgarian",
                                                    "Catalan",
                                                    "Chinese",
                                                    "Czech",
                                                    "Danish",
                                                    "Dutch",
                                                    "English",
                                                    "Estonian",
                                                    "Faroese",
                                                    "Finnish",
                                                    "French",
                                                    "German",
                                                    "Greek",
                                                    "Hebrew",
                                                    "Hungarian",
                                                    "Icelandic",
                                                    "Indonesian",
                                                    "Italian",
                                                    "Japanese",
                                                    "Korean",
                                                    "Latvian",
                                                    "Lithuanian",
                                                    "Norwegian",
                                                    "Polish",
                                                    "Portuguese",
                                                    "Romanian",
                                                    "Russian",
                                                    "SerboCroatian",
                                                    "Slovak",
                                                    "Slovenian",
                                                    "Spanish",
                                                    "Swedish",
                                                    "Thai",
                                                    "Turkish",
                                                    "Ukrainian",
                                                    "Vietnamese",
                                                    "ChineseSimplified",
                                                    "ChineseTraditional",
                                                    "Hindi",
                                                    "Unknown"};

// ISO 639 codes (old and new spellings both) of every language that has a code.
constexpr std::pair<std::string_view, SystemLanguage> ISO[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
    {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
    {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
    {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
    {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
    {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    {"hi", SystemLanguage::Hindi},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative arguments other than EOF, and char may be signed, so the
    // cast keeps bytes above 127 in range.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The constant exists for its initialiser, which performs the registration. The quoted names are
// separate from the C++ member names, so renaming a member does not change them.
const bool registered = engine::RegisterStruct<SystemLanguageData>(
    "SystemLanguageData", [](engine::StructBuilder<SystemLanguageData>& s) {
        s.Field("index", &SystemLanguageData::index);
        s.Field("language", &SystemLanguageData::language);
        s.Field("languageIcon", &SystemLanguageData::languageIcon);
    });

} // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    const auto i = static_cast<int>(language);
    // A value cast from an int can lie outside the enumerators, so both ends are tested before it
    // is used as an index; 44 or -1 gives the text for Unknown.
    if (i < 0 || i >= static_cast<int>(NAMES.size())) return NAMES.back();
    return NAMES[static_cast<size_t>(i)];
}

SystemLanguage SystemLanguageFromLocale(std::string_view language, std::string_view region) {
    const std::string lang = Lower(language);
    // Chinese is settled before the table because ISO has no entry for zh. Region TW becomes tw
    // and gives ChineseTraditional, CN gives ChineseSimplified, and the scripts Hant and Hans work
    // the same way.
    if (lang == "zh") {
        const std::string r = Lower(region);
        if (r == "tw" || r == "hk" || r == "mo" || r == "hant") return SystemLanguage::ChineseTraditional;
        if (r == "cn" || r == "sg" || r == "hans") return SystemLanguage::ChineseSimplified;
        // An absent or unlisted region gives plain Chinese, code 6, which is a different code from
        // 40 and 41 when InitLanguageData compares them.
        return SystemLanguage::Chinese;
    }
    // The whole code must match: EN has become en and finds English, while en-US passed as one
    // string finds nothing. The region plays no part here, so pt with BR is Portuguese.
    for (const auto& [code, value] : ISO)
        if (code == lang) return value;
    return SystemLanguage::Unknown;
}

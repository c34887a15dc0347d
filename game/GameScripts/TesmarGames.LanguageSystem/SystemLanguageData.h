#pragma once
// One offered language: its locale's position among the available locales, its language code and
// the icon shown beside its name in the language drop-down. Language codes are fixed numbers
// (stored under "LanguagePlayer"); the operating system's preferred locale maps onto them.
#include <string_view>

#include "engine/render/Sprite.h"

enum class SystemLanguage {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Hindi = 42,
    Unknown = 43,
};

// "English", "Vietnamese", ... as the drop-down shows them; "Unknown" for a value out of range.
std::string_view SystemLanguageName(SystemLanguage language);
// The code of an operating-system locale: an ISO 639 language ("vi", "en", "nb") and an optional
// ISO 3166 region or script ("TW", "Hant") that tells the two written Chinese apart; Unknown when
// the language has no code.
SystemLanguage SystemLanguageFromLocale(std::string_view language, std::string_view region = {});

struct SystemLanguageData {
    int index = 0;
    SystemLanguage language = SystemLanguage::Unknown;
    engine::SpriteHandle languageIcon;
};

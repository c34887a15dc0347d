#pragma once
// Localisation: the available locales (fixed order, from locales.json), the selected one, and the
// text tables (one CSV file per table, a "key" column then one column per locale code), read from a
// folder the first time a table is asked for. Listeners hear of locale changes through
// LocaleSubscription handles. Runs on the frame-loop thread only; not for numbers or dates, which the
// game formats itself.
#include "engine/locale/LocaleSubscription.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LocaleInfo {
    std::string code; // "en", "vi": the column name in the tables
    std::string name; // shown to the player, in its own language

    bool operator==(const LocaleInfo&) const = default;
};

class Localization {
public:
    using LocaleChangedCallback = std::function<void(const LocaleInfo&)>;
    using TextCallback = std::function<void(const std::string&)>;

    // Reads `folder`/locales.json and selects the locale that matches `preferredLanguage` (a code such
    // as "vi" or a system locale name such as "vi_VN.UTF-8"), else the first. A missing or broken
    // locales.json logs an error and leaves one locale, English ("en").
    explicit Localization(std::filesystem::path folder);
    Localization(std::filesystem::path folder, std::string_view preferredLanguage);
    ~Localization();
    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    // The game's tables, assets/locale, starting in the system language; made at first use.
    static Localization& Main();

    // The system language from LC_ALL, LC_MESSAGES, then LANG (first one set): "vi_VN.UTF-8" -> "vi";
    // "" when unset or "C"/"POSIX".
    static std::string SystemLanguage();
    // "vi_VN.UTF-8", "vi-VN", "VI", "sr@latin" -> "vi", "vi", "vi", "sr"; "" for "C", "POSIX" or anything
    // that does not start with letters.
    static std::string LanguageFromLocaleName(std::string_view localeName);

    const std::vector<LocaleInfo>& Locales() const;
    int SelectedIndex() const;
    LocaleInfo SelectedLocale() const;
    // Position of the locale with this code ("vi", "VI", or "vi_VN" matching "vi"); -1 when none.
    int IndexOf(std::string_view code) const;

    // Selecting another locale first delivers the new texts to every entry subscriber, then raises
    // the locale-changed event; selecting the current one changes nothing. An index out of range or an
    // unknown code logs an error, keeps the current locale and returns false.
    bool SelectLocale(int index);
    bool SelectLocale(std::string_view code);

    // The entry's text in the selected locale; an empty cell gives the first locale's text. A missing
    // key gives "[table/key]" and logs one error per table and key; a missing or broken table logs an
    // error once and reads as empty.
    std::string GetLocalizedString(std::string_view table, std::string_view key) const;
    // Whether the table has the key, without logging.
    bool Contains(std::string_view table, std::string_view key) const;
    // The table's keys in byte order; empty for a missing or broken table.
    std::vector<std::string> Keys(std::string_view table) const;

    // Replaces "{0}", "{1}", ... with values[0], values[1], ...; placeholders with no value, and any other
    // braces, stay as they are.
    static std::string Format(std::string_view text, std::initializer_list<std::int64_t> values);

    // Called with the new locale after every change of the selected locale.
    [[nodiscard]] LocaleSubscription SubscribeLocaleChanged(LocaleChangedCallback callback);
    // Called with the entry's current text at once, then again after every change of the selected locale.
    [[nodiscard]] LocaleSubscription Subscribe(std::string_view table, std::string_view key,
                                               TextCallback callback);

private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

} // namespace engine

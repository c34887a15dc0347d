/*
 * Looks a text up by table and key and falls back to the key itself when the table has none.
 */
#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"

#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/locale/Localization.h"

std::string LocaleHelper::GetLocale(std::string_view table, std::string_view keyLocale) {
    const engine::Localization& loc = engine::Localization::Main();
    if (loc.Contains(table, keyLocale)) return loc.GetLocalizedString(table, keyLocale);
    // The set lasts for the whole run, so a label that asks every frame logs its missing key once.
    static std::set<std::pair<std::string, std::string>> reported;
    if (reported.emplace(std::string(table), std::string(keyLocale)).second)
        engine::Log::Error("LocaleHelper: table \"" + std::string(table) + "\" has no key \"" +
                           std::string(keyLocale) + "\"; showing the key");
    return std::string(keyLocale);
}

// Every text key the game asks for must exist: a missing one shows the bare key. Empty cells and
// placeholders that differ between the languages are the engine's table test's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"
#include "engine/core/Reflection.h"
#include "engine/locale/Localization.h"

namespace fs = std::filesystem;

namespace {

const fs::path ASSETS = RRS_ASSETS_DIR;
// parent_path only drops the last component, so RRS_ASSETS_DIR must not end in a slash: "x/assets"
// gives "x/game", but "x/assets/" would give "x/assets/game". ASSETS has to be defined first, as
// this initialiser reads it.
const fs::path GAME = ASSETS.parent_path() / "game";
const char* TABLES[] = {LocaleHelper::TableMenu, LocaleHelper::TableIngame, LocaleHelper::TableAmmunition};

// A file that cannot be opened yields an empty string, not an error. For JSON that still fails the
// test, because empty text does not parse; for a source file it just means no keys are found.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void ExpectEntry(const std::string& table, const std::string& key, const std::string& where) {
    engine::Localization loc(ASSETS / "locale", "en");
    EXPECT_TRUE(loc.Contains(table, key)) << where << ": " << table << "/" << key;
}

// The entry has its own Vietnamese text (an empty cell would fall back to the English one).
void ExpectTranslated(const std::string& table, const std::string& key) {
    engine::Localization loc(ASSETS / "locale", "en");
    // ASSERT leaves only this helper, so the caller's loop goes on to the remaining keys.
    ASSERT_TRUE(loc.Contains(table, key)) << table << "/" << key;
    // The English text must be copied before SelectLocale, because the same object answers in
    // Vietnamese afterwards.
    const std::string en = loc.GetLocalizedString(table, key);
    ASSERT_TRUE(loc.SelectLocale("vi"));
    EXPECT_FALSE(en.empty()) << table << "/" << key;
    // Equal texts count as untranslated, so a key whose wording is meant to be identical in both
    // languages cannot go through this check.
    EXPECT_NE(en, loc.GetLocalizedString(table, key)) << table << "/" << key << " is not translated";
}

// Objects of scene and template data that name an entry: {"table": ..., "key": "str_..."}.
void CollectBindings(const engine::Json& j, const std::string& file,
                     std::vector<std::pair<std::string, std::string>>& out, std::vector<std::string>& where) {
    if (j.is_object()) {
        // The type checks come before get<std::string>(), which throws on a value that is not a
        // string.
        if (j.contains("table") && j.contains("key") && j["table"].is_string() && j["key"].is_string()) {
            // `out` and `where` grow together, so index i in one belongs to index i in the other.
            out.emplace_back(j["table"].get<std::string>(), j["key"].get<std::string>());
            where.push_back(file);
        }
        // The walk continues below an object that was itself a binding, so nested bindings are
        // found too. Strings, numbers and other scalars end the recursion.
        for (const auto& [k, v] : j.items())
            CollectBindings(v, file, out, where);
    } else if (j.is_array()) {
        for (const auto& v : j)
            CollectBindings(v, file, out, where);
    }
}

} // namespace

TEST(LocaleKeys, KeysTheCodeLooksUpExistInBothLanguages) {
    // Where each looked-up key lives.
    const std::pair<const char*, const char*> lookups[] = {
        {"Ingame", "str_title_day"},
        {"Ingame", "str_title_turnbomber"},
        {"Ingame", "str_title_mission_ostra"},
        {"Ingame", "str_title_mission_pass_ostra"},
        {"Ingame", "str_title_mission_fail_ostra"},
        {"Ingame", "str_title_mission_longbien"},
        {"Ingame", "str_title_mission_pass_longbien"},
        {"Ingame", "str_title_mission_fail_longbien"},
        {"Ingame", "str_title_bridge_broken_nottoplay"},
        {"Ingame", "str_you_reward"},
        {"Ingame", "str_title_time_quest_aircraftmode"},
        {"Ingame", "str_title_mission_fail_aircraftmode"},
        {"Ingame", "str_title_aircraft_close_west"},
        {"Ingame", "str_title_aircraft_close_east"},
        {"Ingame", "str_title_not_enough_mig21"},
        {"Menu", "str_buy_success"},
        {"Menu", "str_content_confirm_buy"},
        {"Menu", "str_owner_count_item"},
        {"Menu", "str_content_notenough_money"},
        {"Menu", "str_content_outgame"},
    };
    for (const auto& [table, key] : lookups)
        ExpectTranslated(table, key);

    // And any key written in the game's code, whichever table it is in.
    const std::regex literal("\"(str_[A-Za-z0-9_]+)\"");
    // A set, so a key used in many places is reported once. Only complete literals match: a prefix
    // such as "str_title_" that code joins with a suffix would be collected as a key of its own
    // and would need an entry.
    std::set<std::string> inCode;
    for (const auto& e : fs::recursive_directory_iterator(GAME)) {
        if (!e.is_regular_file()) continue;
        // The text needs a name: the regex iterator keeps pointing into this string while the loop
        // runs.
        const std::string text = ReadAll(e.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator();
             ++it)
            inCode.insert((*it)[1]);
    }
    engine::Localization loc(ASSETS / "locale", "en");
    for (const std::string& key : inCode) {
        // If several tables hold the key, the last one wins, which is harmless because only
        // emptiness is checked.
        std::string found;
        for (const char* t : TABLES)
            if (loc.Contains(t, key)) found = t;
        EXPECT_FALSE(found.empty()) << "no table has \"" << key << "\", used in the code";
    }
}

TEST(LocaleKeys, EntriesBoundInSceneDataExistInBothLanguages) {
    std::vector<std::pair<std::string, std::string>> bindings;
    std::vector<std::string> where;
    for (const auto& e : fs::recursive_directory_iterator(ASSETS)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        // With exceptions off, malformed JSON comes back as a discarded value, and the assertion
        // below can then name the file.
        const auto doc = engine::Json::parse(ReadAll(e.path()), nullptr, /*allow_exceptions=*/false,
                                             /*ignore_comments=*/true);
        ASSERT_FALSE(doc.is_discarded()) << e.path();
        CollectBindings(doc, e.path().lexically_relative(ASSETS).string(), bindings, where);
    }
    // Without this check, a walk that found no bindings would let the loop below pass without
    // testing anything.
    ASSERT_FALSE(bindings.empty()); // the ammunition warning binds one
    for (size_t i = 0; i < bindings.size(); ++i)
        ExpectEntry(bindings[i].first, bindings[i].second, where[i]);
}

/*
 * Serves translated texts from a folder with locales.json and one CSV file per table, and tells
 * listeners when the locale changes. The locale list is read at construction; a table is loaded on
 * first use and kept, its texts stored by locale position, so a switch only changes an index. That
 * switch starts a pass which sends entry listeners their new text and then tells locale listeners.
 * Nothing here takes a lock, so use from several threads needs guarding by the caller.
 */
#include "engine/locale/Localization.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/locale/Csv.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace engine {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Gives nullopt when the file cannot be opened, but an empty string for an empty file. Binary mode
// leaves line breaks to the CSV reader.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Table names become file names, so anything that could leave the folder is refused.
bool IsTableName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

struct Table {
    // Per key, one text per available locale, in the order of the locales.
    std::map<std::string, std::vector<std::string>, std::less<>> entries;
};

} // namespace

struct Localization::Impl : std::enable_shared_from_this<Localization::Impl> {
    struct EntryListener {
        std::string table;
        std::string key;
        std::shared_ptr<const TextCallback> callback;
    };

    std::filesystem::path folder;
    // Never empty once LoadLocales has run, so position 0 can serve as the fallback. The order
    // must not change afterwards: `selected` and the texts of loaded tables are positions in this
    // list.
    std::vector<LocaleInfo> locales;
    int selected = 0;
    // A table that failed to load stays here as an empty one, so its error is logged once and the
    // file is not tried again.
    std::map<std::string, Table, std::less<>> tables;
    std::set<std::pair<std::string, std::string>> reportedMissing;
    // Shared by both listener maps. Ids only grow, so walking a map calls listeners in the order
    // they subscribed.
    std::uint64_t nextId = 1;
    // Raised by every change of locale, so a notification pass started by an earlier change stops when
    // a listener changes the locale again: the later pass has already delivered the newer texts.
    std::uint64_t changeCount = 0;
    std::map<std::uint64_t, std::shared_ptr<const LocaleChangedCallback>> localeListeners;
    std::map<std::uint64_t, EntryListener> entryListeners;

    void LoadLocales();
    const Table& GetTable(std::string_view name);
    Table LoadTable(std::string_view name) const;
    const std::vector<std::string>* FindEntry(std::string_view table, std::string_view key);
    std::string Lookup(std::string_view table, std::string_view key);
    int IndexOf(std::string_view code) const;
    bool Select(int index);
    void Notify();
};

void Localization::Impl::LoadLocales() {
    const auto file = folder / "locales.json";
    if (std::filesystem::exists(file)) {
        // A failed read becomes a null value and so takes the same error path as a document that
        // is not a list.
        auto parsed = ReadJsonFile(file.string()).value_or(nlohmann::json());
        if (!parsed.is_array()) {
            Log::Error("Localization: " + file.string() + " is not a JSON list of locales");
        } else {
            for (const auto& item : parsed) {
                const auto code = item.is_object() ? item.find("code") : item.end();
                if (!item.is_object() || code == item.end() || !code->is_string() ||
                    code->get<std::string>().empty()) {
                    Log::Error("Localization: " + file.string() +
                               " has a locale without a code: " + item.dump());
                    continue;
                }
                LocaleInfo info{code->get<std::string>(), {}};
                const auto name = item.find("name");
                info.name = name != item.end() && name->is_string() ? name->get<std::string>() : info.code;
                // Codes are compared without case, so 'en' and 'EN' clash and the first stays.
                // LoadTable relies on this: a column can then match one locale at most.
                bool duplicate = false;
                for (const auto& known : locales)
                    duplicate = duplicate || Lower(known.code) == Lower(info.code);
                if (duplicate) {
                    Log::Error("Localization: " + file.string() + " lists locale '" + info.code + "' twice");
                    continue;
                }
                locales.push_back(std::move(info));
            }
        }
    } else {
        Log::Error("Localization: cannot open " + file.string());
    }
    if (locales.empty()) {
        Log::Error("Localization: no locales available; using English");
        locales.push_back({"en", "English"});
    }
}

// Logs a failure and returns an empty table, so callers need no error path. The locale list must
// be loaded first, because the texts are laid out by it and not by the file's column order.
Table Localization::Impl::LoadTable(std::string_view name) const {
    Table table;
    if (!IsTableName(name)) {
        Log::Error("Localization: '" + std::string(name) + "' is not a table name");
        return table;
    }
    const auto file = folder / (std::string(name) + ".csv");
    auto text = ReadFile(file);
    if (!text) {
        Log::Error("Localization: table '" + std::string(name) + "' not found at " + file.string());
        return table;
    }
    auto csv = Csv::Parse(*text);
    if (!csv.Ok()) {
        Log::Error("Localization: table " + file.string() + " is broken (" + csv.error + "); read as empty");
        return table;
    }
    if (csv.rows.empty() || csv.rows[0].empty() || Lower(Trim(csv.rows[0][0])) != "key") {
        Log::Error("Localization: table " + file.string() +
                   " does not start with a 'key' column; read as empty");
        return table;
    }

    const auto& header = csv.rows[0];
    // Position in `locales` for each column, or -1 for the key column and ignored ones. With
    // locales en, de and the header key,de,fr,en this becomes -1, 1, -1, 0.
    std::vector<int> columnLocale(header.size(), -1);
    std::vector<bool> present(locales.size(), false);
    for (size_t c = 1; c < header.size(); ++c) {
        auto code = Trim(header[c]);
        int index = -1;
        for (size_t l = 0; l < locales.size(); ++l)
            if (Lower(locales[l].code) == Lower(code)) index = static_cast<int>(l);
        if (index < 0) {
            Log::Warning("Localization: table " + file.string() + " column '" + std::string(code) +
                         "' is not an available locale; ignored");
        } else if (present[index]) {
            Log::Warning("Localization: table " + file.string() + " has column '" + std::string(code) +
                         "' twice; the first one is used");
        } else {
            present[index] = true;
            columnLocale[c] = index;
        }
    }
    for (size_t l = 0; l < locales.size(); ++l)
        if (!present[l])
            Log::Warning("Localization: table " + file.string() + " has no column '" + locales[l].code +
                         "'; its texts fall back to '" + locales[0].code + "'");

    for (size_t r = 1; r < csv.rows.size(); ++r) {
        const auto& row = csv.rows[r];
        // No size check is needed: the parser puts at least one field in each record, even for an
        // empty line.
        auto key = Trim(row[0]);
        if (key.empty()) {
            bool blank = true;
            for (const auto& cell : row)
                blank = blank && cell.empty();
            // A record such as `,,` is dropped silently. The reported number counts records with
            // the header as 1, so it differs from the line number once a quoted field spans lines.
            if (!blank)
                Log::Warning("Localization: table " + file.string() + " record " + std::to_string(r + 1) +
                             " has no key; ignored");
            continue;
        }
        if (table.entries.contains(key)) {
            Log::Warning("Localization: table " + file.string() + " has key '" + std::string(key) +
                         "' twice; the first one is used");
            continue;
        }
        std::vector<std::string> texts(locales.size());
        // A short record leaves its remaining texts empty, which Lookup treats as untranslated;
        // cells beyond the header are dropped.
        for (size_t c = 1; c < row.size() && c < columnLocale.size(); ++c)
            if (columnLocale[c] >= 0) texts[columnLocale[c]] = row[c];
        table.entries.emplace(std::string(key), std::move(texts));
    }
    return table;
}

// The returned reference stays valid while other tables are loaded, because std::map does not move
// its nodes and nothing erases from `tables`.
const Table& Localization::Impl::GetTable(std::string_view name) {
    auto it = tables.find(name);
    if (it == tables.end()) it = tables.emplace(std::string(name), LoadTable(name)).first;
    return it->second;
}

const std::vector<std::string>* Localization::Impl::FindEntry(std::string_view table, std::string_view key) {
    const auto& t = GetTable(table);
    auto it = t.entries.find(key);
    return it == t.entries.end() ? nullptr : &it->second;
}

// An unknown key gives a visible marker such as [menu/play], logged once per key. An empty text
// gives way to the first locale's: with the texts "Play" and "" and locale 1 selected, the result
// is "Play".
std::string Localization::Impl::Lookup(std::string_view table, std::string_view key) {
    const auto* texts = FindEntry(table, key);
    if (!texts) {
        if (reportedMissing.emplace(std::string(table), std::string(key)).second)
            Log::Error("Localization: table '" + std::string(table) + "' has no key '" + std::string(key) +
                       "'");
        return "[" + std::string(table) + "/" + std::string(key) + "]";
    }
    const auto& text = (*texts)[selected];
    return text.empty() ? (*texts)[0] : text;
}

// Tries the whole code first, then the language alone, so an exact 'pt-BR' beats a 'pt' listed
// earlier. With locales en, de the code 'de_AT' has no exact match, is cut to 'de' and gives 1.
// Among several regions of one language the first listed wins.
int Localization::Impl::IndexOf(std::string_view code) const {
    const std::string wanted = Lower(Trim(code));
    if (wanted.empty()) return -1;
    for (size_t i = 0; i < locales.size(); ++i)
        if (Lower(locales[i].code) == wanted) return static_cast<int>(i);
    const std::string language = LanguageFromLocaleName(wanted);
    if (language.empty()) return -1;
    for (size_t i = 0; i < locales.size(); ++i)
        if (LanguageFromLocaleName(locales[i].code) == language) return static_cast<int>(i);
    return -1;
}

// Picking the current locale again succeeds without a notification. The index is stored before
// Notify, because the pass looks texts up through `selected`.
bool Localization::Impl::Select(int index) {
    if (index < 0 || index >= static_cast<int>(locales.size())) {
        Log::Error("Localization: no locale at position " + std::to_string(index) + " (" +
                   std::to_string(locales.size()) + " available)");
        return false;
    }
    if (index == selected) return true;
    selected = index;
    Notify();
    return true;
}

void Localization::Impl::Notify() {
    // A listener may drop the last owner of this state; it stays alive until the pass is over.
    auto keep = shared_from_this();
    const std::uint64_t pass = ++changeCount;

    // Callbacks may subscribe or unsubscribe, which could invalidate an iterator into the map, so
    // the ids are copied first. Removed listeners are skipped by the find below; new ones are left
    // out of this pass, having received their text on subscribing.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, listener] : entryListeners)
        ids.push_back(id);
    for (auto id : ids) {
        // If a listener in pass 1 selects another locale, pass 2 runs inside that call; back here
        // the count is 2, so pass 1 stops.
        if (changeCount != pass) return;
        auto it = entryListeners.find(id);
        if (it == entryListeners.end()) continue;
        // The copied pointer keeps the function alive while it runs, even if it unsubscribes
        // itself and its map entry is erased.
        auto callback = it->second.callback;
        const std::string text = Lookup(it->second.table, it->second.key);
        (*callback)(text);
    }

    ids.clear();
    for (const auto& [id, listener] : localeListeners)
        ids.push_back(id);
    const LocaleInfo current = locales[selected];
    for (auto id : ids) {
        if (changeCount != pass) return;
        auto it = localeListeners.find(id);
        if (it == localeListeners.end()) continue;
        auto callback = it->second;
        (*callback)(current);
    }
}

Localization::Localization(std::filesystem::path folder)
    : Localization(std::move(folder), SystemLanguage()) {}

Localization::Localization(std::filesystem::path folder, std::string_view preferredLanguage)
    : impl(std::make_shared<Impl>()) {
    impl->folder = std::move(folder);
    impl->LoadLocales();
    // Set directly instead of through Select: there are no listeners to tell yet, and an unmatched
    // or empty language is no error but means position 0.
    const int preferred = impl->IndexOf(preferredLanguage);
    impl->selected = preferred >= 0 ? preferred : 0;
}

Localization::~Localization() = default;

Localization& Localization::Main() {
    static Localization main(std::filesystem::path(RRS_ASSETS_DIR) / "locale");
    return main;
}

// The first variable that is set and not empty decides, even if it names no language: LC_ALL=C
// gives an empty result without a look at LANG.
std::string Localization::SystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return LanguageFromLocaleName(value);
    }
    return {};
}

// Takes the leading letters, provided the name ends there or goes on with one of `_-.@`:
// 'de_DE.UTF-8' gives 'de', 'en1' gives nothing. The C and POSIX locales name no language, so
// 'C.UTF-8' gives nothing either.
std::string Localization::LanguageFromLocaleName(std::string_view localeName) {
    size_t end = 0;
    while (end < localeName.size() && std::isalpha(static_cast<unsigned char>(localeName[end])))
        ++end;
    if (end == 0) return {};
    if (end < localeName.size() && std::string_view("_-.@").find(localeName[end]) == std::string_view::npos)
        return {};
    std::string language = Lower(localeName.substr(0, end));
    if (language == "c" || language == "posix") return {};
    return language;
}

const std::vector<LocaleInfo>& Localization::Locales() const {
    return impl->locales;
}
int Localization::SelectedIndex() const {
    return impl->selected;
}
LocaleInfo Localization::SelectedLocale() const {
    return impl->locales[impl->selected];
}
int Localization::IndexOf(std::string_view code) const {
    return impl->IndexOf(code);
}

bool Localization::SelectLocale(int index) {
    return impl->Select(index);
}

bool Localization::SelectLocale(std::string_view code) {
    const int index = impl->IndexOf(code);
    if (index < 0) {
        Log::Error("Localization: no available locale '" + std::string(code) + "'");
        return false;
    }
    return impl->Select(index);
}

std::string Localization::GetLocalizedString(std::string_view table, std::string_view key) const {
    return impl->Lookup(table, key);
}

bool Localization::Contains(std::string_view table, std::string_view key) const {
    return impl->FindEntry(table, key) != nullptr;
}

// Keys come in the map's sorted order, not the file's; a table that cannot be loaded gives an
// empty list.
std::vector<std::string> Localization::Keys(std::string_view table) const {
    std::vector<std::string> keys;
    for (const auto& [key, texts] : impl->GetTable(table).entries)
        keys.push_back(key);
    return keys;
}

// Numbers become plain decimal digits, with no grouping, whatever locale is selected.
std::string Localization::Format(std::string_view text, std::initializer_list<std::int64_t> values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (std::int64_t v : values)
        texts.push_back(std::to_string(v));
    return FormatIndexed(text, texts);
}

LocaleSubscription Localization::SubscribeLocaleChanged(LocaleChangedCallback callback) {
    if (!callback) {
        Log::Assert("Localization::SubscribeLocaleChanged called with an empty callback");
        return {};
    }
    const auto id = impl->nextId++;
    impl->localeListeners.emplace(id, std::make_shared<const LocaleChangedCallback>(std::move(callback)));
    // The weak pointer lets a subscription outlive the Localization: releasing it then does
    // nothing.
    return LocaleSubscription([weak = std::weak_ptr<Impl>(impl), id] {
        if (auto state = weak.lock()) state->localeListeners.erase(id);
    });
}

LocaleSubscription Localization::Subscribe(std::string_view table, std::string_view key,
                                           TextCallback callback) {
    if (!callback) {
        Log::Assert("Localization::Subscribe called with an empty callback");
        return {};
    }
    // Holds the state until the first delivery is over, since the callback may destroy this
    // Localization.
    auto state = impl;
    const auto id = state->nextId++;
    auto shared = std::make_shared<const TextCallback>(std::move(callback));
    std::string tableName(table);
    std::string keyName(key);
    state->entryListeners.emplace(id, Impl::EntryListener{tableName, keyName, shared});
    // Made before the callback runs, so that if the callback throws, the destructor takes the
    // listener out again.
    LocaleSubscription subscription([weak = std::weak_ptr<Impl>(state), id] {
        if (auto s = weak.lock()) s->entryListeners.erase(id);
    });
    // Registered before the first delivery, so a locale change made by the callback itself reaches it.
    (*shared)(state->Lookup(tableName, keyName));
    return subscription;
}

} // namespace engine

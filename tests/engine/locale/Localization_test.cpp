/*
 * Tests choosing a locale, looking up texts in CSV tables, filling placeholders and notifying
 * subscribers. A Localization is built from a folder and a preferred locale, or takes the locale
 * from the environment when none is given. Lookups use the selected column, fall back to the first
 * locale, and end in a visible [table/key] text. Subscriptions are owned by handles, so a handle's
 * lifetime decides whether its callback still runs. Most tests read fixed fixture files; others
 * write a temporary folder, and the last one checks the shipped tables.
 */
#include "engine/locale/Localization.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <set>

using engine::LocaleInfo;
using engine::LocaleSubscription;
using engine::Localization;
using engine::LogCapture;
using engine::LogType;

namespace {

// Built from a compile-time path, so the tests do not depend on the working directory.
const std::filesystem::path FIXTURES = std::filesystem::path(RRS_TEST_DIR) / "fixtures";

// Sets the locale variables for one test and puts the old values back after it.
class LanguageEnv {
public:
    // A null argument removes the variable, while "" sets it to an empty string. The two are
    // different inputs for the locale search.
    LanguageEnv(const char* lcAll, const char* lcMessages, const char* lang) {
        const char* values[] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i) {
            const char* old = std::getenv(NAMES[i]);
            // Copied into a string because the pointer from getenv may stop being valid once
            // setenv changes the variable.
            saved[i] = old ? std::optional<std::string>(old) : std::nullopt;
            if (values[i])
                setenv(NAMES[i], values[i], 1);
            else
                unsetenv(NAMES[i]);
        }
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    ~LanguageEnv() {
        for (int i = 0; i < 3; ++i) {
            if (saved[i])
                setenv(NAMES[i], saved[i]->c_str(), 1);
            else
                unsetenv(NAMES[i]);
        }
    }

private:
    // Has to stay in the order of the constructor's arguments, since names and values are paired
    // by index.
    static constexpr const char* NAMES[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[3];
};

class TempFolder {
public:
    // The folder is named after the running test, so tests do not share files. Remains of an
    // earlier run are deleted first. A valid locales.json with en and vi is written at once, and a
    // test may overwrite it.
    TempFolder() {
        path = std::filesystem::path(RRS_BINARY_DIR) / "test_tmp" /
               ("locale_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        Write("locales.json", R"([{"code": "en", "name": "English"}, {"code": "vi", "name": "Tiếng Việt"}])");
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    // Binary mode keeps CRLF and BOM bytes as given. The stream is a temporary, so the file is
    // closed when the statement ends and can be read right after.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
    }
    std::filesystem::path path;
};

} // namespace

TEST(Localization, LocalesKeepTheirFileOrder) {
    Localization loc(FIXTURES, "en");
    ASSERT_EQ(loc.Locales().size(), 3u);
    EXPECT_EQ(loc.Locales()[0], (LocaleInfo{"en", "English"}));
    EXPECT_EQ(loc.Locales()[1], (LocaleInfo{"vi", "Tiếng Việt"}));
    EXPECT_EQ(loc.Locales()[2].code, "pt-BR");
}

TEST(Localization, InitialLocaleFollowsTheSystemLanguage) {
    // LC_ALL goes before LC_MESSAGES, which goes before LANG, and an empty value counts as unset.
    // POSIX in LC_ALL is a real answer, so it gives the first locale even though LANG asks for vi.
    // pt_PT finds pt-BR through the shared language.
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "vi_VN.UTF-8", "vi"},
        {nullptr, nullptr, "en_GB.UTF-8", "en"},
        {nullptr, "vi_VN", "en_US.UTF-8", "vi"},
        {"en_US.UTF-8", "vi_VN", "vi_VN", "en"},
        {"", nullptr, "vi", "vi"},
        {nullptr, nullptr, "pt_PT.UTF-8", "pt-BR"},
        {nullptr, nullptr, "de_DE.UTF-8", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {"POSIX", nullptr, "vi_VN.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("LC_ALL=") + (c.lcAll ? c.lcAll : "-") + " LC_MESSAGES=" +
                     (c.lcMessages ? c.lcMessages : "-") + " LANG=" + (c.lang ? c.lang : "-"));
        // Must exist before the Localization, whose constructor reads the variables here because
        // no locale is passed.
        LanguageEnv env(c.lcAll, c.lcMessages, c.lang);
        Localization loc(FIXTURES);
        EXPECT_EQ(loc.SelectedLocale().code, c.expected);
    }
}

TEST(Localization, LanguageFromLocaleName) {
    // The language ends at "_", "-", "." or "@" and is returned in lower case. C and POSIX name no
    // language and give an empty string, as does a part with a digit in it, such as "en1".
    const std::pair<const char*, const char*> cases[] = {
        {"vi_VN.UTF-8", "vi"}, {"vi-VN", "vi"},    {"VI", "vi"},
        {"sr@latin", "sr"},    {"en.UTF-8", "en"}, {"C", ""},
        {"C.UTF-8", ""},       {"POSIX", ""},      {"", ""},
        {"1en", ""},           {"en1_US", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(Localization::LanguageFromLocaleName(name), expected) << name;
}

TEST(Localization, SelectByIndexOrCode) {
    Localization loc(FIXTURES, "en");
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_title_day"), "Day {0}");
    EXPECT_TRUE(loc.SelectLocale(1));
    EXPECT_EQ(loc.SelectedIndex(), 1);
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_title_day"), "Ngày {0}");
    // Codes match without regard to case.
    EXPECT_TRUE(loc.SelectLocale("PT-br"));
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_title_day"), "Dia {0}");
    // No locale has this code, so the language part decides and pt-BR at index 2 is found.
    EXPECT_EQ(loc.IndexOf("pt_PT"), 2);
    EXPECT_EQ(loc.IndexOf("de"), -1);

    // Opened only now so that it counts just the three refused selections.
    LogCapture cap;
    EXPECT_FALSE(loc.SelectLocale(3));
    EXPECT_FALSE(loc.SelectLocale(-1));
    EXPECT_FALSE(loc.SelectLocale("de"));
    EXPECT_EQ(cap.Errors(), 3);
    // A refused selection leaves the current locale in place.
    EXPECT_EQ(loc.SelectedIndex(), 2);
}

TEST(Localization, EmptyCellFallsBackToTheFirstLocale) {
    Localization loc(FIXTURES, "vi");
    // The vi cell is empty, so the text comes from en, the first locale in the list.
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_only_en"), "Only English");
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_quoted"), "Xin chào, \"phi công\"");
    loc.SelectLocale("pt-BR");
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_quoted"), "Hello, \"pilot\"");
}

TEST(Localization, MissingColumnFallsBackAndUnknownColumnIsIgnored) {
    // Opened before the Localization so that warnings are caught whenever the table is loaded.
    LogCapture cap;
    Localization loc(FIXTURES, "vi");
    EXPECT_EQ(loc.GetLocalizedString("Menu", "str_menu"), "Menu");
    // A column for a locale that is not in the list earns one warning and is otherwise skipped.
    // The missing vi column is a warning as well, because the fallback still gives a text.
    EXPECT_EQ(cap.Count(LogType::Warning, "'fr'"), 1);
    EXPECT_EQ(cap.Count(LogType::Warning, "no column 'vi'"), 1);
    EXPECT_EQ(cap.Errors(), 0);
}

TEST(Localization, DuplicateKeyKeepsTheFirstRow) {
    LogCapture cap;
    Localization loc(FIXTURES, "en");
    EXPECT_EQ(loc.GetLocalizedString("Duplicates", "str_dup"), "first");
    // The second row must not add its key again.
    EXPECT_EQ(loc.Keys("Duplicates"), std::vector<std::string>{"str_dup"});
    EXPECT_EQ(cap.Count(LogType::Warning, "str_dup"), 1);
}

TEST(Localization, MissingKeyShowsAVisibleFallbackAndLogsOnce) {
    Localization loc(FIXTURES, "en");
    LogCapture cap;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_nope"), "[Ingame/str_nope]");
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_nope2"), "[Ingame/str_nope2]");
    // The record of keys already reported outlives a locale change, so the lookup below adds no
    // further error.
    loc.SelectLocale(1);
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_nope"), "[Ingame/str_nope]");
    // The closing quote in the search text keeps 'str_nope' from also matching 'str_nope2'.
    EXPECT_EQ(cap.Count(LogType::Error, "'str_nope'"), 1);
    EXPECT_EQ(cap.Count(LogType::Error, "'str_nope2'"), 1);
    EXPECT_EQ(cap.Errors(), 2);
    EXPECT_FALSE(loc.Contains("Ingame", "str_nope"));
    EXPECT_TRUE(loc.Contains("Ingame", "str_title_day"));
}

TEST(Localization, MissingOrBrokenTablesLogOnceAndReadAsEmpty) {
    // A table name that cannot be used, and a part of the error it must log. A name with path
    // parts is refused even where it would lead to an existing file.
    struct Case {
        const char* table;
        const char* needle;
    };
    const Case cases[] = {
        {"Absent", "not found"},
        {"Broken", "line 3: quoted field is never closed"},
        {"NoKeyColumn", "'key' column"},
        {"../fixtures/Ingame", "not a table name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // A new object for each case, so no table is already marked as failed.
        Localization loc(FIXTURES, "en");
        LogCapture cap;
        EXPECT_EQ(loc.GetLocalizedString(c.table, "str_ok"), std::string("[") + c.table + "/str_ok]");
        // A second key in the same bad table must not log the failure again, which is why the
        // count below stays at 1.
        EXPECT_EQ(loc.GetLocalizedString(c.table, "str_a"), std::string("[") + c.table + "/str_a]");
        EXPECT_EQ(cap.Count(LogType::Error, c.needle), 1);
        EXPECT_FALSE(loc.Contains(c.table, "str_title_day"));
        // Other tables are unaffected.
        EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_title_day"), "Day {0}");
    }
}

TEST(Localization, TableWithBomCrlfAndQuotedLineBreaks) {
    TempFolder folder;
    // Puts the awkward forms into one file: a BOM before the header, line breaks inside quotes, a
    // row without its vi cell, a blank row, and a key with spaces around it.
    folder.Write("T.csv", "\xEF\xBB\xBF"
                          "key,en,vi\r\n"
                          "str_two_lines,\"Line one\r\nline two\",\"Dòng một\r\ndòng hai\"\r\n"
                          "str_short,Short\r\n"
                          "\r\n"
                          "  str_spaced  ,Spaced,Cách\r\n");
    LogCapture cap;
    Localization loc(folder.path, "vi");
    EXPECT_EQ(loc.GetLocalizedString("T", "str_two_lines"), "Dòng một\ndòng hai");
    // A row that ends early is treated like one with an empty cell and gives the English text.
    EXPECT_EQ(loc.GetLocalizedString("T", "str_short"), "Short");
    // The lookup uses the bare key, so the spaces around it in the file are trimmed on loading.
    // The CSV reader itself keeps them.
    EXPECT_EQ(loc.GetLocalizedString("T", "str_spaced"), "Cách");
    EXPECT_EQ(cap.Errors(), 0);
}

TEST(Localization, MissingLocalesFileLeavesEnglish) {
    TempFolder folder;
    // Three unusable lists: no content, an object where an array is needed, and an entry without a
    // code.
    for (const char* text : {"", "{\"code\": \"vi\"}", "[{\"name\": \"x\"}]"}) {
        SCOPED_TRACE(text);
        folder.Write("locales.json", text);
        folder.Write("T.csv", "key,en,vi\nk,yes,có\n");
        LogCapture cap;
        Localization loc(folder.path, "vi");
        EXPECT_GE(cap.Errors(), 1);
        ASSERT_EQ(loc.Locales().size(), 1u);
        // The request for vi cannot be met, because the built-in list holds only en.
        EXPECT_EQ(loc.SelectedLocale().code, "en");
        EXPECT_EQ(loc.GetLocalizedString("T", "k"), "yes");
    }
}

TEST(Localization, FormatReplacesNumberedPlaceholders) {
    // The number in braces picks a value by position, so {1} may come before {0} and {0} may
    // repeat. With one value {1} has nothing to show and stays as written. {01} reads as 1 and
    // gives 8. Signs, spaces, names and numbers too large to be an index leave the text untouched.
    struct Case {
        const char* text;
        std::initializer_list<std::int64_t> values;
        const char* expected;
    };
    const Case cases[] = {
        {"Turn {0}/{1}", {2, 5}, "Turn 2/5"},
        {"{1} before {0}", {7, -3}, "-3 before 7"},
        {"{0}{0}", {9}, "99"},
        {"Day {0}, wave {1}", {12}, "Day 12, wave {1}"},
        {"{x} {} {-1} {0 } { 0} {", {1}, "{x} {} {-1} {0 } { 0} {"},
        {"{99999999999999999999}", {1}, "{99999999999999999999}"},
        {"{01}", {4, 8}, "8"},
        {"{0}", {5000000000LL}, "5000000000"},
        {"no placeholders", {}, "no placeholders"},
        {"Ngày {0}", {3}, "Ngày 3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Localization::Format(c.text, c.values), c.expected) << c.text;
}

TEST(Localization, EntrySubscriptionDeliversAtOnceAndFollowsLocaleChanges) {
    Localization loc(FIXTURES, "en");
    std::vector<std::string> seen;
    {
        // The block ends the handle's life, and the selection after it shows that destruction
        // alone unsubscribes.
        auto sub =
            loc.Subscribe("Ingame", "str_title_day", [&](const std::string& text) { seen.push_back(text); });
        // The current text arrives during Subscribe, so a label needs no separate first lookup.
        EXPECT_EQ(seen, std::vector<std::string>{"Day {0}"});
        loc.SelectLocale("vi");
        loc.SelectLocale("vi"); // not a change
        loc.SelectLocale(2);
        EXPECT_EQ(seen, (std::vector<std::string>{"Day {0}", "Ngày {0}", "Dia {0}"}));
    }
    loc.SelectLocale(0);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Localization, UnsubscribeStopsDeliveryAndOtherSubscribersKeepGoing) {
    Localization loc(FIXTURES, "en");
    int firstCalls = 0;
    std::string second;
    auto first = loc.Subscribe("Ingame", "str_turn", [&](const std::string&) { ++firstCalls; });
    auto other = loc.Subscribe("Ingame", "str_turn", [&](const std::string& text) { second = text; });
    first.Unsubscribe();
    EXPECT_FALSE(first.Active());
    // Releasing twice is allowed and does nothing.
    first.Unsubscribe();
    loc.SelectLocale("vi");
    // The single call is the delivery made on subscribing; the change to vi must not add one.
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second, "Lượt {0}/{1}");
}

TEST(Localization, MovedHandleKeepsTheSubscription) {
    Localization loc(FIXTURES, "en");
    int calls = 0;
    LocaleSubscription kept;
    {
        auto sub = loc.Subscribe("Ingame", "str_turn", [&](const std::string&) { ++calls; });
        // Ownership moves to the outer handle, so the end of the inner one must not cancel the
        // subscription.
        kept = std::move(sub);
    }
    loc.SelectLocale(1);
    // One call came from subscribing and one from the change.
    EXPECT_EQ(calls, 2);
    // Assigning an empty handle releases the subscription held until then.
    kept = LocaleSubscription();
    loc.SelectLocale(0);
    EXPECT_EQ(calls, 2);
}

TEST(Localization, LocaleChangedEventCarriesTheNewLocaleAfterEntriesAreUpdated) {
    Localization loc(FIXTURES, "en");
    std::string label;
    std::vector<std::string> events;
    auto entry = loc.Subscribe("Ingame", "str_title_day", [&](const std::string& text) { label = text; });
    auto changed = loc.SubscribeLocaleChanged(
        [&](const LocaleInfo& info) { events.push_back(info.code + ":" + label); });
    // Unlike an entry subscription, this one delivers nothing on subscribing.
    EXPECT_TRUE(events.empty());
    loc.SelectLocale(1);
    loc.SelectLocale(1);
    loc.SelectLocale("en");
    EXPECT_EQ(events, (std::vector<std::string>{"vi:Ngày {0}", "en:Day {0}"}));
    changed.Unsubscribe();
    loc.SelectLocale(1);
    EXPECT_EQ(events.size(), 2u);
}

TEST(Localization, CallbacksAreReleasedWithTheirHandleOrTheLocalization) {
    // Counts the living callbacks: the token itself and one copy in each of the two callbacks make
    // 3. Each released callback lowers the count by one.
    auto token = std::make_shared<int>(0);
    // Declared outside the block so that the handle is still there after the Localization is
    // destroyed.
    LocaleSubscription sub;
    LocaleSubscription event;
    {
        Localization loc(FIXTURES, "en");
        sub = loc.Subscribe("Ingame", "str_turn", [token](const std::string&) {});
        event = loc.SubscribeLocaleChanged([token](const LocaleInfo&) {});
        EXPECT_EQ(token.use_count(), 3);
        event.Unsubscribe();
        EXPECT_EQ(token.use_count(), 2);
    }
    // The handle outlives its Localization: the callback is gone, and releasing it is a no-op.
    EXPECT_EQ(token.use_count(), 1);
    sub.Unsubscribe();
    EXPECT_FALSE(sub.Active());
}

TEST(Localization, CallbacksMayUnsubscribeThemselvesOrOthersDuringDelivery) {
    Localization loc(FIXTURES, "en");
    std::vector<std::string> order;
    // Declared before subscribing because the first callback refers to a and b and already runs
    // inside Subscribe.
    LocaleSubscription a, b, c;
    a = loc.Subscribe("Ingame", "str_turn", [&](const std::string& text) {
        order.push_back("a:" + text);
        // The delivery on subscribing makes the size 1, so nothing is released yet. After the list
        // is seeded with "start", the next delivery makes it 2 and the branch runs.
        if (order.size() > 1) {
            a.Unsubscribe(); // itself
            b.Unsubscribe(); // one not yet called in this pass
        }
    });
    b = loc.Subscribe("Ingame", "str_turn", [&](const std::string& text) { order.push_back("b:" + text); });
    c = loc.Subscribe("Ingame", "str_turn", [&](const std::string& text) { order.push_back("c:" + text); });
    order.clear();
    order.push_back("start");
    loc.SelectLocale(1);
    EXPECT_EQ(order, (std::vector<std::string>{"start", "a:Lượt {0}/{1}", "c:Lượt {0}/{1}"}));
    loc.SelectLocale(0);
    EXPECT_EQ(order.back(), "c:Turn {0}/{1}");
    // Only c is left for the second change, which adds one entry to the three already there.
    EXPECT_EQ(order.size(), 4u);
}

TEST(Localization, LocaleChangeInsideACallbackLeavesEveryoneOnTheNewestText) {
    Localization loc(FIXTURES, "en");
    std::string first, second;
    auto a = loc.Subscribe("Ingame", "str_title_day", [&](const std::string& text) {
        first = text;
        // Starts a second change while the first is still being delivered. The condition holds for
        // the vi text alone, so the nested delivery of "Dia {0}" does not start another.
        if (text == "Ngày {0}") loc.SelectLocale(2);
    });
    auto b = loc.Subscribe("Ingame", "str_title_day", [&](const std::string& text) { second = text; });
    int events = 0;
    std::string lastEvent;
    auto e = loc.SubscribeLocaleChanged([&](const LocaleInfo& info) {
        ++events;
        lastEvent = info.code;
    });
    loc.SelectLocale(1);
    EXPECT_EQ(first, "Dia {0}");
    EXPECT_EQ(second, "Dia {0}");
    EXPECT_EQ(lastEvent, "pt-BR");
    // The overtaken change to vi sends no event of its own; listeners hear only of pt-BR, where
    // the selection ended.
    EXPECT_EQ(events, 1);
}

TEST(Localization, SubscriberMissingKeyGetsTheFallback) {
    Localization loc(FIXTURES, "en");
    LogCapture cap;
    std::string text;
    auto sub = loc.Subscribe("Ingame", "str_absent", [&](const std::string& t) { text = t; });
    loc.SelectLocale(1);
    EXPECT_EQ(text, "[Ingame/str_absent]");
    // The fallback was delivered twice, on subscribing and on the change, but the missing key is
    // logged once.
    EXPECT_EQ(cap.Errors(), 1);
}

TEST(Localization, ShippedTablesAreCompleteAndClean) {
    // Covers construction and all lookups below, so the two counts at the end speak for the whole
    // test.
    LogCapture cap;
    Localization loc(std::filesystem::path(RRS_ASSETS_DIR) / "locale", "en");
    ASSERT_EQ(loc.Locales().size(), 2u);
    EXPECT_EQ(loc.Locales()[0], (LocaleInfo{"en", "English"}));
    EXPECT_EQ(loc.Locales()[1], (LocaleInfo{"vi", "Tiếng Việt"}));
    EXPECT_EQ(loc.GetLocalizedString("Ingame", "str_title_day"), "Day {0}");
    loc.SelectLocale("vi");
    EXPECT_EQ(Localization::Format(loc.GetLocalizedString("Ingame", "str_title_day"), {4}), "Ngày 4");
    // A translation that drops or adds a placeholder shows a wrong number or a raw "{0}".
    const std::regex placeholder(R"(\{[0-9]+\})");
    // A multiset ignores order but keeps repeats: a translation may swap {0} and {1}, yet "{0}{0}"
    // does not match "{0}". The iterator refers to the text and the pattern, so both must outlive
    // the loop.
    auto placeholders = [&](const std::string& text) {
        std::multiset<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
             it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        return found;
    };
    for (const char* table : {"Menu", "Ingame", "Ammunition"}) {
        SCOPED_TRACE(table);
        const auto keys = loc.Keys(table);
        EXPECT_FALSE(keys.empty());
        for (const auto& key : keys) {
            // The locale is switched for each key, so both texts come through the same lookup the
            // program uses.
            loc.SelectLocale("en");
            const std::string en = loc.GetLocalizedString(table, key);
            loc.SelectLocale("vi");
            const std::string vi = loc.GetLocalizedString(table, key);
            EXPECT_FALSE(en.empty()) << key;
            EXPECT_EQ(placeholders(en), placeholders(vi)) << key;
        }
    }
    // Duplicate keys and missing or unknown columns are only warnings and still give a text, so
    // the comparisons above could miss them.
    EXPECT_EQ(cap.Count(LogType::Warning), 0);
    EXPECT_EQ(cap.Errors(), 0);
}

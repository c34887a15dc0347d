/*
 * Checks the language code from three sides: looking a text up, turning an operating system locale
 * into a language code, and the selector with the components that follow it. A selector test
 * typically builds a Launch, steps the world one frame so that the starting language is settled,
 * then changes the language and compares the selector's position, the stored preference and the
 * engine's selected locale. A position in the offered list and a language code are different
 * numbers, and the expectations depend on keeping them apart. The selector handle and the
 * localization are shared by the process, so Launch resets both before and after a test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../GameTestFolder.h"
#include "GameScripts/TesmarGames.LanguageSystem/LangSetting.h"
#include "GameScripts/TesmarGames.LanguageSystem/LanguageManager.h"
#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"
#include "GameScripts/TesmarGames.LanguageSystem/LocalizeStrEvent.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"

using engine::Localization;
using engine::LogCapture;
using engine::PlayerPrefs;

namespace {

// The preference holds these codes, while LanguageManager::language holds a position: with {EN,
// VI}, Vietnamese is position 1 but is stored as VI.
constexpr int EN = static_cast<int>(SystemLanguage::English);
constexpr int VI = static_cast<int>(SystemLanguage::Vietnamese);

// The device's preferred locale for one test, restored after it.
struct DeviceLocale {
    // A copy, because setenv may invalidate the text that getenv's pointer refers to.
    std::string saved;
    // Tells an unset variable from one set to an empty text, so that the destructor can put back
    // either state.
    bool had = false;
    explicit DeviceLocale(const char* value) {
        if (const char* v = std::getenv("LC_ALL")) {
            saved = v;
            had = true;
        }
        ::setenv("LC_ALL", value, 1);
    }
    ~DeviceLocale() {
        if (had)
            ::setenv("LC_ALL", saved.c_str(), 1);
        else
            ::unsetenv("LC_ALL");
    }
};

// A launch with a language selector offering `codes` (entry k naming locale k).
struct Launch {
    // Declared before the world and so destroyed after it: the preferences are still open while
    // the world's components go away.
    GameTestFolder dir;
    engine::World world;
    engine::GameObject* holder = nullptr;

    // With storeFirst the constructor stops before the selector exists, so that a test can write a
    // preference and then call Create itself; `codes` goes unused in that case.
    explicit Launch(std::vector<int> codes = {EN, VI}, bool storeFirst = false) {
        engine::runtime::InstallServices(world);
        // The folder's own reset covers the game manager's handle but not this one.
        LanguageManager::instance.Reset();
        Localization::Main().SelectLocale("en");
        if (storeFirst) return;
        Create(codes);
    }
    // The entries are added after AddComponent has returned, so they are not there yet while the
    // component is being added. The starting choice that the tests read comes with the first world
    // step.
    LanguageManager& Create(const std::vector<int>& codes) {
        holder = &world.CreateGameObject("Languages");
        auto& m = holder->AddComponent<LanguageManager>();
        for (size_t i = 0; i < codes.size(); ++i)
            m.languages.push_back({static_cast<int>(i), static_cast<SystemLanguage>(codes[i]), nullptr});
        return m;
    }
    // The body runs before the members are destroyed, so the handle is emptied while its component
    // still exists.
    ~Launch() {
        LanguageManager::instance.Reset();
        Localization::Main().SelectLocale("en");
    }
    // Needs a live selector: with storeFirst, call it only after Create.
    LanguageManager& lm() { return *LanguageManager::instance; }
};

} // namespace

TEST(LocaleHelper, LooksUpAndFormatsInBothLanguages) {
    Launch run;
    struct Case {
        const char* locale;
        const char* table;
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"en", LocaleHelper::TableIngame, "str_title_day", "Day 7"},
        {"vi", LocaleHelper::TableIngame, "str_title_day", "Ngày 7"},
        {"en", LocaleHelper::TableMenu, "str_buy_success", "Purchase successful"},
        {"vi", LocaleHelper::TableMenu, "str_buy_success", "Mua thành công"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Localization::Main().SelectLocale(c.locale));
        // The 7 fills the placeholder of the day title; the menu texts come out without it, so an
        // argument with no place to go does no harm.
        EXPECT_EQ(Localization::Format(LocaleHelper::GetLocale(c.table, c.key), {7}), c.expected)
            << c.locale << " " << c.key;
    }
}

TEST(LocaleHelper, MissingKeyGivesTheKeyAndOneError) {
    Launch run;
    LogCapture log;
    EXPECT_EQ(LocaleHelper::GetLocale("Menu", "str_no_such_entry_here"), "str_no_such_entry_here");
    EXPECT_EQ(LocaleHelper::GetLocale("Menu", "str_no_such_entry_here"), "str_no_such_entry_here");
    // The repeated lookup still gives the key back but is not logged again.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

TEST(SystemLanguageData, OperatingSystemLocaleMapsToItsCode) {
    struct Case {
        const char* language;
        const char* region;
        SystemLanguage expected;
    };
    // The region decides between the Chinese variants: TW and CN give one each, no region gives
    // plain Chinese. "EN" shows that letter case does not matter, and "iw" is the older code for
    // Hebrew. An unlisted or empty language gives Unknown rather than a guess.
    const Case cases[] = {
        {"vi", "VN", SystemLanguage::Vietnamese},
        {"en", "US", SystemLanguage::English},
        {"EN", "", SystemLanguage::English},
        {"nb", "NO", SystemLanguage::Norwegian},
        {"zh", "TW", SystemLanguage::ChineseTraditional},
        {"zh", "CN", SystemLanguage::ChineseSimplified},
        {"zh", "", SystemLanguage::Chinese},
        {"iw", "", SystemLanguage::Hebrew},
        {"hi", "IN", SystemLanguage::Hindi},
        {"tlh", "", SystemLanguage::Unknown},
        {"", "", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageFromLocale(c.language, c.region), c.expected)
            << c.language << "_" << c.region;
    EXPECT_EQ(SystemLanguageName(SystemLanguage::Vietnamese), "Vietnamese");
    EXPECT_EQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(99)), "Unknown");
}

TEST(LanguageManager, FirstFrameFollowsTheDeviceAndStoresNothing) {
    struct Case {
        const char* deviceLocale;
        std::vector<int> offered;
        int expectedEntry;
        const char* expectedLocale;
    };
    // The entry's index picks the locale, not its code. Locale 0 is English, so with {VI, EN} a
    // German device falls back to entry 0, which is the Vietnamese entry, and still selects "en".
    const Case cases[] = {
        {"vi_VN.UTF-8", {EN, VI}, 1, "vi"},
        {"en_US.UTF-8", {EN, VI}, 0, "en"},
        {"de_DE.UTF-8", {VI, EN}, 0, "en"},     // not offered: entry 0, which names locale 0
        {"vi_VN.UTF-8", {EN, VI, VI}, 1, "vi"}, // the first of two equal entries wins
    };
    for (const Case& c : cases) {
        // Set before the launch and, being declared first, put back only after the launch is torn
        // down.
        DeviceLocale device(c.deviceLocale);
        Launch run(c.offered);
        run.world.Step(1.0f / 60);
        EXPECT_EQ(run.lm().language, c.expectedEntry) << c.deviceLocale;
        EXPECT_EQ(Localization::Main().SelectedLocale().code, c.expectedLocale) << c.deviceLocale;
        // A stored value wins over the device, so writing the automatic choice would pin it, and a
        // later change of the device's language would no longer count.
        EXPECT_FALSE(PlayerPrefs::HasKey(LanguageManager::LanguagePrefs)) << c.deviceLocale;
    }
}

TEST(LanguageManager, StoredChoiceWinsAndAnUnknownOneGivesEntryZero) {
    DeviceLocale device("vi_VN.UTF-8");
    {
        Launch run({EN, VI}, true);
        // The device alone would give entry 1 here, so position 0 shows that the stored code was
        // used.
        PlayerPrefs::SetInt(LanguageManager::LanguagePrefs, EN);
        run.Create({EN, VI});
        run.world.Step(1.0f / 60);
        EXPECT_EQ(run.lm().language, 0);
        EXPECT_EQ(Localization::Main().SelectedLocale().code, "en");
    }
    {
        Launch run({EN, VI}, true);
        // A code that neither entry carries.
        PlayerPrefs::SetInt(LanguageManager::LanguagePrefs, 5);
        run.Create({VI, EN});
        run.world.Step(1.0f / 60);
        EXPECT_EQ(run.lm().language, 0);
        EXPECT_EQ(PlayerPrefs::GetInt(LanguageManager::LanguagePrefs), 5); // still nothing written
    }
}

TEST(LanguageManager, ChoosingByPositionStoresTheCodeAndSelectsThatLocale) {
    Launch run;
    run.world.Step(1.0f / 60);
    run.lm().OnChangeLanguage(1);
    EXPECT_EQ(run.lm().language, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(LanguageManager::LanguagePrefs), VI);
    EXPECT_EQ(Localization::Main().SelectedIndex(), 1);
    ASSERT_NE(run.lm().Language(), nullptr);
    EXPECT_EQ(run.lm().Language()->language, SystemLanguage::Vietnamese);

    // The overload that takes an entry must leave the same state as choosing that entry's
    // position.
    run.lm().OnChangeLanguage(run.lm().Languages()[0]);
    EXPECT_EQ(PlayerPrefs::GetInt(LanguageManager::LanguagePrefs), EN);
    EXPECT_EQ(Localization::Main().SelectedIndex(), 0);
}

TEST(LanguageManager, OutOfRangePositionIsIgnored) {
    Launch run;
    run.world.Step(1.0f / 60);
    // Moves off entry 0 first, so that a bad call that fell back to the start would show.
    run.lm().OnChangeLanguage(1);
    LogCapture log;
    // Two entries make 0 and 1 the valid positions: 2 is the first past the end and -1 the last
    // before the start. Each bad call gives one warning.
    for (int bad : {2, -1, 1000})
        run.lm().OnChangeLanguage(bad);
    EXPECT_EQ(run.lm().language, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(LanguageManager::LanguagePrefs), VI);
    EXPECT_EQ(Localization::Main().SelectedIndex(), 1);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 3);
}

TEST(LanguageManager, SecondCopyRemovesItselfAndKeepsTheFirst) {
    Launch run;
    LanguageManager* first = &run.lm();
    auto& other = run.world.CreateGameObject("Languages2");
    other.AddComponent<LanguageManager>();
    run.world.Step(1.0f / 60);
    EXPECT_EQ(&run.lm(), first);
    // The whole object goes, not just the extra component.
    EXPECT_EQ(run.world.Find("Languages2"), nullptr);
}

TEST(LocalizeStrEvent, FollowsTheLanguageWhileEnabledAndUpperCasesVietnamese) {
    Launch run;
    run.world.Step(1.0f / 60);
    auto& go = run.world.CreateGameObject("Label");
    auto& label = go.AddComponent<engine::ui::Text>();
    auto& binder = go.AddComponent<LocalizeStrEventLegacyText>();
    binder.isUpper = true;
    // Switching the binder off and on gives it a fresh enable with the entry in place, and that
    // enable writes the text without a world step.
    binder.SetEntry({"Menu", "str_buy_success"});
    binder.SetEnabled(false);
    binder.SetEnabled(true);
    // No label was set: the one on the object is found at the first update.
    EXPECT_EQ(label.TextOrEmpty(), "PURCHASE SUCCESSFUL");
    run.lm().OnChangeLanguage(1);
    // The text is UTF-8, where "à" and "ô" take two bytes each. Upper-casing byte by byte for
    // ASCII would leave them small.
    EXPECT_EQ(label.TextOrEmpty(), "MUA THÀNH CÔNG");

    binder.SetEnabled(false);
    run.lm().OnChangeLanguage(0);
    EXPECT_EQ(label.TextOrEmpty(), "MUA THÀNH CÔNG"); // not followed while disabled
    binder.SetEnabled(true);
    EXPECT_EQ(label.TextOrEmpty(), "PURCHASE SUCCESSFUL"); // the current text at once
}

TEST(LocalizeStrEvent, RichLabelKeepsItsTagsWhenUpperCased) {
    Launch run;
    auto& go = run.world.CreateGameObject("Label");
    auto& label = go.AddComponent<engine::ui::Text>();
    auto& binder = go.AddComponent<LocalizeStrEvent>();
    binder.isUpper = true;
    // Handing the text in directly leaves the entry and the frame loop out. Just the text between
    // the tags may change: "ngày" becomes "NGÀY" while "<color=red>" stays as written, since the
    // tag is markup and not text.
    binder.UpdateText("<color=red>ngày</color> đường");
    EXPECT_EQ(label.TextOrEmpty(), "<color=red>NGÀY</color> ĐƯỜNG");
    // The flag is read at each update, so clearing it takes effect with the next text.
    binder.isUpper = false;
    binder.UpdateText("<b>ư</b>");
    EXPECT_EQ(label.TextOrEmpty(), "<b>ư</b>");
}

TEST(LangSetting, OneOptionPerEntryAndTheCurrentValueWithoutItsHandler) {
    DeviceLocale device("vi_VN.UTF-8");
    Launch run;
    auto& panel = run.world.CreateGameObject("Settings");
    auto& dropdown = panel.AddComponent<engine::ui::Dropdown>();
    auto& setting = panel.AddComponent<LangSetting>();
    setting.dropdownLang = &dropdown;
    int raised = 0;
    // A listener of the test's own: it would be called if the panel set its starting value the
    // notifying way, which would also store a language nobody chose.
    dropdown.onValueChanged.AddListener([&](int) { ++raised; });
    run.world.Step(1.0f / 60); // the selector's first frame comes first: it was created first

    ASSERT_EQ(dropdown.options.size(), 2u);
    EXPECT_EQ(dropdown.options[0].text, "English");
    EXPECT_EQ(dropdown.options[1].text, "Vietnamese");
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_EQ(raised, 0);
    EXPECT_FALSE(PlayerPrefs::HasKey(LanguageManager::LanguagePrefs));

    // A change by SetValue does notify. Position 0 reaches the selector, which stores that entry's
    // code, EN, and selects locale 0.
    dropdown.SetValue(0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(LanguageManager::LanguagePrefs), EN);
    EXPECT_EQ(Localization::Main().SelectedLocale().code, "en");
}

// The stock ledger: spends against each key's reserve, never below 0, counters that follow the stored
// value, and "no more" warnings that go 2 s of game time after they appear.
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

constexpr float DT = 0.02f;
const char* const WARNING_TEMPLATE = "templates/GamePlay/TextNoMoreBullet";

// The eleven stock keys with their counter slots and reserves.
struct StockKey {
    const char* key;
    // Index into txtAmmunition, and also the number in the name of the Counter label.
    int slot;
    // The stock that must be left after a spend for the spend to be allowed.
    int reserve;
};
const StockKey STOCK_KEYS[] = {
    {"AAACount", 0, 4},   {"Sam2Count", 1, 4},      {"DShKCount", 2, 2},      {"AAABullet", 3, 0},
    {"Sam2Bullet", 4, 0}, {"DShKBullet", 5, 0},     {"Mig21Count", 6, 0},     {"RocketAAM", 7, 0},
    {"Bullet23mm", 8, 0}, {"AAABullet100mm", 9, 0}, {"AAACount100mm", 10, 4},
};

// A preference store of its own for each test.
struct TempPrefs {
    // The process id keeps test programs that run side by side apart, and the counter does the
    // same for tests within one process.
    std::filesystem::path folder;
    TempPrefs() {
        static int counter = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("rrs-ledger-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier run may have left behind if the system has given out the same
        // process id again.
        std::filesystem::remove_all(folder);
        engine::PlayerPrefs::Open(folder.string());
        engine::PlayerPrefs::DeleteAll();
    }
    ~TempPrefs() {
        // Closed before its folder is deleted, so the store is no longer open on files that are
        // about to vanish.
        engine::PlayerPrefs::Close();
        // The overload with an error code reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// A battle scene's ledger with `labels` counter labels bound in scene data (slot `skip` left empty).
engine::Json LedgerScene(int labels = Ammunition::SLOT_COUNT, int skip = -1, bool withWarning = true) {
    // Builds the scene as JSON: a Canvas with the counters and a Warnings object, then a Ledger
    // object that refers to them by path. Each label starts as a dash, so a test can tell an
    // untouched label from one that shows 0.
    engine::Json counters = engine::Json::array();
    engine::Json refs = engine::Json::array();
    for (int i = 0; i < labels; ++i) {
        std::string name = "Counter" + std::to_string(i);
        counters.push_back({{"name", name},
                            {"components",
                             {{{"type", "RectTransform"}, {"sizeDelta", {160, 40}}},
                              {{"type", "Text"}, {"text", "-"}, {"fontSize", 24}}}}});
        // A null entry keeps its place in the list, so the labels after it stay in their own
        // slots.
        refs.push_back(i == skip ? engine::Json(nullptr)
                                 : engine::Json{{"ref", "Canvas/" + name}, {"component", "Text"}});
    }
    // Starts without children, so the number of its children is the number of warnings on show.
    counters.push_back({{"name", "Warnings"}, {"components", {{{"type", "RectTransform"}}}}});
    engine::Json ledger = {{"type", "Ammunition"}, {"txtAmmunition", refs}};
    // Template and parent are given together or not at all; leaving them out is the case where no
    // warning can be shown.
    if (withWarning) {
        ledger["txtNoMoreBullet"] = WARNING_TEMPLATE;
        ledger["tfTextNoMoreBullet"] = {{"ref", "Canvas/Warnings"}};
    }
    return {{"objects",
             {{{"name", "Canvas"},
               {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
               {"children", counters}},
              {{"name", "Ledger"}, {"components", {ledger}}}}}};
}

struct Battle {
    // Declared before the world, so the store opens before any scene loads and closes only after
    // the world is destroyed.
    TempPrefs prefs;
    engine::World world;

    // Tests that check the counters at creation must write their stock before this call, because
    // the ledger reads the store when it is created.
    Ammunition& Load(const engine::Json& scene = LedgerScene()) {
        world.LoadSceneFromJson(scene, "Battle");
        auto* ledger = world.FindObjectOfType<Ammunition>();
        EXPECT_NE(ledger, nullptr);
        return *ledger;
    }
    int Warnings() { return static_cast<int>(world.Find("Canvas/Warnings")->children().size()); }
    std::string Counter(int slot) {
        auto* go = world.Find("Canvas/Counter" + std::to_string(slot));
        // A missing label gives a text that no stock value can match, so the check fails with a
        // clear message instead of a null access.
        return go ? go->GetComponent<engine::ui::Text>()->TextOrEmpty() : "<no label>";
    }
    // Adding 0.5 before the cut rounds to the nearest frame: a quotient just under 45, as 0.9 /
    // 0.02 may give, still makes 45 steps.
    void Advance(float seconds) { world.StepFrames(static_cast<int>(seconds / DT + 0.5f), DT); }
};

// An empty value deletes the key, which is a different case from storing 0. It needs a store that
// is already open, so a Battle has to exist first.
void Store(const char* key, std::optional<int> value) {
    if (value)
        engine::PlayerPrefs::SetInt(key, *value);
    else
        engine::PlayerPrefs::DeleteKey(key);
}

// ---- OnDecrease by reserve class ----------------------------------------------------------------

struct SpendCase {
    const char* key;
    std::optional<int> stock; // empty: key missing
    // What OnDecrease must return. A refused spend may still lower the stock, so this and the
    // stored value are checked separately.
    bool allowed;
    // The value in the store afterwards, already held at 0.
    int stored;
    int warnings;
};

// GoogleTest finds this by argument lookup and uses it to name the case in a failure; without it
// the struct would be printed as raw bytes.
void PrintTo(const SpendCase& c, std::ostream* os) {
    *os << c.key << " from " << (c.stock ? std::to_string(*c.stock) : std::string("missing"));
}

class LedgerSpend : public testing::TestWithParam<SpendCase> {};

// The answer depends on the rest before it is held at 0. With reserve 4, a stock of 4 leaves 3:
// the spend is refused and a warning appears, yet 3 is stored. With reserve 0, a stock of 0 leaves
// -1 and is refused although 0 is stored.
TEST_P(LedgerSpend, StoresNeverBelowZeroAndJudgesTheUnclampedRest) {
    const SpendCase& c = GetParam();
    Battle b;
    Store(c.key, c.stock);
    Ammunition& ledger = b.Load();
    EXPECT_EQ(ledger.OnDecrease(c.key, 1), c.allowed);
    // Also holds when the key was missing before: the spend creates it.
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(c.key));
    // The fallback of -999 matches none of the expected values, so a key that was not stored
    // cannot pass as 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key, -999), c.stored);
    EXPECT_EQ(b.Warnings(), c.warnings);
    int slot = Ammunition::SlotOf(c.key);
    // SlotOf gives a negative number for a key without a counter, and there is no label to compare
    // then.
    if (slot >= 0) {
        EXPECT_EQ(b.Counter(slot), std::to_string(c.stored));
    }
}

// Going from 5 to 4 is the last allowed spend. A missing key counts as 0, so its rest is -1 and 0
// is stored.
INSTANTIATE_TEST_SUITE_P(
    ReserveFour, LedgerSpend,
    testing::Values(SpendCase{"Sam2Count", 6, true, 5, 0}, SpendCase{"Sam2Count", 5, true, 4, 0},
                    SpendCase{"Sam2Count", 4, false, 3, 1}, SpendCase{"AAACount", 2, false, 1, 1},
                    SpendCase{"AAACount100mm", 5, true, 4, 0}, SpendCase{"AAACount100mm", 0, false, 0, 1},
                    SpendCase{"AAACount", std::nullopt, false, 0, 1}));
// Here the limit falls between 3, which leaves 2 and passes, and 2, which leaves 1 and is refused.
INSTANTIATE_TEST_SUITE_P(ReserveTwo, LedgerSpend,
                         testing::Values(SpendCase{"DShKCount", 4, true, 3, 0},
                                         SpendCase{"DShKCount", 3, true, 2, 0},
                                         SpendCase{"DShKCount", 2, false, 1, 1},
                                         SpendCase{"DShKCount", 1, false, 0, 1},
                                         SpendCase{"DShKCount", 0, false, 0, 1}));
// At 0 the rest is -1: refused, although 0 is what is stored.
INSTANTIATE_TEST_SUITE_P(ReserveZero, LedgerSpend,
                         testing::Values(SpendCase{"AAABullet", 2, true, 1, 0},
                                         SpendCase{"AAABullet", 1, true, 0, 0},
                                         SpendCase{"AAABullet", 0, false, 0, 1},
                                         SpendCase{"Mig21Count", 1, true, 0, 0},
                                         SpendCase{"Bullet23mm", 0, false, 0, 1},
                                         SpendCase{"RocketAAM", std::nullopt, false, 0, 1},
                                         SpendCase{"AAABullet100mm", -7, false, 0, 1}));
// Not stock keys: reserve 0, no counter; the key is still read, lowered and stored. Case matters.
INSTANTIATE_TEST_SUITE_P(OtherKeys, LedgerSpend,
                         testing::Values(SpendCase{"aaacount", 5, true, 4, 0},
                                         SpendCase{"SomethingElse", std::nullopt, false, 0, 1},
                                         SpendCase{"dshkcount", 1, true, 0, 0}));
// A damaged store near the 32-bit limits.
INSTANTIATE_TEST_SUITE_P(Limits, LedgerSpend,
                         testing::Values(SpendCase{"AAABullet", INT_MIN, false, 0, 1},
                                         SpendCase{"Sam2Count", INT_MIN, false, 0, 1},
                                         SpendCase{"DShKBullet", INT_MAX, true, INT_MAX - 1, 0}));

// Each stock key against its own reserve: one above is allowed, the reserve itself is not.
TEST(Ledger, EveryStockKeyHasItsSlotAndReserve) {
    for (const StockKey& k : STOCK_KEYS) {
        SCOPED_TRACE(k.key);
        // A new Battle in each pass gives each key an empty store and a screen without earlier
        // warnings.
        Battle b;
        // One above the reserve, so the first spend lands exactly on the reserve and the second
        // goes below it.
        Store(k.key, k.reserve + 1);
        Ammunition& ledger = b.Load();
        EXPECT_EQ(Ammunition::SlotOf(k.key), k.slot);
        EXPECT_EQ(b.Counter(k.slot), std::to_string(k.reserve + 1));
        EXPECT_TRUE(ledger.OnDecrease(k.key, 1));
        EXPECT_EQ(b.Counter(k.slot), std::to_string(k.reserve));
        EXPECT_EQ(b.Warnings(), 0);
        EXPECT_FALSE(ledger.OnDecrease(k.key, 1));
        // A reserve of 4 leaves 3 after the refused spend; a reserve of 0 would leave -1 and is
        // held at 0.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(k.key), std::max(k.reserve - 1, 0));
        EXPECT_EQ(b.Warnings(), 1);
    }
}

// Both keys live in one store here, and a spend on one must not touch the other. AAABullet goes 1,
// 0 and is then refused; Sam2Count goes 5, 4 and is then refused while dropping to 3. Each refusal
// adds its own warning.
TEST(Ledger, SpendsInARowFollowTheExampleOfTheWeaponKeys) {
    Battle b;
    Store("Sam2Count", 5);
    Store("AAABullet", 1);
    Ammunition& ledger = b.Load();
    EXPECT_TRUE(ledger.OnDecrease("AAABullet", 1));
    EXPECT_FALSE(ledger.OnDecrease("AAABullet", 1));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AAABullet"), 0);
    EXPECT_TRUE(ledger.OnDecrease("Sam2Count", 1));
    EXPECT_FALSE(ledger.OnDecrease("Sam2Count", 1));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sam2Count"), 3);
    EXPECT_EQ(b.Warnings(), 2);
}

// A negative spend would add stock, which the ledger never does.
TEST(Ledger, ANegativeSpendIsRefusedAndChangesNothing) {
    Battle b;
    Store("AAABullet", 3);
    Ammunition& ledger = b.Load();
    // Opened after the scene has loaded, so only the message from the spend is counted.
    engine::LogCapture cap;
    // The sign has to be tested first: 3 - (-5) is 8, which would pass the reserve check and raise
    // the stock.
    EXPECT_FALSE(ledger.OnDecrease("AAABullet", -5));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AAABullet"), 3);
    EXPECT_EQ(cap.Count(engine::LogType::Error, "never adds stock"), 1);
    EXPECT_EQ(b.Counter(3), "3");
}

// The ledger must read the store at the moment of the spend. Working from the 0 it saw at creation
// would refuse the spend and overwrite the reward of 8.
TEST(Ledger, ASpendSeesStockWrittenElsewhereDuringTheBattle) {
    Battle b;
    Store("RocketAAM", 0);
    Ammunition& ledger = b.Load();
    EXPECT_EQ(b.Counter(7), "0");
    engine::PlayerPrefs::SetInt("RocketAAM", 8); // a reward paid meanwhile
    EXPECT_EQ(b.Counter(7), "0");                // shown at the frame's end, or at once on a spend
    EXPECT_TRUE(ledger.OnDecrease("RocketAAM", 1));
    EXPECT_EQ(b.Counter(7), "7");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RocketAAM"), 7);
}

// ---- counters --------------------------------------------------------------------------------------

TEST(LedgerCounters, CreationShowsEveryStoredValue) {
    Battle b;
    // Each key gets a different number, so two counters that swapped slots would be noticed.
    for (const StockKey& k : STOCK_KEYS)
        Store(k.key, 100 + k.slot);
    b.Load();
    for (const StockKey& k : STOCK_KEYS)
        EXPECT_EQ(b.Counter(k.slot), std::to_string(100 + k.slot)) << k.key;
}

// Grants, rewards and purchases write the store without a spend: by the end of that frame every bound
// counter shows what is stored, a key deleted meanwhile as 0.
TEST(LedgerCounters, StockWrittenWithoutASpendIsShownByTheFramesEnd) {
    Battle b;
    for (const StockKey& k : STOCK_KEYS)
        Store(k.key, 0);
    b.Load();
    // One frame passes with zeros, so the values written next cannot have been shown at creation.
    b.world.Step(DT);
    for (const StockKey& k : STOCK_KEYS)
        Store(k.key, 40 + k.slot);
    b.world.Step(DT);
    for (const StockKey& k : STOCK_KEYS)
        EXPECT_EQ(b.Counter(k.slot), std::to_string(40 + k.slot)) << k.key;
    // Slot 6 belongs to this key; the check on slot 8 shows that the refresh leaves the other
    // counters right.
    Store("Mig21Count", std::nullopt);
    b.world.Step(DT);
    EXPECT_EQ(b.Counter(6), "0");
    EXPECT_EQ(b.Counter(8), "48") << "the others stay";
}

// The store is new and nothing is written to it, so all eleven keys are missing when the ledger
// reads them.
TEST(LedgerCounters, MissingKeysShowZero) {
    Battle b;
    b.Load();
    for (const StockKey& k : STOCK_KEYS)
        EXPECT_EQ(b.Counter(k.slot), "0") << k.key;
}

// The counter is only a view of the stock: with slot 5 empty, DShKBullet is still spent from 40 to
// 39 while its label in the scene keeps the dash.
TEST(LedgerCounters, AnEmptySlotIsSkipped) {
    Battle b;
    Store("DShKBullet", 40);
    Store("AAABullet", 12);
    Ammunition& ledger = b.Load(LedgerScene(Ammunition::SLOT_COUNT, 5));
    EXPECT_EQ(b.Counter(5), "-");
    EXPECT_TRUE(ledger.OnDecrease("DShKBullet", 1));
    EXPECT_EQ(b.Counter(5), "-");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DShKBullet"), 39);
    EXPECT_EQ(b.Counter(3), "12");
}

// A scene that binds fewer than eleven labels still spends every key.
TEST(LedgerCounters, AShortLabelListLeavesTheMissingSlotsAlone) {
    Battle b;
    Store("AAACount100mm", 9);
    Store("AAABullet100mm", 4);
    Store("Sam2Bullet", 3);
    // Five labels cover slots 0 to 4. The two 100 mm keys have slots 10 and 9, past the end of the
    // list, so the ledger has to check the list's size before it reaches for a label.
    Ammunition& ledger = b.Load(LedgerScene(5));
    EXPECT_EQ(ledger.txtAmmunition.size(), 5u);
    EXPECT_TRUE(ledger.OnDecrease("AAACount100mm", 1));
    EXPECT_TRUE(ledger.OnDecrease("AAABullet100mm", 1));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AAACount100mm"), 8);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AAABullet100mm"), 3);
    // Slot 4 is the last one bound, which tests the edge of the short list from the inside.
    EXPECT_TRUE(ledger.OnDecrease("Sam2Bullet", 1));
    EXPECT_EQ(b.Counter(4), "2");
}

TEST(LedgerCounters, ALabelDestroyedDuringTheBattleIsSkipped) {
    Battle b;
    Store("Bullet23mm", 5);
    Ammunition& ledger = b.Load();
    // The ledger's reference outlives the label it points to, so both the refresh at the frame's
    // end and the spend must notice that the label is gone.
    engine::Destroy(b.world.Find("Canvas/Counter8"));
    // Lets the destruction take effect and runs one refresh without the label before the spend.
    b.world.Step(DT);
    engine::LogCapture cap;
    EXPECT_TRUE(ledger.OnDecrease("Bullet23mm", 1));
    EXPECT_EQ(cap.Errors(), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Bullet23mm"), 4);
}

// ---- warnings --------------------------------------------------------------------------------------

TEST(LedgerWarnings, EachWarningGoesTwoSecondsOfGameTimeAfterItsOwnCreation) {
    // The store is empty, so each spend of Sam2Bullet is refused and brings one warning.
    Battle b;
    Ammunition& ledger = b.Load();
    // Moves the first warning away from the scene's start, so a timer that counted from loading
    // would remove it too early.
    b.Advance(0.5f);
    EXPECT_FALSE(ledger.OnDecrease("Sam2Bullet", 1));
    b.Advance(1.0f);
    EXPECT_FALSE(ledger.OnDecrease("Sam2Bullet", 1));
    EXPECT_EQ(b.Warnings(), 2);
    b.Advance(0.9f); // 1.9 s after the first
    EXPECT_EQ(b.Warnings(), 2);
    b.Advance(0.2f); // 2.1 s after the first, 1.1 s after the second
    EXPECT_EQ(b.Warnings(), 1);
    // The second warning is now 1.9 s old and still there; the last 0.2 s takes it to 2.1 s and
    // past its end.
    b.Advance(0.8f);
    EXPECT_EQ(b.Warnings(), 1);
    b.Advance(0.2f);
    EXPECT_EQ(b.Warnings(), 0);
}

TEST(LedgerWarnings, AWarningStaysWhileTheGameIsPaused) {
    Battle b;
    Ammunition& ledger = b.Load();
    ledger.SpawnTextWarning();
    // At scale 0 frames still run but game time stands still, so 5 s of frames must not age the
    // warning.
    engine::Time::SetTimeScale(0);
    b.Advance(5.0f);
    EXPECT_EQ(b.Warnings(), 1);
    // Needed for the second half, and also because the scale is global and would otherwise stay at
    // 0 for the tests that follow.
    engine::Time::SetTimeScale(1);
    b.Advance(2.1f);
    EXPECT_EQ(b.Warnings(), 0);
}

TEST(LedgerWarnings, TheShippedWarningIsALabelUnderTheGivenParent) {
    Battle b;
    engine::LogCapture cap;
    Ammunition& ledger = b.Load();
    ledger.SpawnTextWarning();
    // One step gives the new label its first frame, so errors raised there are caught as well.
    b.world.Step(DT);
    EXPECT_EQ(cap.Errors(), 0);
    // Stops here if the warning is missing, since the next line takes the first child.
    ASSERT_EQ(b.Warnings(), 1);
    engine::GameObject& warning = *b.world.Find("Canvas/Warnings")->children()[0];
    auto* label = warning.GetComponent<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
}

TEST(LedgerWarnings, TheWarningTextComesFromTheTableInTheSelectedLanguage) {
    auto& tables = engine::Localization::Main();
    struct Case {
        const char* locale;
    } cases[] = {{"en"}, {"vi"}};
    for (auto& c : cases) {
        // The language is selected before the scene loads and the warning appears, so the label
        // takes its text with the right table in place.
        ASSERT_TRUE(tables.SelectLocale(c.locale));
        Battle b;
        Ammunition& ledger = b.Load();
        ledger.SpawnTextWarning();
        b.world.Step(DT);
        ASSERT_EQ(b.Warnings(), 1);
        auto* label = b.world.Find("Canvas/Warnings")->children()[0]->GetComponent<engine::ui::Text>();
        ASSERT_NE(label, nullptr);
        // The expected text is read from the same table, so rewording a row does not break the
        // test.
        EXPECT_EQ(label->TextOrEmpty(), tables.GetLocalizedString("Ammunition", "str_no_more_bullet"))
            << c.locale;
    }
    // Relies on Vietnamese being last in the list and therefore still selected here. Without this
    // check, a table that gave English for both languages would pass.
    EXPECT_NE(tables.GetLocalizedString("Ammunition", "str_no_more_bullet"), "No more ammunition!")
        << "the Vietnamese row differs from the English one";
    // The selection is shared and outlasts the test, so English is put back for the tests that
    // follow.
    tables.SelectLocale("en");
}

struct CheckCase {
    const char* name;
    const char* key;
    // A plain function pointer is enough, because the lambdas below capture nothing.
    bool (*check)(Ammunition&);
};

class LedgerCheck : public testing::TestWithParam<CheckCase> {};

// These checks compare with 0, not with a reserve, and only read. A stock of -3 therefore stays at
// -3, whereas a spend would store 0.
TEST_P(LedgerCheck, WarnsAtZeroOrLessAndNeverChangesTheStock) {
    const CheckCase& c = GetParam();
    for (int stock : {0, -3, 1, 250}) {
        SCOPED_TRACE(stock);
        // Each stock value gets its own store and scene, so warnings do not add up across the
        // loop.
        Battle b;
        Store(c.key, stock);
        Ammunition& ledger = b.Load();
        EXPECT_EQ(c.check(ledger), stock > 0);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(c.key), stock);
        EXPECT_EQ(b.Warnings(), stock > 0 ? 0 : 1);
    }
}

// CheckBulletAAA takes the key as an argument, while the other four checks each read one fixed
// key. The last argument turns the case name into the test's suffix, so the names have to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    EachCheck, LedgerCheck,
    testing::Values(CheckCase{"DShK", "DShKBullet", [](Ammunition& a) { return a.CheckBulletDShKBullet(); }},
                    CheckCase{"Gun23", "Bullet23mm", [](Ammunition& a) { return a.CheckBullet23mm(); }},
                    CheckCase{"Rocket", "RocketAAM", [](Ammunition& a) { return a.CheckAAMRocket(); }},
                    CheckCase{"Sam", "Sam2Bullet", [](Ammunition& a) { return a.CheckSamBullet(); }},
                    CheckCase{"AAA", "AAABullet100mm",
                              [](Ammunition& a) { return a.CheckBulletAAA("AAABullet100mm"); }}),
    [](const testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

TEST(LedgerWarnings, WithoutTemplateOrParentNothingIsShownAndItIsLoggedOnce) {
    Battle b;
    engine::LogCapture cap;
    // The last argument leaves out both the warning template and its parent.
    Ammunition& ledger = b.Load(LedgerScene(Ammunition::SLOT_COUNT, -1, false));
    Store("AAABullet", 0);
    EXPECT_FALSE(ledger.OnDecrease("AAABullet", 1));
    // Sam2Bullet was never stored, so it counts as 0. This is the second refusal, and the log must
    // still hold a single error, while both calls go on to return false.
    EXPECT_FALSE(ledger.CheckSamBullet());
    EXPECT_EQ(cap.Count(engine::LogType::Error, "no warning is shown"), 1);
    EXPECT_EQ(b.Warnings(), 0);
}

// ---- the scene's ledger ------------------------------------------------------------------------------

TEST(LedgerInstance, TheFirstLedgerKeepsItUntilItIsGone) {
    Battle b;
    Ammunition& first = b.Load();
    EXPECT_EQ(Ammunition::instance.Get(), &first);
    // Created while the first ledger is alive, so it runs as a normal component but does not take
    // the static instance.
    auto& second = b.world.CreateGameObject("SecondLedger").AddComponent<Ammunition>();
    EXPECT_EQ(Ammunition::instance.Get(), &first);
    // The battle scene ends; the next battle's ledger takes over.
    engine::Destroy(b.world.Find("Ledger"));
    // Both ledgers go in the same frame. After the step the instance must be empty and not point
    // at the second one.
    engine::Destroy(&second.gameObject());
    b.world.Step(DT);
    EXPECT_FALSE(Ammunition::instance);
    // The slot is free again, so this ledger claims it as soon as it is created, without waiting
    // for a step.
    Ammunition& next = b.world.CreateGameObject("NextLedger").AddComponent<Ammunition>();
    EXPECT_EQ(Ammunition::instance.Get(), &next);
}

} // namespace

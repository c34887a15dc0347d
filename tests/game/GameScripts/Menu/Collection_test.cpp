// The weapon collection: the price table by row name, the step count and its labels, the refusal of a
// step past the 32-bit range, and on the shipped menu the confirmed purchase (paid or refused), the
// credit on top of stock that arrived meanwhile, the tabs and the slide.
#include "GameScripts/Menu/Collection/CollectionController.h"
#include "GameScripts/Menu/Collection/ItemAchieve.h"
#include "GameScripts/Menu/Collection/ItemWeaponManager.h"

#include "../../GameTestFolder.h"
#include "GameScripts/Menu/Controller/MenuController.h"
#include "UINavigator/UINavigator/Popup/Alert/Alert.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::PlayerPrefs;
using TesmarGames::Core::UINavigator::Alert;
using TesmarGames::Core::UINavigator::AlertContainer;

// The largest 32-bit stock, cost and unit count, 2147483647.
constexpr int INT32_LIMIT = std::numeric_limits<std::int32_t>::max();

std::string Label(const engine::Ref<engine::ui::Text>& t) {
    return t ? t->TextOrEmpty() : "<none>";
}

// A row on a bare object, its three labels as children; fields are set before it wakes.
struct BareRow {
    GameTestFolder folder;
    engine::World world;
    ItemWeaponManager* row = nullptr;

    // `name` selects the price and `key` names the stock entry in PlayerPrefs; the two are
    // independent. costWp is the row's own price, which remains when the name is not in the price
    // table.
    BareRow(const std::string& name, int costWp, const std::string& key = "DShKBullet") {
        engine::runtime::InstallServices(world);
        engine::GameObject& go = world.CreateGameObject("Row");
        // Switched off first, because a component added to an active object would wake with its
        // fields still empty.
        go.SetActive(false);
        row = &go.AddComponent<ItemWeaponManager>();
        row->name = name;
        row->costWp = costWp;
        row->key = key;
        row->txtCountBuy = &world.CreateGameObject("Count", &go.transform()).AddComponent<engine::ui::Text>();
        row->txtCost = &world.CreateGameObject("Cost", &go.transform()).AddComponent<engine::ui::Text>();
        row->txtWeaponOwned =
            &world.CreateGameObject("Owned", &go.transform()).AddComponent<engine::ui::Text>();
        // Waking looks up the price and fills the labels at once; the tests read both without
        // stepping the world.
        go.SetActive(true);
    }
};

// A row name with the price of one step and the units one step buys, as they must stand after
// waking.
struct PriceCase {
    const char* name;
    int costWp, countPer;
};

TEST(ItemWeaponManager, PriceTableByExactNameAndUnknownNamesKeepTheirOwnPrice) {
    const PriceCase cases[] = {
        {"AAA", 300, 1},
        {"AAA100mm", 350, 1},
        {"DShK", 200, 1},
        {"Sam", 450, 1},
        {"AAABullet", 55, 50},
        {"AAABullet100mm", 65, 40},
        {"DShKBullet", 55, 150},
        {"Bullet23mm", 55, 100},
        {"SamBullet", 300, 4},
        {"RocketAAM", 270, 6},
        {"Mig21Count", 1300, 2},
        // Not price names: the set price stays, one unit per step.
        {"aaa", 123, 1},
        {"Sam2Bullet", 123, 1},
        {"Mig21", 123, 1},
        {"DShK ", 123, 1},
        {"", 123, 1},
    };
    for (const PriceCase& c : cases) {
        SCOPED_TRACE(std::string("name '") + c.name + "'");
        // The row starts at 123, a price that is not in the table, so it is plain whether the
        // table replaced it.
        BareRow r(c.name, 123);
        EXPECT_EQ(r.row->costWp, c.costWp);
        EXPECT_EQ(r.row->countPer, c.countPer);
        EXPECT_EQ(r.row->countBuy, 1);
        EXPECT_EQ(r.row->cost, c.costWp);
        EXPECT_EQ(Label(r.row->txtCost), "-" + std::to_string(c.costWp));
        // The count label shows units, not steps: one step of "DShKBullet" reads "150".
        EXPECT_EQ(Label(r.row->txtCountBuy), std::to_string(c.countPer));
    }
}

TEST(ItemWeaponManager, StepsStayAtOneOrMoreWithNoUpperLimitAndLabelsFollow) {
    BareRow r("DShKBullet", 0);
    ItemWeaponManager& row = *r.row;
    // 1 + 2 = 3 steps: 3 * 150 = 450 units for 3 * 55 = 165 points.
    row.OnChangeCountBuy(2);
    EXPECT_EQ(row.countBuy, 3);
    EXPECT_EQ(Label(row.txtCountBuy), "450");
    EXPECT_EQ(Label(row.txtCost), "-165");
    // A change that would end below 1 is refused whole and not cut down to 1, so the count stays
    // at 3 through this and the next call.
    row.OnChangeCountBuy(-3); // would be 0
    row.OnChangeCountBuy(-50);
    EXPECT_EQ(row.countBuy, 3);
    EXPECT_EQ(Label(row.txtCost), "-165");
    row.OnChangeCountBuy(-1);
    row.OnChangeCountBuy(-1);
    row.OnChangeCountBuy(-1); // a minus at 1 step
    EXPECT_EQ(row.countBuy, 1);
    EXPECT_EQ(Label(row.txtCountBuy), "150");
    // 1 + 99 = 100 steps, which come to 100 * 55 = 5500 points and 100 * 150 = 15000 units.
    for (int i = 0; i < 99; ++i)
        row.OnChangeCountBuy(1);
    EXPECT_EQ(row.countBuy, 100);
    EXPECT_EQ(row.cost, 5500);
    EXPECT_EQ(Label(row.txtCountBuy), "15000");
    EXPECT_EQ(Label(row.txtCost), "-5500");
    // The label is spoiled on purpose: the count does not change below, so only a real rewrite can
    // bring "-5500" back.
    row.txtCost->SetText("stale");
    row.OnChangeCountBuy(0);
    EXPECT_EQ(row.countBuy, 100);
    EXPECT_EQ(Label(row.txtCost), "-5500") << "0 only refreshes";
}

// A row name, its own price, and the step count that must be the last one accepted. The price of 0
// in the first two cases is replaced from the table.
struct OverflowCase {
    const char* name;
    int costWp;
    // The largest step count whose cost and units both fit 32 bits.
    std::int64_t largest;
};

TEST(ItemWeaponManager, AStepWhoseCostOrUnitsPassThe32BitRangeIsRefused) {
    // 1651910 steps at 1300 cost 2147483000, and one more would pass the limit by 653. For the
    // last case 3 * 700000000 = 2100000000 still fits, while a fourth step makes 2800000000.
    const OverflowCase cases[] = {
        {"Mig21Count", 0, INT32_LIMIT / 1300}, // the cost runs out first
        {"DShKBullet", 0, INT32_LIMIT / 150},  // the units run out first (cost 55 a step)
        {"Unpriced", 1, INT32_LIMIT},          // the step count itself is the limit
        {"Unpriced", 700000000, 3},
    };
    for (const OverflowCase& c : cases) {
        SCOPED_TRACE(c.name + std::string(" at ") + std::to_string(c.costWp));
        BareRow r(c.name, c.costWp);
        ItemWeaponManager& row = *r.row;
        // Even the sum 1 + 2147483647 does not fit 32 bits, so the new count has to be worked out
        // in a wider type before it is judged.
        row.OnChangeCountBuy(INT32_LIMIT); // one jump far past the range
        EXPECT_EQ(row.countBuy, 1);
        // The count is 1 at this point, so adding largest - 1 lands exactly on the last value
        // allowed.
        row.OnChangeCountBuy(static_cast<int>(c.largest - 1));
        ASSERT_EQ(row.countBuy, c.largest);
        // Worked out in 64 bits, so that the check itself cannot overflow.
        const std::int64_t cost = c.largest * row.costWp;
        const std::int64_t units = c.largest * row.countPer;
        EXPECT_EQ(row.cost, cost);
        EXPECT_LE(cost, INT32_LIMIT);
        EXPECT_LE(units, INT32_LIMIT);
        EXPECT_EQ(Label(row.txtCost), "-" + std::to_string(cost));
        EXPECT_EQ(Label(row.txtCountBuy), std::to_string(units));
        row.OnChangeCountBuy(1);
        EXPECT_EQ(row.countBuy, c.largest) << "one more step is refused";
        EXPECT_EQ(row.cost, cost);
        // A refusal leaves the labels alone as well as the numbers, so the row never shows a price
        // it would not charge.
        EXPECT_EQ(Label(row.txtCost), "-" + std::to_string(cost));
        row.OnChangeCountBuy(-1);
        EXPECT_EQ(row.countBuy, c.largest - 1) << "and going down still works";
    }
}

TEST(ItemWeaponManager, WithoutTheGameStateNothingIsBought) {
    engine::LogCapture log;
    BareRow r("DShKBullet", 0);
    // A known stock is stored first, so that a credit given without payment would be noticed.
    PlayerPrefs::SetInt("DShKBullet", 40);
    r.row->CheckValidTransaction();
    EXPECT_EQ(PlayerPrefs::GetInt("DShKBullet"), 40);
    EXPECT_EQ(log.Count(engine::LogType::Error, "no game state"), 1);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "TesmarPointText"), 1) << "no balance label in this world";
}

// ---- on the shipped menu ---------------------------------------------------------------------------

struct ShopRun {
    // Member order matters: the world is destroyed before the folder declared above it.
    GameTestFolder folder;
    engine::World world;
    GMController* gm = nullptr;
    CollectionController* shop = nullptr;

    // `before` runs once the game state exists and before the menu opens.
    template <class F> explicit ShopRun(F before) {
        engine::runtime::InstallServices(world);
        world.SetBuildList({{"Menu", "scenes/Menu.json"}});
        gm = &world.CreateGameObject("GameManager").AddComponent<GMController>();
        // Runs the game state's first frame, so the starting values are in place before `before`
        // changes them.
        world.Step(1.0f / 60);
        before(*gm);
        // The menu comes last: its labels and rows read the stored values when they appear, so
        // those must be set by now.
        world.LoadSceneAsync("Menu");
        Frames(3);
        shop = world.FindObjectOfType<CollectionController>(true);
    }
    ShopRun() : ShopRun([](GMController&) {}) {}

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0f / 60);
    }
    // Steps until the condition holds or `frames` steps are used up, which by default is two
    // seconds. The condition is tested before each step and again for the result, so it must bear
    // being called repeatedly.
    template <class P> bool Until(P done, int frames = 120) {
        for (int i = 0; i < frames && !done(); ++i)
            world.Step(1.0f / 60);
        return done();
    }
    // The panel gets 20 frames to finish its slide before the tab is chosen, and one more lets the
    // page settle.
    void Open(int tab) {
        shop->ActivePnlCollection(true);
        Frames(20);
        shop->OnChangeNav(tab);
        Frames(1);
    }
    // Looks for the row's `name` field, the one that picks the price, and gives nullptr when no
    // row has it.
    ItemWeaponManager* Row(const std::string& name) {
        for (auto* row : world.FindObjectsOfType<ItemWeaponManager>(true))
            if (row->name == name) return row;
        return nullptr;
    }
    // Finds the balance label by its object name. The purchase test compares it with the menu's
    // own reference to show that both are the same label.
    engine::ui::Text* BalanceLabel() {
        engine::GameObject* label = world.Find("TesmarPointText");
        return label ? label->GetComponent<engine::ui::Text>() : nullptr;
    }
    // ChangeTesmarPoint takes a difference, so the stored balance is subtracted first: going from
    // 1300 to 1000 passes -300.
    static void SetBalance(GMController& gm, int balance) {
        gm.ChangeTesmarPoint(balance - gm.GetPPInt(PPKey::PlayerData::Tesmar_Point));
    }

    // The dialog open and fully shown, other than `answered` (one still closing), or nullptr.
    Alert* ShownDialog(engine::Ref<Alert> answered = nullptr) {
        Alert* found = nullptr;
        if (!AlertContainer::Container) return nullptr;
        // `found` is cleared on each call because Until repeats the check after a step, and a
        // dialog seen earlier may be gone by then. A dialog still fading in does not count until
        // its alpha reaches 1.
        auto ready = [&] {
            found = nullptr;
            for (const auto& child : AlertContainer::Container->gameObject().children())
                if (auto* a = child->GetComponent<Alert>();
                    a && !child->IsDestroyRequested() && a != answered.Get())
                    found = a;
            return found && found->GetComponent<engine::ui::CanvasGroup>()->alpha >= 1;
        };
        if (!Until(ready)) return nullptr;
        Frames(1);
        return found;
    }
    // Waits for the closing dialog to go, up to the default of Until, and fails when a request is
    // still open after that.
    bool NoDialog() {
        return Until([] { return AlertContainer::OpenRequests() == 0; });
    }
};

// A button that is not there counts as not shown.
bool Shown(const engine::Ref<engine::ui::Button>& b) {
    return b && b->gameObject().activeSelf();
}

struct PurchaseCase {
    const char* row;
    int steps;
    int balance;
    bool paid;
    const char* confirm; // the confirmation's text
};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter when a
// case fails.
void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.row << " x" << c.steps << " with " << c.balance;
}

class Purchase : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(Purchase, IsConfirmedThenPaidOrRefusedAsTheBalanceAllows) {
    const PurchaseCase& c = GetParam();
    // The balance is set through `before`, so the menu's label shows it from the start.
    ShopRun run([&](GMController& gm) { ShopRun::SetBalance(gm, c.balance); });
    ASSERT_TRUE(run.shop);
    // These two rows are on tab 0; the others in the list are on tab 1.
    run.Open(std::string(c.row) == "Mig21Count" || std::string(c.row) == "Sam" ? 0 : 1);
    ItemWeaponManager* row = run.Row(c.row);
    ASSERT_TRUE(row);
    // The stock is read, not assumed, because a new game may already hold some of the item.
    const int stock = PlayerPrefs::GetInt(row->key);
    const std::int64_t units = static_cast<std::int64_t>(c.steps) * row->countPer;
    const std::int64_t cost = static_cast<std::int64_t>(c.steps) * row->costWp;
    // A row starts at 1 step. For a case of one step this passes 0, which only refreshes the
    // labels.
    row->OnChangeCountBuy(c.steps - 1);
    row->AcceptBuyWeapon();

    Alert* confirm = run.ShownDialog();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(Label(confirm->contentTxt), c.confirm);
    EXPECT_TRUE(Shown(confirm->positiveBtn));
    EXPECT_EQ(Label(confirm->positiveTxt), "OK");
    EXPECT_TRUE(Shown(confirm->negativeBtn));
    EXPECT_EQ(Label(confirm->negativeTxt), "Cancel");
    EXPECT_FALSE(Shown(confirm->neutralBtn));
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), c.balance) << "nothing before the answer";
    confirm->positiveBtn->Press();

    // The answered confirmation may still be closing under the same container, so it is passed in
    // to be skipped.
    Alert* result = run.ShownDialog(confirm);
    ASSERT_TRUE(result);
    // The price may use up the whole balance: 900 points pay for 2 * 450 and leave 0, while 899
    // are refused and stay 899.
    const int balance = c.paid ? c.balance - static_cast<int>(cost) : c.balance;
    const int owned = c.paid ? stock + static_cast<int>(units) : stock;
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), balance);
    EXPECT_EQ(PlayerPrefs::GetInt(row->key), owned);
    EXPECT_EQ(row->weaponOwned, owned);
    EXPECT_EQ(Label(row->txtWeaponOwned), "Owned: " + std::to_string(owned));
    ASSERT_TRUE(run.BalanceLabel());
    EXPECT_EQ(run.BalanceLabel()->TextOrEmpty(), std::to_string(c.paid ? balance : c.balance));
    // The purchase must write to the label the menu itself keeps up to date, not to a second one
    // of that name.
    EXPECT_EQ(run.BalanceLabel(), MenuController::instance->txtTesmarPoint.Get()) << "the menu's own label";
    if (c.paid) {
        EXPECT_EQ(Label(result->contentTxt), "Purchase successful");
        EXPECT_TRUE(Shown(result->neutralBtn));
        EXPECT_EQ(Label(result->neutralTxt), "OK");
        EXPECT_FALSE(Shown(result->positiveBtn));
        EXPECT_FALSE(Shown(result->negativeBtn));
    } else {
        EXPECT_EQ(Label(result->contentTxt), "Not enough points");
        EXPECT_TRUE(Shown(result->negativeBtn));
        EXPECT_EQ(Label(result->negativeTxt), "Cancel");
        EXPECT_FALSE(Shown(result->positiveBtn));
        EXPECT_FALSE(Shown(result->neutralBtn));
    }
    (c.paid ? result->neutralBtn : result->negativeBtn)->Press();
    EXPECT_TRUE(run.NoDialog());
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), balance) << "closing changes nothing";
    EXPECT_EQ(row->countBuy, c.steps) << "the step count stays after a purchase";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Purchase,
    ::testing::Values(PurchaseCase{"DShKBullet", 3, 1000, true, "Buy 450 units for 165 points?"},
                      PurchaseCase{"Mig21Count", 1, 1300, true, "Buy 2 units for 1300 points?"},
                      PurchaseCase{"AAABullet", 1, 54, false, "Buy 50 units for 55 points?"},
                      PurchaseCase{"Sam", 2, 899, false, "Buy 2 units for 900 points?"},
                      PurchaseCase{"Sam", 2, 900, true, "Buy 2 units for 900 points?"}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, hence
        // "Sam_2_899".
        return std::string(info.param.row) + "_" + std::to_string(info.param.steps) + "_" +
               std::to_string(info.param.balance);
    });

TEST(Collection, CancelOnTheConfirmationChangesNothing) {
    ShopRun run([](GMController& gm) { ShopRun::SetBalance(gm, 5000); });
    run.Open(1);
    ItemWeaponManager* row = run.Row("RocketAAM");
    ASSERT_TRUE(row);
    const int stock = PlayerPrefs::GetInt("RocketAAM");
    row->AcceptBuyWeapon();
    Alert* confirm = run.ShownDialog();
    ASSERT_TRUE(confirm);
    confirm->negativeBtn->Press();
    EXPECT_TRUE(run.NoDialog());
    // Gives a wrongly queued result dialog time to appear before the count is checked.
    run.Frames(5);
    EXPECT_EQ(AlertContainer::OpenRequests(), 0) << "no second dialog";
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), 5000);
    EXPECT_EQ(PlayerPrefs::GetInt("RocketAAM"), stock);
    EXPECT_EQ(run.BalanceLabel()->TextOrEmpty(), "5000");
}

TEST(Collection, TheCreditAddsToTheStockAsStoredWhenPaidNotAsShown) {
    ShopRun run([](GMController& gm) {
        ShopRun::SetBalance(gm, 1000);
        PlayerPrefs::SetInt("Sam2Bullet", 8);
    });
    run.Open(1);
    ItemWeaponManager* row = run.Row("SamBullet");
    ASSERT_TRUE(row);
    // The row's name and its stock entry differ here: "SamBullet" sets the price of 300 for 4
    // units, while the units are stored under "Sam2Bullet".
    EXPECT_EQ(row->key, "Sam2Bullet");
    EXPECT_EQ(row->weaponOwned, 8);
    EXPECT_EQ(Label(row->txtWeaponOwned), "Owned: 8");
    row->AcceptBuyWeapon();
    Alert* confirm = run.ShownDialog();
    ASSERT_TRUE(confirm);
    PlayerPrefs::SetInt("Sam2Bullet", 20); // a gift box pays out while the dialog is open
    confirm->positiveBtn->Press();
    // The result dialog shows that the purchase is finished, so the stored values can be read.
    ASSERT_TRUE(run.ShownDialog(confirm));
    EXPECT_EQ(PlayerPrefs::GetInt("Sam2Bullet"), 24) << "20 stored + 4 bought, not 8 shown + 4";
    EXPECT_EQ(row->weaponOwned, 24);
    EXPECT_EQ(Label(row->txtWeaponOwned), "Owned: 24");
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), 700);
}

TEST(Collection, TheCreditIsHeldAtTheLargestStock) {
    ShopRun run([](GMController& gm) {
        // 1 + 2 = 3 steps at 300 cost 900, which 1000 points cover; the balance does not get in
        // the way of the stock limit.
        ShopRun::SetBalance(gm, 1000);
        PlayerPrefs::SetInt("AAACount", INT32_LIMIT - 1);
    });
    run.Open(0);
    ItemWeaponManager* row = run.Row("AAA");
    ASSERT_TRUE(row);
    row->OnChangeCountBuy(2);
    // Buys directly, without the confirmation. The stock would become 2147483646 + 3, two past the
    // limit, and must be held there, not wrap to a negative number.
    row->OnBuyWeapon();
    EXPECT_EQ(PlayerPrefs::GetInt("AAACount"), INT32_LIMIT);
    EXPECT_EQ(row->weaponOwned, INT32_LIMIT);
}

TEST(Collection, OwnedCountsAndCountersAreReadAgainWhenShown) {
    ShopRun run([](GMController&) {
        PlayerPrefs::SetInt("DShKCount", 3);
        PlayerPrefs::SetInt("B52Dropped", 17);
        // Removes the entry, so that the counter has to show 0 for a key that was never written.
        PlayerPrefs::DeleteKey("F4Dropped");
    });
    run.Open(0);
    ItemWeaponManager* row = run.Row("DShK");
    ASSERT_TRUE(row);
    EXPECT_EQ(Label(row->txtWeaponOwned), "Owned: 3");
    run.shop->ActivePnlCollection(false);
    run.Frames(20);
    // Changed while the panel is hidden. The new number can reach the label only if showing the
    // panel reads the stock again.
    PlayerPrefs::SetInt("DShKCount", 9);
    PlayerPrefs::DeleteKey("AAACount100mm");
    run.shop->ActivePnlCollection(true);
    run.Frames(2);
    EXPECT_EQ(Label(row->txtWeaponOwned), "Owned: 9");
    EXPECT_EQ(Label(run.Row("AAA100mm")->txtWeaponOwned), "Owned: 0") << "a missing key reads 0";

    // The counters are collected after their tab is open, since their page is off while another
    // tab is chosen.
    run.shop->OnChangeNav(2);
    auto stats = run.world.FindObjectsOfType<ItemAchieve>();
    EXPECT_EQ(stats.size(), 15u);
    auto stat = [&](const std::string& key) -> ItemAchieve* {
        for (auto* s : stats)
            if (s->keyItem == key) return s;
        return nullptr;
    };
    ASSERT_TRUE(stat("B52Dropped") && stat("F4Dropped"));
    EXPECT_EQ(Label(stat("B52Dropped")->txtCount), "17");
    EXPECT_EQ(Label(stat("B52Dropped")->txtTitle), "B-52s shot down");
    EXPECT_EQ(Label(stat("F4Dropped")->txtCount), "0");
    PlayerPrefs::SetInt("B52Dropped", 18);
    // Leaving the tab and coming back is what reads the counter again; the value was changed while
    // its page was open.
    run.shop->OnChangeNav(0);
    run.shop->OnChangeNav(2);
    EXPECT_EQ(Label(stat("B52Dropped")->txtCount), "18");
}

// Scales the 0 to 1 channels to 0 to 255, so the expected values can be written as whole numbers.
// The tolerance is far below one step, so a colour one step off fails.
void ExpectColor(engine::Color actual, int r, int g, int b, int a, const std::string& what) {
    EXPECT_NEAR(actual.r * 255, r, 1e-3f) << what;
    EXPECT_NEAR(actual.g * 255, g, 1e-3f) << what;
    EXPECT_NEAR(actual.b * 255, b, 1e-3f) << what;
    EXPECT_NEAR(actual.a * 255, a, 1e-3f) << what;
}

TEST(Collection, ATabShowsItsPageAndColoursItsButton) {
    engine::LogCapture log;
    ShopRun run;
    CollectionController& shop = *run.shop;
    // The sizes are asserted first because the checks below index both lists up to 2.
    ASSERT_EQ(shop.listNavPnl.size(), 3u);
    ASSERT_EQ(shop.listNavBtn.size(), 3u);
    EXPECT_EQ(shop.currentNav, 0);
    run.Open(0);
    ExpectColor(shop.listNavBtn[0]->GetColor(), 128, 91, 0, 255, "tab 0 open");
    ExpectColor(shop.listNavBtn[2]->GetColor(), 255, 181, 0, 18, "tab 2 closed");
    shop.OnChangeNav(2);
    EXPECT_EQ(shop.currentNav, 2);
    EXPECT_FALSE(shop.listNavPnl[0]->activeSelf());
    EXPECT_FALSE(shop.listNavPnl[1]->activeSelf());
    EXPECT_TRUE(shop.listNavPnl[2]->activeSelf());
    ExpectColor(shop.listNavBtn[0]->GetColor(), 255, 181, 0, 18, "tab 0 after 2");
    ExpectColor(shop.listNavBtn[1]->GetColor(), 255, 181, 0, 18, "tab 1 after 2");
    ExpectColor(shop.listNavBtn[2]->GetColor(), 128, 91, 0, 255, "tab 2 after 2");
    // Choosing the open tab must not act as a toggle that closes its page.
    shop.OnChangeNav(2);
    EXPECT_TRUE(shop.listNavPnl[2]->activeSelf()) << "the open tab chosen again stays open";
    ExpectColor(shop.listNavBtn[2]->GetColor(), 128, 91, 0, 255, "tab 2 again");
    // The open tab survives hiding and showing.
    shop.ActivePnlCollection(false);
    run.Frames(20);
    shop.ActivePnlCollection(true);
    run.Frames(20);
    // activeInHierarchy also needs the parents to be on, so this covers the panel as well as the
    // page.
    EXPECT_TRUE(shop.listNavPnl[2]->activeInHierarchy());
    EXPECT_EQ(log.Errors(), 0);
}

TEST(Collection, ThePanelSlidesInAndOutAndTheLatestCallWins) {
    ShopRun run;
    CollectionController& shop = *run.shop;
    engine::ui::CanvasGroup& panel = *shop.pnlCollection;
    EXPECT_FALSE(panel.gameObject().activeSelf()) << "off from the first frame";
    // The hidden panel rests one canvas height below its place, at y = -height, as checked after
    // the close.
    const float height = shop.canvas->rect().height;
    EXPECT_GT(height, 0);

    shop.ActivePnlCollection(true);
    EXPECT_TRUE(panel.gameObject().activeSelf()) << "on at once";
    run.Frames(8); // halfway
    EXPECT_GT(panel.alpha, 0.1f);
    EXPECT_LT(panel.alpha, 0.9f);
    // 18 frames in all, 0.3 s, by which the slide must have ended exactly at its target.
    run.Frames(10);
    EXPECT_NEAR(panel.alpha, 1, 1e-4f);
    EXPECT_NEAR(panel.transform().localPosition().y, 0, 1e-3f);

    shop.ActivePnlCollection(false);
    run.Frames(8);
    // The panel has to stay on until the slide is over; switched off at once, it would vanish
    // without moving.
    EXPECT_TRUE(panel.gameObject().activeSelf()) << "still sliding";
    run.Frames(10);
    EXPECT_FALSE(panel.gameObject().activeSelf());
    EXPECT_NEAR(panel.alpha, 0, 1e-4f);
    EXPECT_NEAR(panel.transform().localPosition().y, -height, 1e-3f);

    // Open, then close and open again before the close is over: the panel stays open.
    shop.ActivePnlCollection(true);
    run.Frames(20);
    shop.ActivePnlCollection(false);
    // Five frames are well inside the closing slide, so its end step is still outstanding when the
    // panel is opened again.
    run.Frames(5);
    shop.ActivePnlCollection(true);
    // 40 frames run far past the moment the abandoned close would have ended. Were its end step
    // still carried out, it would switch the reopened panel off.
    run.Frames(40);
    EXPECT_TRUE(panel.gameObject().activeSelf());
    EXPECT_NEAR(panel.alpha, 1, 1e-4f);
    EXPECT_NEAR(panel.transform().localPosition().y, 0, 1e-3f);
}

} // namespace

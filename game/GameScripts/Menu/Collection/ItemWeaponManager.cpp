/*
 * Runs one shop row from price lookup to stored stock. Awake sets the price and units of a step
 * and shows one step; OnChangeCountBuy then keeps countBuy, cost and both labels in agreement. A
 * purchase goes from AcceptBuyWeapon through the dialog's OK to CheckValidTransaction, which
 * debits the balance and calls OnBuyWeapon only if the debit was accepted. The stock itself lives
 * in the preferences under key, and weaponOwned is a copy for the label.
 */
#include "GameScripts/Menu/Collection/ItemWeaponManager.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GameManager/WeaponInfo.h"
#include "GameScripts/Menu/Controller/MenuController.h"
#include "GameScripts/TesmarGames.LanguageSystem/LocaleHelper.h"
#include "GameScripts/Ultils/NumberUtils.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/prefs/PlayerPrefs.h"

#include <limits>

namespace {

const bool registered = engine::RegisterType<ItemWeaponManager>(
    "ItemWeaponManager", [](engine::TypeBuilder<ItemWeaponManager>& t) {
        t.Base<engine::Behaviour>();
        t.Field("txtCountBuy", &ItemWeaponManager::txtCountBuy);
        t.Field("txtCost", &ItemWeaponManager::txtCost);
        t.Field("txtWeaponOwned", &ItemWeaponManager::txtWeaponOwned);
        t.Field("costWp", &ItemWeaponManager::costWp);
        t.Field("name", &ItemWeaponManager::name);
        t.Field("title", &ItemWeaponManager::title);
        t.Field("key", &ItemWeaponManager::key);
        t.Field("imgIcon", &ItemWeaponManager::imgIcon);
        t.Method("OnChangeCountBuy", &ItemWeaponManager::OnChangeCountBuy);
        t.Method("AcceptBuyWeapon", &ItemWeaponManager::AcceptBuyWeapon);
    });

constexpr std::int64_t INT32_LIMIT = std::numeric_limits<std::int32_t>::max();

// The labels show 32-bit numbers; the step refusal keeps cost and units inside that range.
std::string Number(std::int64_t value) {
    return NumberUtils::NumberWithCommas(static_cast<int>(value));
}

} // namespace

void ItemWeaponManager::Awake() {
    // The price must be known before OnChangeCountBuy(0) below, which multiplies by costWp and
    // countPer to fill the labels for one step.
    OnInitCost();
    TesmarPoint = engine::World::Get().Find(TESMAR_POINT_OBJECT);
    if (!TesmarPoint)
        engine::Log::Warning(std::string("ItemWeaponManager: no object named \"") + TESMAR_POINT_OBJECT +
                             "\"; the balance label is not refreshed after a purchase");
    countBuy = 1;
    OnChangeCountBuy(0);
}

void ItemWeaponManager::OnEnable() {
    OnInitCountOwn();
}

void ItemWeaponManager::OnInitCost() {
    // Set before the lookup so that a name missing from the price table sells single units at the
    // scene's costWp.
    countPer = 1;
    if (const auto price = WeaponInfo::FindShopPrice(name)) {
        costWp = price->price;
        countPer = price->unitsPerStep;
    }
}

std::int64_t ItemWeaponManager::Units() const {
    // The cast comes before the multiplication, so the product is formed in 64 bits and not
    // wrapped first.
    return static_cast<std::int64_t>(countBuy) * countPer;
}

// All checks run on local values before any field changes, so a refused step leaves count, cost
// and labels consistent. With costWp 500, countPer 10 and countBuy 2, x = 1 gives n = 3, a cost of
// 1500 and 30 units; with countBuy 1, x = -1 gives n = 0 and is refused.
void ItemWeaponManager::OnChangeCountBuy(int x) {
    const std::int64_t n = static_cast<std::int64_t>(countBuy) + x;
    if (n <= 0) return;
    const std::int64_t newCost = n * costWp;
    const std::int64_t units = n * countPer;
    // At costWp 1,000,000 the last step count accepted is 2147, as 2148 would cost 2,148,000,000,
    // above 2,147,483,647. The lower bound is -INT32_LIMIT rather than the smallest 32-bit value,
    // so the negated cost in CheckValidTransaction also fits an int.
    if (newCost > INT32_LIMIT || newCost < -INT32_LIMIT || units > INT32_LIMIT) return;
    countBuy = static_cast<std::int32_t>(n);
    cost = newCost;
    if (txtCost) txtCost->SetText("-" + Number(cost));
    // This label counts units, not steps: 3 steps of 10 units show as 30.
    if (txtCountBuy) txtCountBuy->SetText(Number(units));
}

void ItemWeaponManager::OnInitCountOwn() {
    weaponOwned = engine::PlayerPrefs::GetInt(key, 0);
    ShowOwned();
}

void ItemWeaponManager::ShowOwned() {
    if (!txtWeaponOwned) return;
    txtWeaponOwned->SetText(engine::Localization::Format(
        LocaleHelper::GetLocale(LocaleHelper::TableMenu, keyOwner), {weaponOwned}));
}

void ItemWeaponManager::AcceptBuyWeapon() {
    using TesmarGames::Core::UINavigator::AlertContainer;
    const std::string content = engine::Localization::Format(
        LocaleHelper::GetLocale(LocaleHelper::TableMenu, keyConfirmBuy), {Units(), cost});
    // The dialog's callback holds a reference instead of a bare this, as the row may be destroyed
    // while the dialog is open; OK then does nothing.
    engine::Ref<ItemWeaponManager> self(this);
    AlertContainer::Alert(MenuController::DIALOG_TEMPLATE, "", content,
                          [self] {
                              if (self) self->CheckValidTransaction();
                          },
                          "OK", "Cancel", {});
}

void ItemWeaponManager::CheckValidTransaction() {
    GMController* gm = GMController::instance.Get();
    if (!gm) {
        engine::Log::Error("ItemWeaponManager: no game state; nothing was bought");
        return;
    }
    // A result of -1 is taken as a refusal and ends the purchase before any stock is written;
    // another result is shown as the new balance. Crediting before this test would hand out units
    // that were not paid for.
    const int r = gm->ChangeTesmarPoint(static_cast<int>(-cost));
    if (r == -1) {
        MenuController::ShowDialog(LocaleHelper::TableMenu, keyConfirmBuyFail,
                                   MenuController::DialogButton::Negative, "Cancel");
        return;
    }
    // The balance label is optional: without it the purchase still completes.
    if (TesmarPoint) {
        if (auto* label = TesmarPoint->GetComponent<engine::ui::Text>())
            label->SetText(NumberUtils::NumberWithCommas(r));
    }
    OnBuyWeapon();
    MenuController::ShowDialog(LocaleHelper::TableMenu, keyConfirmBuySuccess,
                               MenuController::DialogButton::Neutral, "OK");
}

void ItemWeaponManager::OnBuyWeapon() {
    // Read the key again rather than trusting weaponOwned: stock may have come in since the row was shown.
    const std::int32_t stored = GMController::AddClamped(engine::PlayerPrefs::GetInt(key, 0), Units());
    engine::PlayerPrefs::SetInt(key, stored);
    weaponOwned = stored;
    ShowOwned();
}

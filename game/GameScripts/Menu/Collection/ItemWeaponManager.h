#pragma once
// One buying row of the collection: a price name (scene data) picks the price of one step and the
// units it adds, the player chooses a number of steps, and a confirmed purchase debits the central
// balance first and then credits the row's stock key. Frame-loop thread only.
//
// Cost and units are worked out in 64 bits and a step count whose cost or units would not fit a
// 32-bit integer is refused, so a long press on plus can never wrap the price. The credit is a
// read-add-store on the stock key at the moment of purchase, so units that arrived meanwhile (a gift,
// a mission reward) are kept.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

class ItemWeaponManager : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Text> txtCountBuy;
    engine::Ref<engine::ui::Text> txtCost;
    engine::Ref<engine::ui::Text> txtWeaponOwned;
    // Points per step; the price table overrides it for the names it knows.
    std::int32_t costWp = 0;
    // Steps chosen, at least 1.
    std::int32_t countBuy = 1;
    // countBuy x costWp.
    std::int64_t cost = 0;
    // Units per step.
    std::int32_t countPer = 1;
    // The stored stock as last read, plus what this row bought since.
    std::int32_t weaponOwned = 0;
    // Price name ("AAA", "SamBullet", ...), not a stock key.
    std::string name;
    // Caption of the row; shown by its own label.
    std::string title;
    // The stock key the row adds to.
    std::string key;
    engine::Ref<engine::ui::Image> imgIcon;
    // The menu's balance label, found by name at creation.
    engine::Ref<engine::GameObject> TesmarPoint;

    static constexpr const char* keyOwner = "str_owner_count_item";
    static constexpr const char* keyConfirmBuy = "str_content_confirm_buy";
    static constexpr const char* keyConfirmBuySuccess = "str_buy_success";
    static constexpr const char* keyConfirmBuyFail = "str_content_notenough_money";
    static constexpr const char* TESMAR_POINT_OBJECT = "TesmarPointText";

    void Awake() override;
    void OnEnable() override;

    // costWp and countPer from the price table; an unknown name keeps costWp, one unit per step.
    void OnInitCost();
    // Moves the step count by x (0 only refreshes the labels). A count below 1, or one whose cost or
    // units would pass the 32-bit range, is refused and nothing changes.
    void OnChangeCountBuy(int x);
    // Reads the stored stock under `key` (0 when absent) and shows it.
    void OnInitCountOwn();
    // The buy button: asks to confirm units and cost; only OK goes on to the purchase.
    void AcceptBuyWeapon();
    // Debits the cost; refused when the balance is too small, otherwise credits and confirms.
    void CheckValidTransaction();
    // Adds the bought units to the stored stock and shows the result.
    void OnBuyWeapon();

    // countBuy x countPer.
    std::int64_t Units() const;

private:
    void ShowOwned();
};

/*
 * Draws one reward as the object starts, shows it and credits it to the preference store. Start
 * picks the row, asks it for an amount and uses that amount for both the text and the stored
 * count.
 */
#include "GameScripts/Menu/LuckyWheel/GiftItem.h"

#include "GameScripts/GameManager/GMController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

const bool registered = engine::RegisterType<GiftItem>("GiftItem", [](engine::TypeBuilder<GiftItem>& t) {
    t.Base<engine::Behaviour>();
    t.Field("listGiftItem", &GiftItem::listGiftItem);
    t.Field("txtContent", &GiftItem::txtContent);
});

} // namespace

std::string GiftItem::RewardText(int amount, const std::string& name) {
    return "Bạn nhận được " + std::to_string(amount) + " " + name;
}

void GiftItem::Start() {
    if (listGiftItem.empty()) {
        engine::Log::Warning("GiftItem: " + gameObject().Path() + " has no reward rows; nothing is given");
        return;
    }
    // The upper bound is excluded, so four rows give an index of 0 to 3.
    const GiftItemType& row =
        listGiftItem[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(listGiftItem.size())))];
    if (row.key.empty()) {
        engine::Log::Error("GiftItem: a reward row of " + gameObject().Path() +
                           " names no key; nothing is given");
        return;
    }
    // Drawn once and kept: Value() draws anew at each call, and the text must name the amount that
    // is credited.
    const std::int32_t amount = row.Value();
    if (txtContent) txtContent->SetText(RewardText(amount, row.name));
    engine::PlayerPrefs::SetInt(row.key,
                                GMController::AddClamped(engine::PlayerPrefs::GetInt(row.key, 0), amount));
}

/*
 * Fills a statistics row from its caption and the preferences integer under keyItem on each
 * enable, so a counter that changed while the row was hidden is up to date when it is shown again;
 * a missing key shows as 0.
 */
#include "GameScripts/Menu/Collection/ItemAchieve.h"

#include "GameScripts/Ultils/NumberUtils.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

const bool registered =
    engine::RegisterType<ItemAchieve>("ItemAchieve", [](engine::TypeBuilder<ItemAchieve>& t) {
        t.Base<engine::Behaviour>();
        t.Field("title", &ItemAchieve::title);
        t.Field("keyItem", &ItemAchieve::keyItem);
        t.Field("txtTitle", &ItemAchieve::txtTitle);
        t.Field("txtCount", &ItemAchieve::txtCount);
    });

} // namespace

void ItemAchieve::OnEnable() {
    if (txtTitle) txtTitle->SetText(title);
    if (txtCount) txtCount->SetText(NumberUtils::NumberWithCommas(engine::PlayerPrefs::GetInt(keyItem, 0)));
}

/*
 * Passes a control's on or off value straight to the active state of one linked panel, and does
 * nothing when no panel is linked.
 */
#include "GameScripts/Menu/ItemGame/ItemInGame.h"

#include "engine/core/Reflection.h"

namespace {

const bool registered =
    engine::RegisterType<ItemInGame>("ItemInGame", [](engine::TypeBuilder<ItemInGame>& t) {
        t.Base<engine::Behaviour>();
        t.Field("pnlItemInGame", &ItemInGame::pnlItemInGame);
        t.Method("SetActivePnlItemInGame", &ItemInGame::SetActivePnlItemInGame);
    });

} // namespace

void ItemInGame::SetActivePnlItemInGame(bool x) {
    if (pnlItemInGame) pnlItemInGame->SetActive(x);
}

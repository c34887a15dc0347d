/*
 * Shows a panel the first time its key is missing from the preferences, and hides it on request.
 */
#include "GameScripts/GameManager/ActivePanel.h"

#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

const bool registered =
    engine::RegisterType<ActivePanel>("ActivePanel", [](engine::TypeBuilder<ActivePanel>& t) {
        t.Base<engine::Behaviour>();
        t.Field("ppKey", &ActivePanel::ppKey);
        t.Field("pnl", &ActivePanel::pnl);
        t.Method("OnExitPnl", &ActivePanel::OnExitPnl);
    });

} // namespace

void ActivePanel::Start() {
    if (engine::PlayerPrefs::HasKey(ppKey)) return;
    // Start tests for presence alone, so a stored 0 counts as seen.
    engine::PlayerPrefs::SetInt(ppKey, SEEN);
    if (pnl) pnl->SetActive(true);
}

void ActivePanel::OnExitPnl() {
    if (pnl) pnl->SetActive(false);
}

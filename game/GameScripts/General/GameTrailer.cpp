/*
 * Decides at the first frame, from a stored marker, whether the trailer panel fades in or out.
 * Start and the registered methods all end in one fade task, which owns the panel's active state.
 */
#include "GameScripts/General/GameTrailer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UITweens.h"

namespace {

const bool registered =
    engine::RegisterType<GameTrailer>("GameTrailer", [](engine::TypeBuilder<GameTrailer>& t) {
        t.Base<engine::Behaviour>();
        t.Field("panelTrailer", &GameTrailer::panelTrailer);
        t.Method("SuggestionGameTrailer", &GameTrailer::SuggestionGameTrailer);
        t.Method("ActivePanelTrailer", &GameTrailer::ActivePanelTrailer);
    });

} // namespace

void GameTrailer::Start() {
    SuggestionGameTrailer();
}

void GameTrailer::SuggestionGameTrailer() {
    // SEEN is 0, so the key's presence is the mark, not its value.
    if (engine::PlayerPrefs::HasKey(MARKER_KEY)) {
        ActivePanelTrailer(false);
        return;
    }
    ActivePanelTrailer(true);
    engine::PlayerPrefs::SetInt(MARKER_KEY, SEEN);
}

void GameTrailer::ActivePanelTrailer(bool x) {
    FadePanelTrailer(x).Forget();
}

engine::Task<void> GameTrailer::FadePanelTrailer(bool x) {
    if (!panelTrailer) co_return;
    engine::Ref<engine::ui::CanvasGroup> panel = panelTrailer;
    if (x) panel->gameObject().SetActive(true);
    co_await engine::DOFade(*panel, x ? 1.0f : 0.0f, FADE_SECONDS);
    // The panel may be destroyed during the fade, so it is tested again; deactivating it earlier
    // would cut the fade-out short.
    if (!x && panel) panel->gameObject().SetActive(false);
}

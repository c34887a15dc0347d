#pragma once
// The trailer suggestion: faded in on the first run only (marker "SuggestionGameTrailer"), faded
// out and put away on every later run and by its buttons. Frame-loop thread only; its fades belong
// to it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"

class GameTrailer : public engine::Behaviour {
public:
    engine::Ref<engine::ui::CanvasGroup> panelTrailer;

    static constexpr const char* MARKER_KEY = "SuggestionGameTrailer";
    static constexpr int SEEN = 0;
    static constexpr float FADE_SECONDS = 0.2f;

    void Start() override;
    void SuggestionGameTrailer();
    // Returns at once; the fade runs on.
    void ActivePanelTrailer(bool x);
    engine::Task<void> FadePanelTrailer(bool x);
};

#pragma once
// The menu's collection panel: slides up from below and fades in, slides down and fades out, and
// switches its tab pages. The panel object is off from the first frame until shown. Frame-loop
// thread only.
//
// Showing and hiding are fire-and-forget; the latest call wins: it stops the slide still running,
// and an earlier hide that is cut short no longer switches the panel off under a show.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <vector>

class CollectionController : public engine::Behaviour {
public:
    engine::Ref<engine::ui::CanvasGroup> pnlCollection;
    // Its height is how far the hidden panel sits below its place.
    engine::Ref<engine::ui::RectTransform> canvas;
    std::vector<engine::Ref<engine::GameObject>> listNavPnl;
    // The tab buttons' images, in the order of the pages.
    std::vector<engine::Ref<engine::ui::Image>> listNavBtn;
    std::int32_t currentNav = 0;

    static constexpr float SLIDE_SECONDS = 0.25f;
    static constexpr engine::Color NAV_INACTIVE{255 / 255.0f, 181 / 255.0f, 0, 18 / 255.0f};
    static constexpr engine::Color NAV_ACTIVE{128 / 255.0f, 91 / 255.0f, 0, 1};

    void Awake() override;
    void Start() override;

    // Shows (true) or hides (false) the panel over 0.25 s; returns at once.
    void ActivePnlCollection(bool x);
    // Opens page i and marks its tab; the open one is closed first. An index with no page or tab
    // changes only what exists.
    void OnChangeNav(int i);

private:
    engine::Task<void> Slide(bool x);
    // Bumped by every show and hide; a slide that finds it changed has been overtaken.
    int slideGeneration = 0;
};

/*
 * Slides the collection panel in and out with a paired fade and move, and swaps the open tab page
 * together with its button tint. ActivePnlCollection starts the Slide coroutine and drops the
 * task, so its caller does not wait for the tweens. A hide switches the panel object off after its
 * move has ended, and slideGeneration tells it by then whether a later call has taken over.
 */
#include "GameScripts/Menu/Collection/CollectionController.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"

namespace {

const bool registered = engine::RegisterType<CollectionController>(
    "CollectionController", [](engine::TypeBuilder<CollectionController>& t) {
        t.Base<engine::Behaviour>();
        t.Field("pnlCollection", &CollectionController::pnlCollection);
        t.Field("canvas", &CollectionController::canvas);
        t.Field("listNavPnl", &CollectionController::listNavPnl);
        t.Field("listNavBtn", &CollectionController::listNavBtn);
        t.Field("currentNav", &CollectionController::currentNav);
        t.Method("ActivePnlCollection", &CollectionController::ActivePnlCollection);
        t.Method("OnChangeNav", &CollectionController::OnChangeNav);
    });

// Gives null for an index outside the list, which lets OnChangeNav take any i and skip what is not
// there.
template <class T> T* At(const std::vector<engine::Ref<T>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].Get()
                                                               : nullptr;
}

} // namespace

void CollectionController::Awake() {
    currentNav = 0;
}

void CollectionController::Start() {
    if (pnlCollection) pnlCollection->gameObject().SetActive(false);
}

void CollectionController::ActivePnlCollection(bool x) {
    Slide(x).Forget();
}

engine::Task<void> CollectionController::Slide(bool x) {
    if (!pnlCollection) co_return;
    // If a hide takes 4 and a show follows before it ends, the show takes 5; should the hide
    // resume, 4 no longer equals 5 and the panel stays on.
    const int generation = ++slideGeneration;
    engine::ui::CanvasGroup& group = *pnlCollection;
    engine::Transform& t = group.transform();
    // The running tweens are stopped before the position is read, so the new slide begins where
    // the last one left the panel.
    engine::DOKill(group);
    engine::DOKill(t);
    const engine::Vector3 at = t.localPosition();
    // With a canvas 1080 high the panel goes down to y = -1080; without a canvas the target is the
    // present y, so a hide only fades.
    const float hiddenY = canvas ? -canvas->rect().height : at.y;
    if (x) group.gameObject().SetActive(true);
    engine::DOFade(group, x ? 1.0f : 0.0f, SLIDE_SECONDS);
    co_await engine::DOLocalMove(t, {at.x, x ? 0.0f : hiddenY, at.z}, SLIDE_SECONDS);
    if (!x && generation == slideGeneration && pnlCollection) pnlCollection->gameObject().SetActive(false);
}

void CollectionController::OnChangeNav(int i) {
    if (engine::GameObject* page = At(listNavPnl, currentNav)) page->SetActive(false);
    if (engine::ui::Image* button = At(listNavBtn, currentNav)) button->SetColor(NAV_INACTIVE);
    // The old page and tab are closed through currentNav before it is overwritten; afterwards
    // their index would be lost.
    currentNav = i;
    if (engine::GameObject* page = At(listNavPnl, currentNav)) page->SetActive(true);
    if (engine::ui::Image* button = At(listNavBtn, currentNav)) button->SetColor(NAV_ACTIVE);
}

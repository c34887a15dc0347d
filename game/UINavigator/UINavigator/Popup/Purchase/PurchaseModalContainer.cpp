/*
 * Runs each purchase request from the rate check to the release of its dialog. Show starts a
 * detached coroutine that counts the request, fades the overlay in, makes the copy and waits in
 * PurchaseModal::Init until it is answered and hidden. Success, cancellation and a failed copy
 * then share the same clean-up. The container, overlay, request count and clock are static, so all
 * requests share them, and a newly woken container takes over the container handle.
 */
#include "UINavigator/UINavigator/Popup/Purchase/PurchaseModalContainer.h"

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/UITweens.h"

namespace TesmarGames::Core::UINavigator {

using engine::Log;

void PurchaseModalContainer::Awake() {
    UIContainer::Awake();
    // Puts the last push two intervals back, at -0.5 for 0.25, so a request at clock 0 sees a gap
    // of 0.5 and is accepted.
    currentTime = timeIntervalPush * -2;
    // Set before the overlay checks, so a container whose overlay setup fails can still be the
    // parent of dialogs.
    Container = engine::Ref<UIContainer>(this);
    if (!modalBlockOverlayOverride) {
        Log::Error("PurchaseModalContainer on " + gameObject().Path() +
                   ": no overlay template (modalBlockOverlayOverride)");
        return;
    }
    engine::GameObject* copy = engine::Instantiate(*modalBlockOverlayOverride, &transform());
    auto* group = copy ? copy->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    if (!group) {
        Log::Error("PurchaseModalContainer on " + gameObject().Path() +
                   ": the overlay template has no CanvasGroup");
        if (copy) engine::Destroy(copy);
        return;
    }
    modalBlockOverlay = engine::Ref<engine::ui::CanvasGroup>(group);
    copy->SetActive(false);
    s_openRequests = 0; // requests of an earlier overlay are not this one's
}

bool PurchaseModalContainer::ValidPush() {
    const float now = engine::Time::fixedTime();
    // A refused request leaves currentTime alone and so does not extend the wait: after a push at
    // 10.0, one at 10.125 is refused and one at 10.25 is accepted.
    if (now - currentTime < timeIntervalPush) return false;
    currentTime = now;
    return true;
}

void PurchaseModalContainer::Show(std::string keyModal, std::string id, std::string title,
                                  engine::SpriteHandle unitIcon, int pack, int cost, std::string nameUnit,
                                  std::string description, engine::SpriteHandle itemIcon,
                                  PurchaseModal::Callback callback, std::string buttonConfirm, int maxPack) {
    // The request must finish (and let the overlay go) even if its caller dies meanwhile.
    engine::World::RunAs(nullptr, [&] {
        // The arguments are moved into the coroutine's by-value parameters, so they live on after
        // Show has returned.
        SpawnAndInitModal(std::move(keyModal), std::move(id), std::move(title), std::move(unitIcon),
                          std::move(nameUnit), pack, cost, std::move(description), std::move(itemIcon),
                          std::move(callback), std::move(buttonConfirm), maxPack)
            .Forget();
    });
}

engine::Task<void> PurchaseModalContainer::SpawnAndInitModal(
    std::string keyModal, std::string id, std::string title, engine::SpriteHandle unitIcon,
    std::string nameUnit, int pack, int cost, std::string description, engine::SpriteHandle itemIcon,
    PurchaseModal::Callback callback, std::string buttonConfirm, int maxPack) {
    // Refused before anything is counted or shown, so there is nothing to undo.
    if (!ValidPush()) co_return;
    engine::Ref<UIContainer> container = Container;
    if (!container) {
        Log::Error("PurchaseModalContainer: no container in the open scenes; '" + keyModal +
                   "' is not shown");
        // ValidPush has already stamped the clock for this request; without the reset the next one
        // could be refused although no dialog opened.
        currentTime = timeIntervalPush * -2;
        co_return;
    }
    // Counted before the first wait, so another dialog closing while this one loads leaves the
    // overlay on.
    ++s_openRequests;
    if (engine::Ref<engine::ui::CanvasGroup> overlay = modalBlockOverlay) {
        overlay->gameObject().SetActive(true);
        // Not awaited: the fade runs while the template loads.
        engine::DOFade(*overlay, 1, s_durationBlockOverlay);
    }
    auto made = co_await engine::Addressables::InstantiateAsync(keyModal, container->TransformContainer());
    // Kept as a checked handle because the copy can be destroyed while Init waits, and it is
    // tested again before the release.
    engine::Ref<engine::GameObject> copy =
        made.Status() == engine::AssetStatus::Succeeded ? made.Result() : nullptr;
    PurchaseModal* modal = copy ? copy->GetComponent<PurchaseModal>() : nullptr;
    if (!modal) {
        Log::Error("PurchaseModalContainer: " +
                   (copy ? "the template '" + keyModal + "' has no PurchaseModal"
                         : "no dialog made for '" + keyModal + "' (" +
                               (made.Error().empty() ? std::string("the container is gone") : made.Error()) +
                               ")"));
    } else {
        try {
            co_await modal->Init(std::move(id), std::move(title), std::move(description), std::move(itemIcon),
                                 pack, cost, std::move(unitIcon), std::move(nameUnit),
                                 std::move(buttonConfirm), std::move(callback), maxPack);
        } catch (const engine::OperationCanceledException&) {
            // destroyed before it was answered: only the release is left
        }
    }
    // Awake may have set the count back to 0 while this request was waiting; the test keeps it
    // from going to -1.
    if (s_openRequests > 0) --s_openRequests;
    // Comes after the decrement, since the overlay is only let go at a count of 0. The copy is
    // released once the fade has ended.
    co_await ReleaseOverlay();
    if (copy) engine::Addressables::ReleaseInstance(copy);
    currentTime = timeIntervalPush * -2;
}

engine::Task<void> PurchaseModalContainer::ReleaseOverlay() {
    // A local handle keeps the fade and the switch-off on the same overlay, even if a new
    // container replaces the static one meanwhile.
    engine::Ref<engine::ui::CanvasGroup> overlay = modalBlockOverlay;
    // With two requests open, the first to close finds a count of 1 and stops here; the second
    // finds 0 and fades the overlay out.
    if (!overlay || s_openRequests > 0) co_return;
    co_await engine::DOFade(*overlay, 0, s_durationBlockOverlay);
    // A dialog opened during the fade keeps the overlay on.
    if (overlay && s_openRequests == 0) overlay->gameObject().SetActive(false);
}

namespace {
const bool registered = engine::RegisterType<PurchaseModalContainer>(
    "PurchaseModalContainer", [](engine::TypeBuilder<PurchaseModalContainer>& t) {
        t.Base<UIContainer>();
        t.Field("modalBlockOverlayOverride", &PurchaseModalContainer::modalBlockOverlayOverride);
    });
} // namespace

} // namespace TesmarGames::Core::UINavigator

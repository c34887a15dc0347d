/*
 * Runs each dialog request from the call to the answer. The Alert overloads all end in Request,
 * which starts RunRequest bound to no behaviour; SpawnAndInitModal then raises the overlay, makes
 * the dialog, waits for its answer, releases it and has CloseOverlay lower the overlay before
 * RunRequest hands the answer on. Requests share the class-wide container, overlay, open count and
 * overlay generation, so a request must take its generation and raise the count together, and give
 * the count back through CloseOverlay on every path after that.
 */
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"

#include "UINavigator/UINavigator/Popup/Alert/Alert.h"

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/UITweens.h"

#include <exception>
#include <memory>

namespace TesmarGames::Core::UINavigator {

using engine::Log;

void AlertContainer::Awake() {
    UIContainer::Awake();
    // Set before the overlay is looked at, so a container without an overlay template still
    // receives dialogs, over an earlier container's overlay if that one still exists.
    Container = engine::Ref<UIContainer>(this);
    if (!modalBlockOverlayOverride) return;
    engine::GameObject* copy = engine::Instantiate(*modalBlockOverlayOverride, &transform());
    auto* group = copy ? copy->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    if (!group) {
        Log::Error("AlertContainer on " + gameObject().Path() + ": the overlay template has no CanvasGroup");
        if (copy) engine::Destroy(copy);
        return;
    }
    // The shared handle changes only once the copy is known to have a CanvasGroup; a bad template
    // leaves the earlier overlay, its count and its generation as they were.
    modalBlockOverlay = engine::Ref<engine::ui::CanvasGroup>(group);
    group->alpha = 0;
    copy->SetActive(false);
    // Requests that faded the previous overlay in end on that one, not on this.
    ++s_overlayGeneration;
    // Older requests are no longer counted: with two open at generation 1, this sets generation 2
    // and count 0. A new request makes the count 1, and the two old ones end without lowering it,
    // because CloseOverlay compares generations first.
    s_openRequests = 0;
}

void AlertContainer::Alert(const std::string& keyModal, AlertText title, AlertText content,
                           AlertText buttonNeutral) {
    // With no callback given, RunRequest stops once the dialog and overlay are cleaned up.
    Request(keyModal, std::move(title), std::move(content), {}, {}, std::move(buttonNeutral), {});
}

void AlertContainer::Alert(const std::string& keyModal, AlertText title, AlertText content,
                           std::function<void(CallbackStatus)> callback, AlertText buttonPositive,
                           AlertText buttonNegative, AlertText buttonNeutral) {
    Request(keyModal, std::move(title), std::move(content), std::move(buttonPositive),
            std::move(buttonNegative), std::move(buttonNeutral), std::move(callback));
}

void AlertContainer::Alert(const std::string& keyModal, AlertText title, AlertText content,
                           std::function<void()> callback, AlertText buttonPositive, AlertText buttonNegative,
                           AlertText buttonNeutral) {
    std::function<void(CallbackStatus)> onPositive;
    // An empty callback must stay empty here. A wrapper around it would pass RunRequest's check
    // for a missing callback, and a Positive answer would then call an empty std::function, which
    // throws.
    if (callback)
        onPositive = [callback = std::move(callback)](CallbackStatus status) {
            if (status == CallbackStatus::Positive) callback();
        };
    Request(keyModal, std::move(title), std::move(content), std::move(buttonPositive),
            std::move(buttonNegative), std::move(buttonNeutral), std::move(onPositive));
}

// A literal nullptr converts to both std::function types, so without this exact match such a call
// would be ambiguous.
void AlertContainer::Alert(const std::string& keyModal, AlertText title, AlertText content, std::nullptr_t,
                           AlertText buttonPositive, AlertText buttonNegative, AlertText buttonNeutral) {
    Request(keyModal, std::move(title), std::move(content), std::move(buttonPositive),
            std::move(buttonNegative), std::move(buttonNeutral), {});
}

namespace {
// The request outlives whoever opened it (the dialog and the overlay must always be cleaned up),
// while the answer goes to the opener only if it still exists, and runs as its code.
engine::Task<void> RunRequest(engine::Task<CallbackStatus> request,
                              std::function<void(CallbackStatus)> onAnswer,
                              std::shared_ptr<engine::ObjectSlot> opener, bool openedByBehaviour) {
    // Resumes only after the overlay has been closed, since SpawnAndInitModal awaits CloseOverlay
    // before it returns.
    CallbackStatus status = co_await request;
    if (!onAnswer) co_return;
    // The opener is looked up after the wait, through a slot the request co-owns, so no pointer to
    // the behaviour is kept across it. The flag separates a request opened by no behaviour, whose
    // callback runs with a null `by`, from one whose opener has gone, whose callback is dropped.
    auto* by = openedByBehaviour ? dynamic_cast<engine::Behaviour*>(opener->target) : nullptr;
    if (openedByBehaviour && !by) co_return; // its opener is gone, and whatever the callback captured
    engine::World::RunAs(by, [&] { onAnswer(status); });
}
} // namespace

void AlertContainer::Request(std::string keyModal, AlertText title, AlertText content,
                             AlertText buttonPositive, AlertText buttonNegative, AlertText buttonNeutral,
                             std::function<void(CallbackStatus)> onAnswer) {
    // Read before RunAs below, which starts the request under no behaviour.
    engine::Behaviour* opener = engine::World::CurrentCaller();
    std::shared_ptr<engine::ObjectSlot> openerSlot = opener ? opener->Slot() : nullptr;
    engine::World::RunAs(nullptr, [&] {
        RunRequest(SpawnAndInitModal(std::move(keyModal), std::move(title), std::move(content),
                                     std::move(buttonPositive), std::move(buttonNegative),
                                     std::move(buttonNeutral)),
                   std::move(onAnswer), openerSlot, opener != nullptr)
            .Forget();
    });
}

engine::Task<CallbackStatus> AlertContainer::SpawnAndInitModal(std::string keyModal, AlertText title,
                                                               AlertText content, AlertText buttonPositive,
                                                               AlertText buttonNegative,
                                                               AlertText buttonNeutral) {
    // Local copies of the handles: a container created while this dialog is open replaces the
    // class-wide ones, but this request must fade out the same overlay it faded in.
    engine::Ref<UIContainer> container = Container;
    engine::Ref<engine::ui::CanvasGroup> overlay = modalBlockOverlay;
    // Leaves before the count is raised, so there is nothing for CloseOverlay to undo.
    if (!container || !overlay) {
        Log::Error(std::string("AlertContainer: no ") + (!container ? "dialog container" : "dialog overlay") +
                   " in the open scenes; the dialog '" + keyModal + "' is not shown");
        co_return CallbackStatus::None;
    }
    // No wait may come between these two lines; the generation tells CloseOverlay whether this
    // request's increment is still part of the count.
    const int generation = s_overlayGeneration;
    ++s_openRequests;
    overlay->gameObject().SetActive(true);
    // Not awaited, so the dialog loads while the overlay fades in.
    engine::DOFade(*overlay, 1, s_durationBlockOverlay);

    CallbackStatus answer = CallbackStatus::None;
    auto made = co_await engine::Addressables::InstantiateAsync(keyModal, container->TransformContainer());
    engine::Ref<engine::GameObject> copy =
        made.Status() == engine::AssetStatus::Succeeded ? made.Result() : nullptr;
    if (!copy) {
        Log::Error("AlertContainer: no dialog made for '" + keyModal + "' (" +
                   (made.Error().empty() ? std::string("the container is gone") : made.Error()) + ")");
    } else if (auto* alert = copy->GetComponent<class Alert>()) {
        // Exceptions stop here so that the release and CloseOverlay below still run; the answer
        // then stays None.
        try {
            answer = co_await alert->Init(title, content, buttonPositive, buttonNegative, buttonNeutral);
        } catch (const engine::OperationCanceledException&) {
            Log::Error("AlertContainer: the dialog '" + keyModal + "' was destroyed before it was answered");
        } catch (const std::exception& e) {
            Log::Error("AlertContainer: the dialog '" + keyModal + "' failed: " + e.what());
        }
    } else {
        Log::Error("AlertContainer: the template '" + keyModal + "' has no Alert; nothing to answer");
    }
    if (copy) {
        engine::Addressables::ReleaseInstance(copy);
        // The copy goes at the end of this frame; the overlay's fade starts once it is gone.
        co_await engine::NextFrame();
    }
    // CloseOverlay is still called with the dead handle, because the count has to come down.
    if (!overlay)
        Log::Error("AlertContainer: the dialog overlay was destroyed while '" + keyModal + "' was open");
    co_await CloseOverlay(overlay, generation);
    co_return answer;
}

engine::Task<void> AlertContainer::CloseOverlay(engine::Ref<engine::ui::CanvasGroup> overlay,
                                                int generation) {
    // With two requests open, the first to end takes the count from 2 to 1 and just waits; the
    // second takes it from 1 to 0 and fades the overlay. A request of an older generation leaves
    // the count alone and fades its own overlay.
    const bool current = generation == s_overlayGeneration;
    if (current && s_openRequests > 0) --s_openRequests;
    const bool last = !current || s_openRequests == 0;
    if (last && overlay) {
        co_await engine::DOFade(*overlay, 0, s_durationBlockOverlay);
    } else {
        // Others still stand on the overlay; the answer keeps its usual timing.
        co_await engine::Delay(s_durationBlockOverlay);
    }
    // A request that began during the fade keeps the overlay on.
    const bool stillLast = generation != s_overlayGeneration || s_openRequests == 0;
    // The count and the handle are both read again, as either may have changed during the fade.
    if (last && stillLast && overlay) overlay->gameObject().SetActive(false);
}

namespace {
const bool registered =
    engine::RegisterType<AlertContainer>("AlertContainer", [](engine::TypeBuilder<AlertContainer>& t) {
        t.Base<UIContainer>();
        t.Field("modalBlockOverlayOverride", &AlertContainer::modalBlockOverlayOverride);
        t.Field("durationBlockOverlay", &AlertContainer::durationBlockOverlay);
    });
} // namespace

} // namespace TesmarGames::Core::UINavigator

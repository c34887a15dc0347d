/*
 * Shows tooltips one at a time, in the order they were asked for. Each request takes a numbered
 * ticket, waits for its turn, loads its copy under the target, places it and then waits until
 * _currentTooltip is empty. A primary press leads through CloseTooltipAsync to Close, which hides
 * and releases the copy and empties that handle, so the waiting request ends and its destructors
 * pass the turn on. The queue, the busy flag and the current tooltip are static, so all requests
 * share them.
 */
#include "UINavigator/UINavigator/Tooltip/TooltipContainer.h"

#include "UINavigator/UINavigator/Toast/MonoToast.h"

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

#include <algorithm>

namespace TesmarGames::Core::UINavigator {

using engine::Log;

namespace {
// Ends the input subscription with its request, however the request ends.
struct Subscription {
    engine::Input::Token token = 0;
    ~Subscription() {
        if (token) engine::Input::Unsubscribe(token);
    }
};

bool PrimaryPress(const engine::InputEvent& e) {
    // Either source counts: the polled mouse button, or a pointer-down event of pointer 0 with
    // button 0.
    if (engine::Input::GetMouseButtonDown(0)) return true;
    return e.kind == engine::InputEvent::Kind::Pointer && e.pointer.type == engine::PointerEventType::Down &&
           e.pointer.pointerId == 0 && e.pointer.button == 0;
}
} // namespace

void TooltipContainer::Awake() {
    UIContainer::Awake();
    Container = engine::Ref<UIContainer>(GetComponent<OverloadToastContainer>());
    _currentTooltip.Reset();
}

// With both pivots centred, half the sum of the two sizes is the distance at which the rects
// touch. A target of 200 by 50 and a tooltip of 100 by 30 give {0, 40} for TOP and {150, 40} for
// TOPRIGHT.
engine::Vector2 TooltipContainer::PlaceBeside(TooltipPosition position, engine::Vector2 p,
                                              engine::Vector2 t) {
    const float x = (p.x + t.x) / 2, y = (p.y + t.y) / 2;
    switch (position) {
    case TooltipPosition::TOP:
        return {0, y};
    case TooltipPosition::BOTTOM:
        return {0, -y};
    case TooltipPosition::LEFT:
        return {-x, 0};
    case TooltipPosition::RIGHT:
        return {x, 0};
    case TooltipPosition::TOPLEFT:
        return {-x, y};
    case TooltipPosition::TOPRIGHT:
        return {x, y};
    case TooltipPosition::BOTTOMLEFT:
        return {-x, -y};
    case TooltipPosition::BOTTOMRIGHT:
        return {x, -y};
    }
    return {0, 0};
}

engine::Task<void> TooltipContainer::Show(std::string keyAddressable, std::string content,
                                          engine::Ref<engine::ui::RectTransform> parent,
                                          TooltipPosition tooltipPosition, bool isCloseAnyClick) {
    co_await Show(std::move(keyAddressable), std::move(content), parent, tooltipPosition, {0, 0},
                  isCloseAnyClick);
}

engine::Task<void> TooltipContainer::Show(std::string keyAddressable, std::string content,
                                          engine::Ref<engine::ui::RectTransform> parent,
                                          TooltipPosition tooltipPosition, engine::Vector2 offset, bool) {
    engine::Task<void> work;
    engine::World::RunAs(nullptr, [&] {
        work = Request(std::move(keyAddressable), std::move(content), parent, tooltipPosition, offset);
    });
    co_await work;
}

engine::Task<void> TooltipContainer::Request(std::string keyAddressable, std::string content,
                                             engine::Ref<engine::ui::RectTransform> parent,
                                             TooltipPosition tooltipPosition, engine::Vector2 offset) {
    const uint64_t ticket = s_nextTicket++;
    s_waiting.push_back(ticket);
    struct Turn { // leaves the queue, or gives the turn back, however the request ends
        uint64_t ticket;
        bool holding = false;
        ~Turn() {
            // Finds nothing once the turn was taken and the ticket popped; for a request that ends
            // while still queued it removes the ticket, which would otherwise block the ones
            // behind it.
            std::erase(s_waiting, ticket);
            if (holding) s_busy = false;
        }
    } turn{ticket};
    // Tested once per frame, first in the next one.
    auto myTurn = engine::WaitUntil([ticket] {
        // Only the ticket at the front passes: with 4, 5 and 6 queued, 5 goes on waiting until 4
        // has left the queue, the busy flag is down and no tooltip is current.
        return !s_busy && !_currentTooltip && !s_waiting.empty() && s_waiting.front() == ticket;
    });
    co_await myTurn;
    s_waiting.pop_front();
    s_busy = true;
    turn.holding = true;

    // The target may have been destroyed during the wait in the queue. Returning lets Turn free
    // the flag.
    if (!parent) {
        Log::Error("TooltipContainer: the target of '" + keyAddressable + "' is gone; no tooltip is shown");
        co_return;
    }
    auto made = co_await engine::Addressables::InstantiateAsync(keyAddressable, &parent->transform());
    engine::Ref<engine::GameObject> copy =
        made.Status() == engine::AssetStatus::Succeeded ? made.Result() : nullptr;
    if (!copy) {
        Log::Error("TooltipContainer: no tooltip made for '" + keyAddressable + "'");
        co_return;
    }
    Tooltip* tooltip = copy->GetComponent<Tooltip>();
    if (!tooltip) {
        Log::Error("TooltipContainer: the template '" + keyAddressable + "' has no Tooltip");
        engine::Addressables::ReleaseInstance(copy);
        co_return;
    }
    _currentTooltip = engine::Ref<Tooltip>(tooltip);
    auto* own = copy->GetComponent<engine::ui::RectTransform>();
    engine::Vector2 target = parent ? parent->rect().size() : engine::Vector2{};
    engine::Vector2 at = PlaceBeside(tooltipPosition, target, own ? own->rect().size() : engine::Vector2{});
    // Local, since the copy is made under the target and PlaceBeside measures from the target's
    // centre.
    tooltip->Init(content, {at.x + offset.x, at.y + offset.y}, true);

    // Destroyed before turn, as locals go in reverse order, so this request's listener is gone
    // when the next request may start.
    Subscription subscription;
    subscription.token = engine::Input::Subscribe([](const engine::InputEvent& e) {
        if (PrimaryPress(e)) CloseTooltipAsync();
    });
    auto closed = engine::WaitUntil([] { return !_currentTooltip; });
    co_await closed;
}

void TooltipContainer::CloseTooltipAsync() {
    engine::Ref<Tooltip> tooltip = _currentTooltip;
    // Several presses in one frame: the first close is the only one.
    if (!tooltip || s_closing == tooltip) return;
    // Stays set until the hide has ended, so later presses during it start no second close.
    s_closing = tooltip;
    engine::World::RunAs(nullptr, [&] { Close(tooltip).Forget(); });
}

engine::Task<void> TooltipContainer::Close(engine::Ref<Tooltip> tooltip) {
    const engine::Vector3 world = tooltip->transform().position();
    try {
        co_await tooltip->OnHide({world.x, world.y}, false);
    } catch (const engine::OperationCanceledException&) {
    }
    if (tooltip && !tooltip->gameObject().IsDestroyRequested())
        engine::Addressables::ReleaseInstance(engine::Ref<engine::GameObject>(&tooltip->gameObject()));
    // Emptied after the release, which lets the waiting request finish. A different tooltip that
    // has become current is left alone.
    if (_currentTooltip == tooltip || !_currentTooltip) _currentTooltip.Reset();
    s_closing.Reset();
}

namespace {
const bool registered = engine::RegisterType<TooltipContainer>(
    "TooltipContainer", [](engine::TypeBuilder<TooltipContainer>& t) { t.Base<UIContainer>(); });
} // namespace

} // namespace TesmarGames::Core::UINavigator

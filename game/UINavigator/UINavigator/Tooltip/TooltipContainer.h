#pragma once
// One tooltip at a time, beside a target rect: requests wait their turn first in, first out; the
// first primary press after a tooltip is shown (anywhere, the tooltip included) hides and
// releases it, exactly once, and ends its request. The input subscription lives exactly as long
// as its request.
#include "UINavigator/UINavigator/Master/UIContainer.h"
#include "UINavigator/UINavigator/Tooltip/Tooltip.h"

#include "engine/tasks/Task.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <deque>
#include <string>

namespace TesmarGames::Core::UINavigator {

class TooltipContainer : public UIContainer {
public:
    inline static engine::Ref<UIContainer> Container;
    inline static engine::Ref<Tooltip> _currentTooltip;
    static constexpr const char* keyTooltipBlockOverlay = "TooltipBlockOverlay";
    inline static engine::CancellationSource _cancelToken;

    void Awake() override;

    // Completes once the tooltip has been closed. `isCloseAnyClick` is not used: every primary
    // press closes it.
    static engine::Task<void> Show(std::string keyAddressable, std::string content,
                                   engine::Ref<engine::ui::RectTransform> parent,
                                   TooltipPosition tooltipPosition, bool isCloseAnyClick = false);
    static engine::Task<void> Show(std::string keyAddressable, std::string content,
                                   engine::Ref<engine::ui::RectTransform> parent,
                                   TooltipPosition tooltipPosition, engine::Vector2 offset,
                                   bool isCloseAnyClick = false);

    // The local position beside a target of `target` size for a tooltip of `tooltip` size.
    static engine::Vector2 PlaceBeside(TooltipPosition position, engine::Vector2 target,
                                       engine::Vector2 tooltip);

private:
    static engine::Task<void> Request(std::string keyAddressable, std::string content,
                                      engine::Ref<engine::ui::RectTransform> parent,
                                      TooltipPosition tooltipPosition, engine::Vector2 offset);
    static void CloseTooltipAsync();
    static engine::Task<void> Close(engine::Ref<Tooltip> tooltip);

    inline static std::deque<uint64_t> s_waiting; // tickets, first in first out
    inline static uint64_t s_nextTicket = 1;
    inline static bool s_busy = false; // a request between its turn and its end
    inline static engine::Ref<Tooltip> s_closing;
};

} // namespace TesmarGames::Core::UINavigator

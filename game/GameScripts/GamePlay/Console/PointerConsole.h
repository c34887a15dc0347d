#pragma once
// A press button with an optional countdown: `IsPress` is true from an accepted press until the
// release (readers may clear it). With a countdown image, a press shows it and counts
// `intCountDown` down to 0 at one per second of game time; presses are refused until it is done.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/tasks/Task.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Text.h"

#include <cstdint>

class PointerConsole : public engine::Behaviour,
                       public engine::ui::IPointerDownHandler,
                       public engine::ui::IPointerUpHandler {
public:
    bool IsPress = false;
    // Without it the button has no countdown.
    engine::Ref<engine::GameObject> countDownImg;
    engine::Ref<engine::ui::Text> txtCountDown;
    std::int32_t intCountDown = 0;

    bool CountingDown() const { return currentCountDown >= 0; }

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;

private:
    engine::Task<void> CountDown(int c);

    std::int32_t currentCountDown = -1;
};

/*
 * Handles the press flag and the optional countdown that locks the button. currentCountDown is the
 * lock: -1 means idle, while 0 still refuses presses. The flag is set before the image check, so a
 * button without an image works too.
 */
#include "GameScripts/GamePlay/Console/PointerConsole.h"

#include "engine/core/World.h"

#include <string>

void PointerConsole::OnPointerDown(engine::ui::PointerEventData&) {
    if (currentCountDown >= 0) return;
    IsPress = true;
    engine::GameObject* img = countDownImg.Get();
    if (!img) return;
    currentCountDown = intCountDown;
    img->SetActive(true);
    engine::World::RunAs(this, [&] { CountDown(intCountDown).Forget(); });
}

void PointerConsole::OnPointerUp(engine::ui::PointerEventData&) {
    IsPress = false;
}

// Shows c for a full second each time, 0 included: a start value of 3 shows 3, 2, 1, 0 and keeps
// the button locked for 4 s.
engine::Task<void> PointerConsole::CountDown(int c) {
    for (;; --c) {
        if (engine::ui::Text* t = txtCountDown.Get()) t->SetText(std::to_string(c));
        currentCountDown = c;
        co_await engine::Delay(1.0f);
        if (c <= 0) break;
    }
    currentCountDown = -1;
    if (engine::GameObject* img = countDownImg.Get()) img->SetActive(false);
}

namespace {
const bool registered =
    engine::RegisterType<PointerConsole>("PointerConsole", [](engine::TypeBuilder<PointerConsole>& t) {
        t.Base<engine::Behaviour>();
        t.Field("IsPress", &PointerConsole::IsPress);
        t.Field("countDownImg", &PointerConsole::countDownImg);
        t.Field("txtCountDown", &PointerConsole::txtCountDown);
        t.Field("intCountDown", &PointerConsole::intCountDown);
    });
} // namespace

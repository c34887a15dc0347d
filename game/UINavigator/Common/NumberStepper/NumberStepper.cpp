/*
 * Keeps a whole number between two limits and shows it as text. Every change goes through
 * SetValue, which clamps and redraws but tells nobody; Change, run by the two buttons, adds the
 * call to the listeners. Setup and the resets are therefore silent.
 */
#include "UINavigator/Common/NumberStepper/NumberStepper.h"

#include "engine/core/Reflection.h"

#include <algorithm>
#include <string>

void NumberStepper::Awake() {
    SetValue(minValue);
    if (addButton) addButton->onClick.AddListener(*this, [this] { Change(+1); });
    if (minusButton) minusButton->onClick.AddListener(*this, [this] { Change(-1); });
}

void NumberStepper::OnDisable() {
    SetValue(minValue);
}

void NumberStepper::Setup(int value) {
    SetValue(value);
}

void NumberStepper::AddListener(std::function<void(int)> callback) {
    _onChangeValue.AddListener(std::move(callback));
}

// A maximum below minValue is raised to it. The current count is left alone until the next change:
// at 8 with a new maximum of 5, a step of -1 wants 7 and gives 5.
void NumberStepper::SetMaxValue(int value) {
    maxValue = std::max(value, minValue);
}

void NumberStepper::SetValue(int value) {
    _count = value < minValue ? minValue : value > maxValue ? maxValue : value;
    if (numberText) numberText->SetText(std::to_string(_count));
}

void NumberStepper::Change(int n) {
    // In 64 bits: a step near the int limits must clamp, not wrap.
    const long long wanted = static_cast<long long>(_count) + static_cast<long long>(n) * step;
    SetValue(static_cast<int>(std::clamp<long long>(wanted, minValue, std::max(minValue, maxValue))));
    // Listeners are called even when the clamp left the count unchanged, as on a press at the
    // limit.
    _onChangeValue.Invoke(_count);
}

void NumberStepper::Reflect() {
    engine::RegisterType<NumberStepper>("NumberStepper", [](engine::TypeBuilder<NumberStepper>& t) {
        t.Base<engine::Behaviour>();
        t.Field("addButton", &NumberStepper::addButton);
        t.Field("minusButton", &NumberStepper::minusButton);
        t.Field("numberText", &NumberStepper::numberText);
        t.Field("step", &NumberStepper::step);
        t.Field("minValue", &NumberStepper::minValue);
        t.Field("maxValue", &NumberStepper::maxValue);
        t.Method("Setup", &NumberStepper::Setup);
        t.Method("SetMaxValue", &NumberStepper::SetMaxValue);
    });
}

namespace {
const bool registered = (NumberStepper::Reflect(), true);
} // namespace

#pragma once
// An integer between bounds, changed by a plus and a minus button one step at a time and shown in
// a label. A press always tells the listeners, also when the bound kept the value; setting the
// value from code (Setup) and the reset to the minimum when the stepper is disabled tell nobody.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

#include <functional>

class NumberStepper : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> addButton;
    engine::Ref<engine::ui::Button> minusButton;
    engine::Ref<engine::ui::Text> numberText;
    int step = 1;
    int minValue = 0;
    int maxValue = 100;

    void Awake() override;
    void OnDisable() override;

    int Value() const { return _count; }
    // Clamped to [minValue, maxValue]; no listener runs.
    void Setup(int value);
    // Runs after every press with the new value; the same callback may be added twice. A listener
    // added from a behaviour's code ends with that behaviour.
    void AddListener(std::function<void(int)> callback);
    // The larger of `value` and minValue; the current value is not clamped again.
    void SetMaxValue(int value);

    static void Reflect();

private:
    void SetValue(int value);
    void Change(int n);

    engine::ui::UIEvent<int> _onChangeValue;
    int _count = 0;
};

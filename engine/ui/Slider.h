#pragma once
// Slider: a value between minValue and maxValue (optionally whole numbers) shown by a fill rect
// stretched from the start to the value and a handle rect placed at the value, both inside their
// parent rects. A press jumps the value to the pointer (a press on the handle grabs it where it
// was touched) and dragging moves it, with no drag threshold. onValueChanged fires only when the
// value really changes.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {
template <class T> class TypeBuilder;
}

namespace engine::ui {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float value() const { return val; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    float minValue() const { return minV; }
    float maxValue() const { return maxV; }
    bool wholeNumbers() const { return whole; }
    SliderDirection direction() const { return dir; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    void SetDirection(SliderDirection d);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    // Places the fill and handle rects for the current value.
    void UpdateVisuals();

    static void Reflect(TypeBuilder<Slider>& t);

protected:
    void InternalOnEnable() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    bool Horizontal() const {
        return dir == SliderDirection::LeftToRight || dir == SliderDirection::RightToLeft;
    }
    bool Reversed() const {
        return dir == SliderDirection::RightToLeft || dir == SliderDirection::TopToBottom;
    }

    float minV = 0, maxV = 1, val = 0;
    bool whole = false;
    SliderDirection dir = SliderDirection::LeftToRight;
    Vector3 grabOffset; // world, pointer minus handle centre when the handle was grabbed
};

} // namespace engine::ui

/*
 * Keeps a number inside a range and maps it both ways: the value sets the anchors of the fill and
 * handle, and a pointer position sets the value. The setters and dragging end in Set, which
 * clamps, ignores unchanged results, moves the rects and then notifies if asked. Pointer input
 * goes from screen to world to the parent rect's local space, becomes a fraction from 0 to 1, and
 * enters through SetNormalizedValue. A press leaves grabOffset behind for the drags that follow
 * it.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine::ui {

namespace {
const bool registered = RegisterType<Slider>("Slider", &Slider::Reflect);
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Base<Selectable>();
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Property<SliderDirection>("direction", &Slider::direction, &Slider::SetDirection);
    t.Property<float>("minValue", &Slider::minValue, &Slider::SetMinValue);
    t.Property<float>("maxValue", &Slider::maxValue, &Slider::SetMaxValue);
    t.Property<bool>("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers);
    // Writing the value through reflection uses the silent setter, so loading data does not call
    // listeners.
    t.Property<float>("value", &Slider::value, &Slider::SetValueWithoutNotify);
    t.Field("onValueChanged", &Slider::onValueChanged);
    t.Method("SetValue", &Slider::SetValue);
}

// NaN and infinity become minV, since a NaN would never compare equal in Set and would notify on
// repeated calls. The bounds may be given in either order: with minV 10 and maxV 0, an input of 12
// gives 10.
float Slider::Clamp(float v) const {
    if (!std::isfinite(v)) v = minV;
    float lo = std::min(minV, maxV), hi = std::max(minV, maxV);
    v = std::clamp(v, lo, hi);
    if (whole) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // Compared after clamping, so pushing past an end where the value already sits does nothing.
    // The value is stored before the callback, which lets a listener read it or set it again
    // without looping.
    if (v == val) return;
    val = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(val);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(minV, maxV)) return 0;
    return Mathf::Clamp01((val - minV) / (maxV - minV));
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minV + (maxV - minV) * Mathf::Clamp01(n));
}

void Slider::SetMinValue(float v) {
    minV = v;
    Set(val, owner && isActiveAndEnabled()); // no announcements while a scene is being read
    // Set returns early when the value still fits, yet its fraction may have moved: 5 goes from
    // 0.5 to 0.25 when the maximum grows from 10 to 20.
    UpdateVisuals();
}
void Slider::SetMaxValue(float v) {
    maxV = v;
    Set(val, owner && isActiveAndEnabled());
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    whole = v;
    Set(val, owner && isActiveAndEnabled());
    UpdateVisuals();
}
void Slider::SetDirection(SliderDirection d) {
    dir = d;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = Horizontal() ? 0 : 1;
    auto setAxis = [axis](Vector2 v, float x) {
        if (axis == 0)
            v.x = x;
        else
            v.y = x;
        return v;
    };
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
        if (Reversed()) {
            mn = setAxis(mn, 1 - n);
            mx = setAxis(mx, 1);
        } else {
            mn = setAxis(mn, 0);
            mx = setAxis(mx, n);
        }
        fill->SetAnchors(mn, mx);
    }
    if (RectTransform* handle = handleRect.Get()) {
        float at = Reversed() ? 1 - n : n;
        handle->SetAnchors(setAxis(handle->anchorMin(), at), setAxis(handle->anchorMax(), at));
    }
}

void Slider::InternalOnEnable() {
    Selectable::InternalOnEnable();
    val = Clamp(val);
    UpdateVisuals();
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable() || e.button != PointerButton::Left) return;
    // Cleared on each accepted press, so a jump does not inherit the offset of an earlier grab.
    grabOffset = {};
    Canvas* canvas = GetComponentInParent<Canvas>();
    RectTransform* handle = handleRect.Get();
    if (canvas && handle) {
        if (auto world = canvas->rootCanvas()->ScreenToWorld(e.position);
            world && handle->ContainsWorldPoint(*world)) {
            Rect r = handle->rect();
            Vector3 centre = handle->transform().TransformPoint({r.center().x, r.center().y, 0});
            grabOffset = *world - centre;
            grabOffset.z = 0;
            return; // grabbed where it is: no jump
        }
    }
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable() || e.button != PointerButton::Left) return;
    UpdateDrag(e);
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.Get()) area = h->ParentRect();
    if (!area)
        if (RectTransform* f = fillRect.Get()) area = f->ParentRect();
    if (!area) area = GetComponent<RectTransform>();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!area || !canvas) return;
    auto world = canvas->rootCanvas()->ScreenToWorld(e.position);
    if (!world) return;
    // The offset is in world space, so it comes off before the conversion to local space.
    Vector3 local = area->transform().InverseTransformPoint(*world - grabOffset);
    Rect r = area->rect();
    // With r.x at -50 and a width of 200, a local x of 0 gives 0.25. An area without extent gives
    // 0 rather than a division by zero.
    float n = Horizontal() ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                           : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    n = Mathf::Clamp01(n);
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

} // namespace engine::ui

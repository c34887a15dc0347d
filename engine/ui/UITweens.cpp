/*
 * Builds tweens for UI components by giving TweenTo a getter and a setter for one property, with
 * the component as the target. Where a component has a setter method, values go through it instead
 * of straight into the field.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The target outlives every call of these lambdas: a tween whose target died is dropped first.
Tween DOFade(ui::CanvasGroup& group, float endAlpha, float duration) {
    ui::CanvasGroup* g = &group;
    return TweenTo<float>(
        group, [g] { return g->alpha; }, [g](const float& a) { g->alpha = a; }, endAlpha, duration);
}

Tween DOFade(ui::Graphic& graphic, float endAlpha, float duration) {
    ui::Graphic* g = &graphic;
    return TweenTo<float>(
        graphic, [g] { return g->color.a; },
        [g](const float& a) {
            // The colour is read again at each step and only its alpha replaced, so red, green and
            // blue changed meanwhile by other code are kept.
            Color c = g->color;
            c.a = a;
            g->SetColor(c);
        },
        endAlpha, duration);
}

Tween DOColor(ui::Graphic& graphic, Color endValue, float duration) {
    ui::Graphic* g = &graphic;
    return TweenTo<Color>(
        graphic, [g] { return g->color; }, [g](const Color& c) { g->SetColor(c); }, endValue, duration);
}

Tween DOAnchorPos(ui::RectTransform& rect, Vector2 endValue, float duration) {
    ui::RectTransform* r = &rect;
    return TweenTo<Vector2>(
        rect, [r] { return r->anchoredPosition(); }, [r](const Vector2& v) { r->SetAnchoredPosition(v); },
        endValue, duration);
}

Tween DOSizeDelta(ui::RectTransform& rect, Vector2 endValue, float duration) {
    ui::RectTransform* r = &rect;
    return TweenTo<Vector2>(
        rect, [r] { return r->sizeDelta(); }, [r](const Vector2& v) { r->SetSizeDelta(v); }, endValue,
        duration);
}

Tween DOPunchAnchorPos(ui::RectTransform& rect, Vector2 punch, float duration, int vibrato,
                       float elasticity) {
    ui::RectTransform* r = &rect;
    Tween t = TweenTo<Vector2>(
        rect, [r] { return r->anchoredPosition(); }, [r](const Vector2& v) { r->SetAnchoredPosition(v); },
        Vector2{}, duration);
    // The cast relies on TweenTo<Vector2> creating a ValueTween<Vector2>; the two types must stay
    // in step.
    auto* core = static_cast<detail::ValueTween<Vector2>*>(t.Core().get());
    core->ease = Ease::Linear;
    // The motion comes from this curve, scaled by the punch vector, so the end value passed above
    // is just zero and the easing is linear. The parameters are captured by value because the
    // tween outlives this call.
    core->shape = [punch, vibrato, elasticity](float f) {
        return punch * PunchCurve(f, vibrato, elasticity);
    };
    return t;
}

} // namespace engine

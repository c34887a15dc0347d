#pragma once
// Making tweens: of any float, Vector2, Vector3 or Color reached through a getter and a setter, and
// shortcuts for transforms. UI shortcuts (CanvasGroup alpha, Graphic colour, RectTransform) are in
// engine/ui/UITweens.h. Every shortcut targets the object it changes: it is dropped if that dies,
// and DOKill(object) stops it.
//
//   DOLocalMove(transform(), {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
//   co_await DOScale(transform(), 1.2f, 0.1f).SetLoops(2, LoopType::Yoyo);
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace engine {

class SpriteRenderer;

namespace detail {
template <class T>
inline constexpr bool TWEENABLE = std::is_same_v<T, float> || std::is_same_v<T, Vector2> ||
                                  std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

template <class T>
std::shared_ptr<ValueTween<T>> NewValueTween(std::function<T()> getter, std::function<void(const T&)> setter,
                                             T endValue, float duration) {
    auto t = std::make_shared<ValueTween<T>>();
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->endValue = endValue;
    t->duration = duration > 0 ? duration : 0;
    TweenManager::Get().Add(t);
    return t;
}
} // namespace detail

// From the getter's value when the tween starts to `endValue`.
template <class T>
Tween TweenTo(std::type_identity_t<std::function<T()>> getter,
              std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration) {
    static_assert(detail::TWEENABLE<T>, "tweens move float, Vector2, Vector3 or Color values");
    return Tween(detail::NewValueTween<T>(std::move(getter), std::move(setter), endValue, duration));
}
// The same, tied to `target` (dropped when it dies, reached by DOKill).
template <class T>
Tween TweenTo(Object& target, std::type_identity_t<std::function<T()>> getter,
              std::type_identity_t<std::function<void(const T&)>> setter, T endValue, float duration) {
    Tween t = TweenTo<T>(std::move(getter), std::move(setter), endValue, duration);
    t.SetTarget(target);
    return t;
}
// A value from `from` to `to`, handed to `onValue` every update.
Tween TweenValue(float from, float to, float duration, std::function<void(float)> onValue);
// Calls `fn` after `delay` seconds (a tween: pausable, killable, awaitable, honours SetUpdate).
Tween DelayedCall(float delay, std::function<void()> fn);

// ---- transforms (positions in world units, angles in degrees about z)
Tween DOMove(Transform& t, Vector3 endValue, float duration);
Tween DOLocalMove(Transform& t, Vector3 endValue, float duration);
Tween DOScale(Transform& t, Vector3 endValue, float duration);
Tween DOScale(Transform& t, float endValue, float duration);
Tween DORotate(Transform& t, float endDegrees, float duration);
Tween DOLocalRotate(Transform& t, float endDegrees, float duration);

// Punches push away by `punch` and spring back to the start, `vibrato` half-swings that die out;
// `elasticity` 0..1 is how far a swing goes past the start (0: never past it). Linear by default.
Tween DOPunchPosition(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchRotation(Transform& t, float punchDegrees, float duration, int vibrato = 10,
                      float elasticity = 1);
// Shakes jump to `vibrato` random offsets within `strength` (fading out) and end at the start.
// `randomness` 0..180 degrees limits how far each new direction turns from the last.
Tween DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                      float randomness = 90);
Tween DOShakeScale(Transform& t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90);

// ---- sprite renderers
Tween DOColor(SpriteRenderer& renderer, Color endValue, float duration);
Tween DOFade(SpriteRenderer& renderer, float endAlpha, float duration);

// Kills (or completes) every tween targeting `target`; returns how many.
int DOKill(Object& target, bool complete = false);
int DOComplete(Object& target);

// The shapes behind punches and shakes, offsets at progress f in [0, 1]; zero at both ends.
float PunchCurve(float f, int vibrato, float elasticity);

} // namespace engine

/*
 * Builds each tween from a getter and a setter over a float, vector or colour. Creating one also
 * registers it with the TweenManager, so a returned handle already belongs to a running tween. The
 * shortcuts capture a raw pointer to their component and name that component as the tween's
 * target, which ties the two lifetimes together. Punches and shakes give the tween a shape
 * function instead of an end value: it maps progress to an offset that is zero at both ends.
 */
#include "engine/tween/Tweens.h"

#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <random>
#include <vector>

namespace engine {

Tween TweenValue(float from, float to, float duration, std::function<void(float)> onValue) {
    // Both lambdas share this float, and the setter writes it back, so the getter reports the last
    // value handed out and not a stale `from`. No target is set, so DOKill reaches this tween only
    // if the caller calls SetTarget.
    auto value = std::make_shared<float>(from);
    return TweenTo<float>([value] { return *value; },
                          [value, onValue = std::move(onValue)](const float& v) {
                              *value = v;
                              // An empty `onValue` is allowed; calling an empty std::function
                              // would throw.
                              if (onValue) onValue(v);
                          },
                          to, duration);
}

Tween DelayedCall(float delay, std::function<void()> fn) {
    Sequence s = Sequence::Create();
    s.AppendInterval(delay).AppendCallback(std::move(fn));
    return s;
}

// The transform outlives any call of these lambdas: a tween whose target died is dropped first.
Tween DOMove(Transform& t, Vector3 end, float duration) {
    Transform* p = &t;
    return TweenTo<Vector3>(
        t, [p] { return p->position(); }, [p](const Vector3& v) { p->SetPosition(v); }, end, duration);
}

Tween DOLocalMove(Transform& t, Vector3 end, float duration) {
    Transform* p = &t;
    return TweenTo<Vector3>(
        t, [p] { return p->localPosition(); }, [p](const Vector3& v) { p->SetLocalPosition(v); }, end,
        duration);
}

Tween DOScale(Transform& t, Vector3 end, float duration) {
    Transform* p = &t;
    return TweenTo<Vector3>(
        t, [p] { return p->localScale(); }, [p](const Vector3& v) { p->SetLocalScale(v); }, end, duration);
}

Tween DOScale(Transform& t, float end, float duration) {
    return DOScale(t, Vector3{end, end, end}, duration);
}

// The angle is tweened as a plain number of degrees and nothing here wraps it, so `end` decides
// which way round the turn goes.
Tween DORotate(Transform& t, float end, float duration) {
    Transform* p = &t;
    return TweenTo<float>(
        t, [p] { return p->rotation(); }, [p](const float& v) { p->SetRotation(v); }, end, duration);
}

Tween DOLocalRotate(Transform& t, float end, float duration) {
    Transform* p = &t;
    return TweenTo<float>(
        t, [p] { return p->localRotation(); }, [p](const float& v) { p->SetLocalRotation(v); }, end,
        duration);
}

float PunchCurve(float f, int vibrato, float elasticity) {
    // Written as !(f > 0) so that NaN also gives 0.
    if (!(f > 0) || f >= 1) return 0;
    // With vibrato 2 and elasticity 0.5, f = 0.25 gives sin(PI/2) * 0.75 = 0.75, and f = 0.75
    // gives -1 * 0.5 * 0.25 = -0.125.
    float s = std::sin(PI * static_cast<float>(std::max(1, vibrato)) * f);
    if (s < 0) s *= Mathf::Clamp01(elasticity);
    return s * (1 - f);
}

namespace {
template <class T>
Tween Punch(Component& c, std::function<T()> getter, std::function<void(const T&)> setter, T punch,
            float duration, int vibrato, float elasticity) {
    auto tw = detail::NewValueTween<T>(std::move(getter), std::move(setter), T{}, duration);
    // The curve already carries the swing and the fade; a linear ease keeps the half-swings
    // equally long.
    tw->ease = Ease::Linear;
    tw->shape = [punch, vibrato, elasticity](float f) {
        return detail::TweenMath<T>::Scale(punch, PunchCurve(f, vibrato, elasticity));
    };
    Tween t(tw);
    t.SetTarget(c);
    return t;
}

// Offsets of a shake: keyframe 0 and the last are zero, the ones between random within a
// fading strength, each direction turned from the previous by at most `randomness` degrees.
std::vector<Vector3> ShakeKeys(Vector3 strength, int vibrato, float randomness, uint64_t seed) {
    int n = std::max(1, vibrato);
    std::mt19937 rng(static_cast<uint32_t>(seed * 2654435761u + 12345u));
    std::uniform_real_distribution<float> uni(-1.0f, 1.0f);
    // The loop below skips index 0 and index n, which leaves both ends at zero. With a vibrato of
    // 1 or less there are no keys between them and the shake does not move.
    std::vector<Vector3> keys(n + 1);
    float angle = uni(rng) * 180.0f;
    float turn = std::clamp(randomness, 0.0f, 180.0f);
    for (int i = 1; i < n; ++i) {
        // For n = 4 the keys 1, 2 and 3 get fades of 1, 0.75 and 0.5.
        float fade = 1.0f - static_cast<float>(i - 1) / n;
        // With `randomness` 0 the offsets flip back and forth along one line; with 90 the next
        // direction lies 90 to 270 degrees round from the last.
        angle += 180.0f + uni(rng) * turn; // roughly opposite the last, within `randomness`
        float r = angle * DEG2RAD;
        keys[i] = {std::cos(r) * strength.x * fade, std::sin(r) * strength.y * fade,
                   uni(rng) * strength.z * fade};
    }
    return keys;
}

Vector3 SampleKeys(const std::vector<Vector3>& keys, float f) {
    // Progress 1 must not get past here: it would make i the last key and keys[i + 1] would read
    // beyond the end.
    if (!(f > 0) || f >= 1 || keys.size() < 2) return {};
    // Five keys at f = 0.375 give x = 1.5, so i = 1 and k = 0.5: halfway between keys 1 and 2.
    float x = f * static_cast<float>(keys.size() - 1);
    size_t i = static_cast<size_t>(x);
    float k = x - static_cast<float>(i);
    return keys[i] + (keys[i + 1] - keys[i]) * k;
}

// Advanced by each shake, so two shakes with equal arguments still get different offsets.
uint64_t shakeSeed = 1;

Tween Shake(Component& c, std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
            float duration, Vector3 strength, int vibrato, float randomness) {
    auto tw = detail::NewValueTween<Vector3>(std::move(getter), std::move(setter), Vector3{}, duration);
    tw->ease = Ease::Linear;
    // The keys are drawn once, at creation, and held by shared pointer, so copies of the shape
    // function read the same table.
    auto keys = std::make_shared<std::vector<Vector3>>(ShakeKeys(strength, vibrato, randomness, shakeSeed++));
    tw->shape = [keys](float f) { return SampleKeys(*keys, f); };
    Tween t(tw);
    t.SetTarget(c);
    return t;
}
} // namespace

Tween DOPunchPosition(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    return Punch<Vector3>(
        t, [p] { return p->localPosition(); }, [p](const Vector3& v) { p->SetLocalPosition(v); }, punch,
        duration, vibrato, elasticity);
}

Tween DOPunchScale(Transform& t, Vector3 punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    return Punch<Vector3>(
        t, [p] { return p->localScale(); }, [p](const Vector3& v) { p->SetLocalScale(v); }, punch, duration,
        vibrato, elasticity);
}

Tween DOPunchRotation(Transform& t, float punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    return Punch<float>(
        t, [p] { return p->localRotation(); }, [p](const float& v) { p->SetLocalRotation(v); }, punch,
        duration, vibrato, elasticity);
}

Tween DOShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness) {
    Transform* p = &t;
    return Shake(
        t, [p] { return p->localPosition(); }, [p](const Vector3& v) { p->SetLocalPosition(v); }, duration,
        strength, vibrato, randomness);
}

Tween DOShakeScale(Transform& t, float duration, Vector3 strength, int vibrato, float randomness) {
    Transform* p = &t;
    return Shake(
        t, [p] { return p->localScale(); }, [p](const Vector3& v) { p->SetLocalScale(v); }, duration,
        strength, vibrato, randomness);
}

Tween DOColor(SpriteRenderer& renderer, Color end, float duration) {
    SpriteRenderer* r = &renderer;
    return TweenTo<Color>(
        renderer, [r] { return r->color; }, [r](const Color& c) { r->color = c; }, end, duration);
}

// Writes alpha alone and leaves the other channels to other code. DOColor writes all four, so
// running both on one renderer makes them compete for alpha.
Tween DOFade(SpriteRenderer& renderer, float endAlpha, float duration) {
    SpriteRenderer* r = &renderer;
    return TweenTo<float>(
        renderer, [r] { return r->color.a; }, [r](const float& a) { r->color.a = a; }, endAlpha, duration);
}

int DOKill(Object& target, bool complete) {
    return TweenManager::Get().KillTarget(target, complete);
}
int DOComplete(Object& target) {
    return TweenManager::Get().KillTarget(target, true);
}

} // namespace engine

#pragma once
// Tweens: a value moved from where it is to an end value over a duration, eased, delayed, looped,
// or a Sequence of tweens and callbacks on one timeline. Run by the world's TweenManager in the
// tween slot of the frame (after LateUpdate), in creation order, in game time (standing still at
// time scale 0) unless set to TweenUpdate::Unscaled.
//
// Lifetime rules:
// - A tween is created playing and killed automatically once complete; a handle to a killed tween
//   stays valid and reads as inactive.
// - A tween completes in the update that applies its end value; a zero-duration tween completes on
//   its first update. Its awaitable completes on completion and on Kill.
// - A tween whose target (SetTarget, or the object a shortcut like DOMove acts on) or whose creating
//   behaviour is destroyed is dropped before it touches anything: no setter, no callback runs; its
//   awaitable completes. Tweens keep running on inactive objects. A sequence skips such an item and
//   plays the rest.
// - Callbacks run as the behaviour that created the tween (exceptions are logged, tasks bind to it).
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Behaviour;

enum class LoopType {
    Restart,     // each loop starts again from the start value
    Yoyo,        // every other loop runs backwards
    Incremental, // each loop continues from where the previous ended (value tweens only)
};

enum class TweenUpdate {
    Scaled,   // game time: stands still while the time scale is 0
    Unscaled, // real time
};

namespace detail {

class SequenceCore;

// Shared state of one tween; handles (Tween) and the manager hold it.
class TweenCore {
public:
    TweenCore();
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // ---- settings (fixed once the tween has started)
    float delay = 0;
    float duration = 0;
    int loops = 1; // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshoot = EASE_DEFAULT_OVERSHOOT;
    float period = 0;
    std::function<float(float)> customEase;
    TweenUpdate updateMode = TweenUpdate::Scaled;
    std::shared_ptr<ObjectSlot> target; // empty: no target
    uint64_t targetId = 0;
    std::shared_ptr<ObjectSlot> owner; // the behaviour that created it, if any
    std::string id;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    bool from = false;     // value tweens: from the end value to the current one
    bool relative = false; // value tweens: the end value is an offset

    // ---- state
    double elapsed = 0; // playhead including the delay
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool paused = false;
    bool nested = false; // driven by a sequence, not by the manager
    uint64_t serial = 0; // creation order

    double LoopsDuration() const; // duration * loops; +inf when looping forever
    double FullDuration() const { return delay + LoopsDuration(); }
    bool Infinite() const { return loops < 0; }
    int CompletedLoops() const { return stepsFired; }
    float Eased(float t) const;

    // One frame of the top-level tween: advances by dt and completes/kills as due.
    void Update(float dt);
    // Puts the tween at `playhead` (0 .. FullDuration), firing the callbacks it passes going forward.
    void Render(double playhead);
    // Back to before the first loop without undoing OnStart (a restarting sequence does this).
    virtual void Rewind();
    void Complete();
    void Kill(bool complete);
    // Drops the tween without running anything of it (its target or owner died).
    void Drop();
    bool Alive() const;
    CompletionSource<void>& Done();

protected:
    // Start values are read when the tween starts (after its delay), not when it is made.
    virtual void Capture() {}
    // `loopTime` in [0, duration] within loop `loopIndex`.
    virtual void ApplyAt(double loopTime, int loopIndex) = 0;
    virtual bool TargetsAlive() const;
    void Fire(const std::function<void()>& fn);
    void Finish();
    void Resolve();
    // Killed or dropped: a sequence drops what it holds.
    virtual void OnEnded() {}

private:
    friend class SequenceCore;
    double lastRendered = -1;
    int stepsFired = 0;
    bool completeFired = false;
    std::shared_ptr<CompletionSource<void>> done;
};

template <class T> struct TweenMath {
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, float s) { return a * s; }
};
template <> struct TweenMath<Color> {
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Scale(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
};

// A tween of one value reached through a getter and a setter.
template <class T> class ValueTween : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(const T&)> setter;
    T endValue{};
    // Punch and shake: the offset from the start value at eased progress f (instead of interpolating).
    std::function<T(float f)> shape;

    T startValue{};
    T changeValue{};

protected:
    void Capture() override {
        T current = getter ? getter() : T{};
        T end = relative ? TweenMath<T>::Add(current, endValue) : endValue;
        if (from) {
            startValue = end;
            changeValue = TweenMath<T>::Sub(current, end);
        } else {
            startValue = current;
            changeValue = TweenMath<T>::Sub(end, current);
        }
    }
    void ApplyAt(double loopTime, int loopIndex) override {
        float f = duration > 0 ? static_cast<float>(loopTime / duration) : 1.0f;
        if (loopType == LoopType::Yoyo && (loopIndex & 1)) f = 1 - f;
        float e = Eased(f);
        T value;
        if (shape) {
            value = TweenMath<T>::Add(startValue, shape(e));
        } else {
            value = TweenMath<T>::Add(startValue, TweenMath<T>::Scale(changeValue, e));
            if (loopType == LoopType::Incremental)
                value =
                    TweenMath<T>::Add(value, TweenMath<T>::Scale(changeValue, static_cast<float>(loopIndex)));
        }
        if (setter) setter(value);
    }
};

// Sequence timeline: tweens and callbacks at start times.
class SequenceCore : public TweenCore {
public:
    struct Item {
        std::shared_ptr<TweenCore> tween; // or
        std::function<void()> callback;
        double start = 0;
        int order = 0;
    };
    std::vector<Item> items;
    double appendEnd = 0; // where Append puts the next item
    double lastStart = 0; // where Join puts the next item
    bool locked = false;  // no more items once it started

    bool CanAdd(const char* what) const;
    void Add(Item item);
    void ShiftAll(double by);
    void Rewind() override;

protected:
    void ApplyAt(double loopTime, int loopIndex) override;
    bool TargetsAlive() const override;
    void OnEnded() override;

private:
    void RenderItems(double pos);
    void UpdateDuration();
    double lastPos = -1;
    int lastLoop = -1;
    int nextOrder = 0;
};

} // namespace detail

// A handle to a tween; copies share it. Setters return the handle for chaining and are ignored
// (with a warning) once the tween has started or on a tween inside a sequence.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core(std::move(core)) {}

    bool IsValid() const { return core != nullptr; }
    // Created and not yet killed (a completed tween is killed).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    bool IsStarted() const;
    // Without the delay; one loop or all of them (infinite when looping forever).
    float Duration(bool includeLoops = true) const;
    float Elapsed() const;
    int CompletedLoops() const;

    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
    Tween& SetEase(std::function<float(float)> curve);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(TweenUpdate mode);
    // Ties the tween's life to `target` and makes it reachable by DOKill(target).
    Tween& SetTarget(Object& target);
    Tween& SetId(std::string id);
    // Value tweens: the end value is an offset from the start value.
    Tween& SetRelative();
    // Value tweens: run from the given end value to the current one.
    Tween& From();

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnKill(std::function<void()> fn);

    void Pause();
    void Play();
    void TogglePause();
    // Jumps to the end (the end of the current loop when looping forever), fires what it passes and
    // completes.
    void Complete();
    // Stops it where it is (or completes it first). OnKill runs; the awaitable completes.
    void Kill(bool complete = false);

    // Completes when the tween completes or is killed (at once for an empty or dead handle).
    Task<void> WaitForCompletion() const;
    detail::TaskAwaiter<void> operator co_await() const;

    const std::shared_ptr<detail::TweenCore>& Core() const { return core; }
    bool operator==(const Tween& o) const { return core == o.core; }

protected:
    bool Editable(const char* what) const;
    std::shared_ptr<detail::TweenCore> core;
};

class Sequence : public Tween {
public:
    // A new empty sequence, registered with the current world's tween manager.
    static Sequence Create();
    Sequence() = default;

    // The tween leaves the manager and plays on this timeline from now on.
    Sequence& Append(const Tween& tween);
    // At the start of the item appended or inserted last.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(float atPosition, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atPosition, std::function<void()> fn);
    Sequence& PrependCallback(std::function<void()> fn);

private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    detail::SequenceCore* Seq() const;
};

} // namespace engine

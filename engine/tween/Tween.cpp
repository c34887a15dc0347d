/*
 * Plays tweens and sequences by turning an absolute playhead into a loop index and a time within
 * that loop. Update advances the playhead, Render fires the callbacks around ApplyAt, and a
 * sequence's ApplyAt renders its children at positions on its own timeline. Handles share one
 * core, whose timing setters are refused once it has started. An ending marks the core killed
 * first, then releases children and resolves waiters. Callbacks may end the tween they belong to,
 * so `killed` is tested again after they run.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace detail {

// A tween made while a behaviour's code runs belongs to that behaviour and is dropped when it
// goes; made elsewhere, it has no owner.
TweenCore::TweenCore() {
    if (Behaviour* b = World::CurrentCaller()) owner = b->Slot();
}

TweenCore::~TweenCore() = default;

// Excludes the delay. A loop count of 0 counts as one: duration 0.5 with 3 loops gives 1.5.
double TweenCore::LoopsDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration) * std::max(loops, 1);
}

// A custom curve takes precedence and, unlike EaseValue, has no pinned ends: it must itself return
// 1 at t = 1 to land on the end value.
float TweenCore::Eased(float t) const {
    if (customEase) return customEase(t);
    return EaseValue(ease, t, overshoot, period);
}

// A tween that never had a target counts as alive; only a slot whose object is gone does not.
bool TweenCore::TargetsAlive() const {
    return !target || target->target != nullptr;
}

bool TweenCore::Alive() const {
    return TargetsAlive() && (!owner || owner->target != nullptr);
}

// Nothing runs once the owner is gone. Otherwise the callback runs on the owner's behalf through
// World::RunAs.
void TweenCore::Fire(const std::function<void()>& fn) {
    if (!fn) return;
    if (owner && !owner->target) return;
    auto copy = fn; // the callback may replace itself
    World::RunAs(owner ? dynamic_cast<Behaviour*>(owner->target) : nullptr, copy);
}

// Takes time since the beginning, delay included, and may be called with a smaller value than
// before. With delay 0.5, duration 1 and 3 loops, playhead 2.75 gives local 2.25, loop index 2, t
// 0.25 and two finished loops.
void TweenCore::Render(double playhead) {
    if (killed) return;
    if (playhead < delay) {
        if (!started) {
            lastRendered = playhead;
            return;
        }
        playhead = delay; // back into the delay: hold the start value
    }
    // Runs once, after the delay, so start values are captured as they are at that moment. The
    // flag is set before onStart, so a setter called from that callback is already refused.
    if (!started) {
        started = true;
        Capture();
        Fire(onStart);
        if (killed) return;
    }
    const double total = LoopsDuration();
    double local = std::max(0.0, playhead - delay);
    const bool atEnd = !Infinite() && local >= total;
    const int loopCount = std::max(loops, 1);
    int loopIndex = 0;
    double t = 0;
    // At the exact end, dividing would give the start of a loop that does not exist. With 2 loops
    // of 1 second, local 2 must be loop 1 at t = 1, not loop 2 at t = 0. This branch also takes
    // zero-length tweens, for which there is no division.
    if (atEnd) {
        loopIndex = loopCount - 1;
        t = duration;
        local = total;
    } else if (duration > 0) {
        loopIndex = static_cast<int>(std::floor(local / duration));
        t = local - loopIndex * static_cast<double>(duration);
    }
    lastRendered = playhead;
    ApplyAt(t, loopIndex);
    if (killed) return;
    Fire(onUpdate);
    const int doneLoops =
        atEnd ? loopCount : (duration > 0 ? static_cast<int>(std::floor(local / duration)) : 0);
    if (doneLoops < stepsFired) stepsFired = doneLoops; // went backwards (a yoyo sequence)
    // One long step can pass several loops, and the callback fires for each: going from 0.5 to 2.5
    // with duration 1 fires it twice.
    while (stepsFired < doneLoops && !killed) {
        ++stepsFired;
        Fire(onStepComplete);
    }
    // Leaving the end rearms onComplete, so a child played backward and forward again by its
    // sequence reports completion again.
    if (!atEnd) {
        completeFired = false;
    } else if (!completeFired && !killed) {
        completeFired = true;
        Fire(onComplete);
    }
}

// -1 matches no real playhead, so the next render is not skipped as unchanged. `started` stays
// set: a replay neither captures again nor fires onStart.
void TweenCore::Rewind() {
    lastRendered = -1;
    stepsFired = 0;
    completeFired = false;
}

void TweenCore::Update(float dt) {
    if (killed) return;
    // Tested before `paused`, so a paused tween whose target or owner has died is still released.
    if (!Alive()) {
        Drop();
        return;
    }
    if (paused) return;
    const double full = FullDuration();
    // A negative dt counts as 0, and the playhead never passes the end.
    elapsed = std::min(elapsed + static_cast<double>(std::max(dt, 0.0f)), full);
    // Frame times rarely add up exactly; a microsecond short of the end is the end.
    if (full - elapsed < 1e-6) elapsed = full;
    Render(elapsed);
    if (killed) return;
    if (!Infinite() && elapsed >= full) Finish();
}

// Works on a paused tween too. Rendering the end first lets the remaining update, step and
// complete callbacks fire before onKill.
void TweenCore::Complete() {
    if (killed) return;
    if (!Alive()) {
        Drop();
        return;
    }
    if (Infinite()) {
        // Forever has no end: finish the loop it is in.
        double local = std::max(0.0, elapsed - delay);
        // Example: duration 2, no delay, elapsed 5 gives floor(2.5) + 1 = 3 loops, so it ends at
        // 6. The count must be replaced before FullDuration is read below.
        loops = duration > 0 ? static_cast<int>(std::floor(local / duration)) + 1 : 1;
    }
    elapsed = FullDuration();
    Render(elapsed);
    if (!killed) Finish();
}

// `killed` is set before onKill runs, so a Kill or Complete from that callback returns at once.
// Resolve comes last because waiters may resume inside it and should find the tween fully ended.
void TweenCore::Finish() {
    completed = true;
    killed = true;
    Fire(onKill);
    OnEnded();
    Resolve();
}

// Without `complete`, values stay where they are and onComplete does not fire. Waiters are still
// resolved normally, not as cancelled.
void TweenCore::Kill(bool complete) {
    if (killed) return;
    if (complete) {
        Complete();
        return;
    }
    killed = true;
    if (Alive()) Fire(onKill);
    OnEnded();
    Resolve();
}

// The silent ending, with no callbacks: used when the target or owner is gone, and for children
// when their sequence ends.
void TweenCore::Drop() {
    if (killed) return;
    killed = true;
    OnEnded();
    Resolve();
}

void TweenCore::Resolve() {
    if (done) done->TrySetResult();
}

// The completion source is created on first request. Asking after the tween has ended resolves it
// right away; if it was resolved before, the second attempt is simply refused.
CompletionSource<void>& TweenCore::Done() {
    if (!done) done = std::make_shared<CompletionSource<void>>();
    if (killed) done->TrySetResult();
    return *done;
}

// ---- sequences --------------------------------------------------------------------------------------

bool SequenceCore::CanAdd(const char* what) const {
    if (killed) {
        Log::Warning(std::string("Sequence.") + what + ": the sequence was killed");
        return false;
    }
    // Adding after playback began would move the duration and item positions that loops and
    // callbacks are already measured against.
    if (locked || started) {
        Log::Warning(std::string("Sequence.") + what + ": the sequence has started; nothing added");
        return false;
    }
    return true;
}

// Keeps items sorted by start time, and by insertion order for equal starts, which is the order
// RenderItems relies on.
void SequenceCore::Add(Item item) {
    item.order = nextOrder++;
    auto pos = std::upper_bound(items.begin(), items.end(), item, [](const Item& a, const Item& b) {
        return a.start != b.start ? a.start < b.start : a.order < b.order;
    });
    items.insert(pos, std::move(item));
    UpdateDuration();
}

void SequenceCore::ShiftAll(double by) {
    for (auto& it : items)
        it.start += by;
    // The append and join positions move with the items, so later additions keep their place
    // relative to them.
    appendEnd += by;
    lastStart += by;
    UpdateDuration();
}

// appendEnd never shrinks here, which preserves trailing intervals: a 1-second tween followed by a
// 0.5-second interval keeps 1.5, though the last item ends at 1.
void SequenceCore::UpdateDuration() {
    double end = appendEnd;
    for (auto& it : items)
        end = std::max(end, it.start + (it.tween ? it.tween->FullDuration() : 0.0));
    appendEnd = end; // Append goes after everything, inserted items included
    duration = static_cast<float>(end);
}

void SequenceCore::Rewind() {
    TweenCore::Rewind();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween) it->tween->Rewind();
    // Clearing both makes the next ApplyAt begin afresh instead of first finishing the loop it was
    // last in.
    lastPos = -1;
    lastLoop = -1;
}

bool SequenceCore::TargetsAlive() const {
    return TweenCore::TargetsAlive(); // an item whose target died is skipped, not the whole timeline
}

// Children go through Drop, so their own onKill does not fire, but anyone awaiting them is
// released.
void SequenceCore::OnEnded() {
    for (auto& it : items)
        if (it.tween) it.tween->Drop();
}

// Odd loops of a Yoyo run backward: with duration 2, loop 1 at time 0.5 shows position 1.5.
void SequenceCore::ApplyAt(double loopTime, int loopIndex) {
    locked = true;
    const bool backward = loopType == LoopType::Yoyo && (loopIndex & 1);
    const double pos = backward ? duration - loopTime : loopTime;
    if (lastLoop >= 0 && loopIndex != lastLoop) {
        // Finish the loop we were in before entering the next.
        const bool wasBackward = loopType == LoopType::Yoyo && (lastLoop & 1);
        RenderItems(wasBackward ? 0 : duration);
        if (killed) return;
        if (loopType != LoopType::Yoyo) {
            // Puts children back to their start values in reverse order, so where several drive
            // the same property, the earliest one's start value is written last and wins.
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                if (it->tween && it->tween->started) {
                    it->tween->Render(0);
                    it->tween->Rewind();
                }
            // Below every valid position, so callbacks at 0 fire again in the new loop.
            lastPos = -1;
        }
    }
    lastLoop = loopIndex;
    RenderItems(pos);
}

// Items are visited in timeline order, or in reverse when moving back, so the item nearest the
// destination writes last. Children are rendered directly rather than through Update, so they do
// not finish by themselves and can be replayed in later loops.
void SequenceCore::RenderItems(double pos) {
    const bool forward = pos >= lastPos;
    auto visit = [&](Item& it) {
        if (it.tween) {
            TweenCore& c = *it.tween;
            if (!c.Alive()) return;
            // A child not yet reached is left alone, so it does not capture its start values too
            // early.
            if (pos < it.start && !c.started) return;
            // Clamping makes a step that jumps past a child still land it on its end value.
            double local = std::clamp(pos - it.start, 0.0, c.FullDuration());
            // Without this, a child that is already finished would fire onUpdate on every frame.
            if (local == c.lastRendered) return;
            c.Render(local);
        } else {
            // One edge of the range is open, so a callback is not repeated on the next step:
            // moving from 1 to 2 fires the one at 2 but not the one at 1, which fired on arrival.
            bool passed =
                forward ? (lastPos < it.start && it.start <= pos) : (pos < it.start && it.start <= lastPos);
            if (passed) Fire(it.callback);
        }
    };
    if (forward) {
        for (size_t i = 0; i < items.size() && !killed; ++i)
            visit(items[i]);
    } else {
        for (size_t i = items.size(); i-- > 0 && !killed;)
            visit(items[i]);
    }
    lastPos = pos;
}

} // namespace detail

// ---- handles -------------------------------------------------------------------------------------------

bool Tween::IsActive() const {
    return core && !core->killed;
}
bool Tween::IsPlaying() const {
    return IsActive() && !core->paused;
}
bool Tween::IsComplete() const {
    return core && core->completed;
}
bool Tween::IsStarted() const {
    return core && core->started;
}

// Infinite for an endless tween when loops are included; the delay is not counted in either case.
float Tween::Duration(bool includeLoops) const {
    if (!core) return 0;
    return includeLoops ? static_cast<float>(core->LoopsDuration()) : core->duration;
}

float Tween::Elapsed() const {
    return core ? static_cast<float>(core->elapsed) : 0;
}
int Tween::CompletedLoops() const {
    return core ? core->CompletedLoops() : 0;
}

// An empty handle is ignored silently; a tween that has started or ended logs a warning.
bool Tween::Editable(const char* what) const {
    if (!core) return false;
    if (core->started || core->killed) {
        Log::Warning(std::string("Tween.") + what + ": the tween has started or ended; ignored");
        return false;
    }
    return true;
}

Tween& Tween::SetEase(Ease ease) {
    if (Editable("SetEase")) {
        core->ease = ease;
        // Must be cleared, since Eased prefers a custom curve over the named one.
        core->customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (Editable("SetEase")) {
        core->ease = ease;
        core->overshoot = overshootOrAmplitude;
        core->period = period;
        core->customEase = nullptr;
    }
    return *this;
}

// An empty function brings the named ease back into use.
Tween& Tween::SetEase(std::function<float(float)> curve) {
    if (Editable("SetEase")) core->customEase = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (Editable("SetDelay")) core->delay = std::max(0.0f, seconds);
    return *this;
}

// The zero-length test uses the current duration, so a sequence should get its items before it is
// set to loop forever. A count of 0 is stored as 1.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (!Editable("SetLoops")) return *this;
    if (loops < 0 && core->duration <= 0) {
        Log::Warning("Tween.SetLoops: an endless loop of a zero-length tween; playing it once");
        loops = 1;
    }
    if (loops < 0 && core->nested) {
        Log::Warning("Tween.SetLoops: a tween inside a sequence cannot loop forever; playing it once");
        loops = 1;
    }
    if (type == LoopType::Incremental && dynamic_cast<detail::SequenceCore*>(core.get())) {
        Log::Warning("Tween.SetLoops: a sequence loops Incremental as Restart");
        type = LoopType::Restart;
    }
    core->loops = loops == 0 ? 1 : loops;
    core->loopType = type;
    return *this;
}

Tween& Tween::SetUpdate(TweenUpdate mode) {
    if (Editable("SetUpdate")) core->updateMode = mode;
    return *this;
}

Tween& Tween::SetTarget(Object& target) {
    if (Editable("SetTarget")) {
        // Holding the slot rather than the object is what lets Alive notice that the target was
        // destroyed.
        core->target = target.Slot();
        core->targetId = target.GetInstanceID();
    }
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (core) core->id = std::move(id);
    return *this;
}

Tween& Tween::SetRelative() {
    if (Editable("SetRelative")) core->relative = true;
    return *this;
}

Tween& Tween::From() {
    if (Editable("From")) core->from = true;
    return *this;
}

// Callbacks, unlike timing settings, can be replaced while the tween runs.
Tween& Tween::OnStart(std::function<void()> fn) {
    if (core) core->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (core) core->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (core) core->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (core) core->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (core) core->onKill = std::move(fn);
    return *this;
}

namespace {
// A sequence renders its children without looking at their paused flag or elapsed time, so
// controlling one directly would conflict with the timeline.
bool Controllable(const std::shared_ptr<detail::TweenCore>& core, const char* what) {
    if (!core) return false;
    if (core->nested) {
        Log::Warning(std::string("Tween.") + what +
                     ": a tween inside a sequence follows the sequence; ignored");
        return false;
    }
    return true;
}
} // namespace

void Tween::Pause() {
    if (Controllable(core, "Pause")) core->paused = true;
}
void Tween::Play() {
    if (Controllable(core, "Play")) core->paused = false;
}
void Tween::TogglePause() {
    if (Controllable(core, "TogglePause")) core->paused = !core->paused;
}
void Tween::Complete() {
    if (Controllable(core, "Complete")) core->Complete();
}
void Tween::Kill(bool complete) {
    if (Controllable(core, "Kill")) core->Kill(complete);
}

// Completes on any ending, killed or dropped included; IsComplete tells whether the end was really
// reached. An empty handle gives a finished task.
Task<void> Tween::WaitForCompletion() const {
    if (!core) return Task<void>::CompletedTask();
    return core->Done().GetTask();
}

detail::TaskAwaiter<void> Tween::operator co_await() const {
    // The awaiter shares ownership of the task state, so it outlives the temporary Task.
    return WaitForCompletion().operator co_await();
}

// ---- sequence handle ---------------------------------------------------------------------------------

Sequence Sequence::Create() {
    auto core = std::make_shared<detail::SequenceCore>();
    core->ease = Ease::Linear; // a sequence's own time runs straight; its tweens ease
    TweenManager::Get().Add(core);
    return Sequence(core);
}

// Null for an empty handle, which each adding method tests before use.
detail::SequenceCore* Sequence::Seq() const {
    return static_cast<detail::SequenceCore*>(core.get());
}

namespace {
// A tween can belong to one sequence only; with two, both would drive the same playhead state.
bool Adoptable(const Tween& tween, const detail::SequenceCore* seq, const char* what) {
    auto& c = tween.Core();
    if (!c) {
        Log::Warning(std::string("Sequence.") + what + ": an empty tween handle");
        return false;
    }
    if (c.get() == seq) {
        Log::Warning(std::string("Sequence.") + what + ": a sequence cannot hold itself");
        return false;
    }
    if (c->nested || c->started || c->killed) {
        Log::Warning(std::string("Sequence.") + what +
                     ": the tween is already in a sequence, has started or was killed; not added");
        return false;
    }
    return true;
}

// Has to happen before Add, which measures the child's length: nothing could be placed after an
// endless one.
void Nest(detail::TweenCore& c) {
    c.nested = true;
    if (c.loops < 0) {
        Log::Warning("Sequence: a tween inside a sequence cannot loop forever; playing it once");
        c.loops = 1;
    }
}
} // namespace

Sequence& Sequence::Append(const Tween& tween) {
    auto* s = Seq();
    if (!s || !s->CanAdd("Append") || !Adoptable(tween, s, "Append")) return *this;
    Nest(*tween.Core());
    // Recorded before Add, which moves appendEnd past the new tween.
    s->lastStart = s->appendEnd;
    s->Add({tween.Core(), nullptr, s->appendEnd});
    return *this;
}

// lastStart is not changed, so several joins line up. After appending A (1 s) and B (2 s), joining
// C (3 s) starts it at 1, and the next append starts at 4.
Sequence& Sequence::Join(const Tween& tween) {
    auto* s = Seq();
    if (!s || !s->CanAdd("Join") || !Adoptable(tween, s, "Join")) return *this;
    Nest(*tween.Core());
    s->Add({tween.Core(), nullptr, s->lastStart});
    return *this;
}

Sequence& Sequence::Insert(float atPosition, const Tween& tween) {
    auto* s = Seq();
    if (!s || !s->CanAdd("Insert") || !Adoptable(tween, s, "Insert")) return *this;
    Nest(*tween.Core());
    double at = std::max(0.0f, atPosition);
    // A following Join lines up with this tween. Inserting beyond the end lengthens the sequence.
    s->lastStart = at;
    s->Add({tween.Core(), nullptr, at});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto* s = Seq();
    if (!s || !s->CanAdd("AppendInterval")) return *this;
    s->appendEnd += std::max(0.0f, seconds);
    // Moves nothing; it is called to recompute the duration. A later Join still lines up with the
    // last tween, not with the interval.
    s->ShiftAll(0);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto* s = Seq();
    if (!s || !s->CanAdd("PrependInterval")) return *this;
    s->ShiftAll(std::max(0.0f, seconds));
    return *this;
}

// Takes no time and leaves lastStart alone, so a Join after it still refers to the previous tween.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    auto* s = Seq();
    if (!s || !s->CanAdd("AppendCallback")) return *this;
    s->Add({nullptr, std::move(fn), s->appendEnd});
    return *this;
}

Sequence& Sequence::InsertCallback(float atPosition, std::function<void()> fn) {
    auto* s = Seq();
    if (!s || !s->CanAdd("InsertCallback")) return *this;
    s->Add({nullptr, std::move(fn), std::max(0.0f, atPosition)});
    return *this;
}

// Shifts nothing. It runs after items already placed at 0, because equal starts keep insertion
// order.
Sequence& Sequence::PrependCallback(std::function<void()> fn) {
    return InsertCallback(0, std::move(fn));
}

} // namespace engine

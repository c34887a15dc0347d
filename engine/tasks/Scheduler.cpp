/*
 * Holds suspended coroutines for a World and resumes them once their wait is over. The detail
 * functions file a wait node in one of four queues, and OnContinuations works through them in the
 * order ready, frames, timers, predicates, draining the ready queue again after each. Each of
 * these resumptions goes through detail::Resume, which checks that the node is unused, the frame
 * alive and its owner still present. Kill destroys frames early, when their owner goes away or the
 * scheduler itself does.
 */
#include "engine/tasks/Scheduler.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// ---- cancellation ---------------------------------------------------------------------------------

void CancellationRegistration::Unregister() {
    if (auto s = state.lock()) {
        auto& cbs = s->callbacks;
        cbs.erase(std::remove_if(cbs.begin(), cbs.end(), [&](auto& p) { return p.first == id; }), cbs.end());
    }
    state.reset();
}

CancellationRegistration CancellationToken::Register(std::function<void()> fn) const {
    if (!state) return {};
    // Already cancelled: fn runs inside this call, before the caller has a registration, so
    // whatever fn uses must be ready beforehand.
    if (state->canceled) {
        fn();
        return {};
    }
    uint64_t id = state->nextId++;
    state->callbacks.emplace_back(id, std::move(fn));
    return CancellationRegistration(state, id);
}

void CancellationSource::Cancel() {
    if (state->canceled) return;
    // Set before the callbacks run, so a nested Cancel returns at once and a callback registered
    // meanwhile runs immediately.
    state->canceled = true;
    // The list is moved out because a callback may call Unregister, which erases from
    // state->callbacks and would upset a loop over it.
    auto cbs = std::move(state->callbacks);
    state->callbacks.clear();
    for (auto& [id, fn] : cbs)
        fn();
}

// ---- scheduler ------------------------------------------------------------------------------------

namespace detail {

static Scheduler* SchedulerOf() {
    World* w = World::Current();
    return w ? &w->GetOrAddModule<Scheduler>() : nullptr;
}

void ReportUnobserved(const std::exception_ptr& e) {
    std::string what = "unknown exception";
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    Log::Exception("Unobserved task failure: " + what);
}

std::shared_ptr<FrameRecord> NewFrame(std::coroutine_handle<> h, const Object* self) {
    auto r = std::make_shared<FrameRecord>();
    r->handle = h;
    // The owner is self when that is a Behaviour, otherwise the Behaviour now being called. With
    // neither, the frame stays unbound and no owner's end will kill it.
    const Behaviour* b = dynamic_cast<const Behaviour*>(self);
    if (!b) b = World::CurrentCaller();
    if (b) {
        r->bound = true;
        r->owner = b->Slot();
    }
    if (auto* s = SchedulerOf()) s->Track(r);
    return r;
}

void Resume(const WaitNodePtr& node) {
    if (!node || node->resumed) return;
    // Marked before the coroutine runs, so a node reached a second time, from another queue for
    // instance, does nothing.
    node->resumed = true;
    node->registration.Unregister();
    FrameRecord& f = *node->frame;
    if (!f.alive) return;
    // The slot outlives its object, and an empty target means the owner is gone. The frame is then
    // destroyed instead of resumed.
    if (f.bound && !f.owner->target) {
        if (auto* s = SchedulerOf()) s->Kill(f);
        return;
    }
    Behaviour* owner = f.bound ? dynamic_cast<Behaviour*>(f.owner->target) : nullptr;
    auto keep = node->frame; // the frame may finish and drop its record while it runs
    // While running is set, Kill only leaves a request. The outermost Resume carries it out once
    // the coroutine has suspended; a nested one must not, as the frame is still active below it.
    const bool nested = keep->running;
    keep->running = true;
    World::RunAs(owner, [&] { keep->handle.resume(); });
    keep->running = nested;
    if (!nested && keep->killRequested && keep->alive)
        if (auto* s = SchedulerOf()) s->Kill(*keep);
}

void Post(const WaitNodePtr& node) {
    auto* s = SchedulerOf();
    if (s && !s->ShuttingDown()) s->Post(node);
}

void WaitFrames(const WaitNodePtr& node, int frames) {
    World& w = World::Get();
    w.GetOrAddModule<Scheduler>().AddFrames(node, w.time().frameCount + static_cast<uint64_t>(frames));
}

void WaitYield(const WaitNodePtr& node) {
    World& w = World::Get();
    auto& s = w.GetOrAddModule<Scheduler>();
    uint64_t now = w.time().frameCount;
    // In frame 10, before that frame's pass has begun, the node is due in frame 10; once the pass
    // has begun it is due in frame 11.
    s.AddFrames(node, s.ProcessedFrame() >= now ? now + 1 : now);
}

void WaitSeconds(const WaitNodePtr& node, double seconds, bool unscaled) {
    World& w = World::Get();
    double base = unscaled ? w.time().unscaledTime : w.time().time;
    // A negative wait counts as zero. Even then the timer does not fire in the frame it was added,
    // as OnContinuations requires a later one.
    w.GetOrAddModule<Scheduler>().AddTimer(node, base + std::max(0.0, seconds), unscaled);
}

void WaitPredicate(const WaitNodePtr& node, std::function<bool()> predicate) {
    World::Get().GetOrAddModule<Scheduler>().AddPredicate(node, std::move(predicate));
}

} // namespace detail

Scheduler::~Scheduler() {
    shuttingDown = true;
    // Destroying a frame runs the destructors of its locals, which may start or end other
    // routines, so the loop walks a copy. Locking each entry skips frames that have gone in the
    // meantime.
    auto list = live;
    for (auto& w : list)
        if (auto r = w.lock(); r && r->alive) Kill(*r);
}

void Scheduler::Track(const std::shared_ptr<detail::FrameRecord>& r) {
    // Expired entries are swept only at sizes 128, 192 and so on, which spares most calls a full
    // scan.
    if (live.size() > 64 && live.size() % 64 == 0)
        live.erase(std::remove_if(live.begin(), live.end(), [](auto& w) { return w.expired(); }), live.end());
    live.push_back(r);
    if (r->bound) {
        auto& entry = byOwner[r->owner.get()];
        entry.slot = r->owner;
        auto& list = entry.frames;
        // A size with a single bit set is a power of two, so this sweep runs at 16, 32, 64: 16 &
        // 15 is 0, but 24 & 23 is 16.
        if (list.size() >= 16 && (list.size() & (list.size() - 1)) == 0)
            list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }),
                       list.end());
        list.push_back(r);
    }
}

void Scheduler::OnComponentsFreeing(const std::vector<Component*>& dying) {
    // Their routines end now, while their owners' memory is still there for the locals that
    // unwind (a guard that resets a flag on its owner).
    for (Component* c : dying) {
        auto it = byOwner.find(c->Slot().get());
        if (it == byOwner.end()) continue;
        // The list is taken and the entry erased before any frame is killed, since unwinding
        // locals may change byOwner and invalidate the iterator.
        auto list = std::move(it->second.frames);
        byOwner.erase(it);
        for (auto& w : list)
            if (auto r = w.lock(); r && r->alive) Kill(*r);
    }
}

size_t Scheduler::LiveFrames() const {
    size_t n = 0;
    for (auto& w : live)
        if (auto r = w.lock(); r && r->alive) ++n;
    return n;
}

void Scheduler::Kill(detail::FrameRecord& r) {
    if (!r.alive) return;
    if (r.running) {
        r.killRequested = true; // a running frame cannot be destroyed; it ends when it suspends
        return;
    }
    // Cleared first, so a destructor that leads back to Kill for this frame returns at the top
    // instead of destroying it twice.
    r.alive = false;
    r.handle.destroy();
}

void Scheduler::AddTimer(const detail::WaitNodePtr& n, double due, bool unscaled) {
    timers.push_back({n, due, unscaled, World::Get().time().frameCount, seq++});
}

void Scheduler::AddPredicate(const detail::WaitNodePtr& n, std::function<bool()> p) {
    predicates.push_back({n, std::move(p), World::Get().time().frameCount});
}

void Scheduler::OnObjectsDestroyed() {
    auto list = live;
    for (auto& w : list)
        if (auto r = w.lock(); r && r->alive && r->bound && !r->owner->target) Kill(*r);
    // Swept after the kills, so the frames just ended leave the list as well.
    live.erase(std::remove_if(live.begin(), live.end(),
                              [](auto& w) {
                                  auto r = w.lock();
                                  return !r || !r->alive;
                              }),
               live.end());
    std::erase_if(byOwner, [](auto& e) { return !e.second.slot->target; });
}

void Scheduler::DrainReady() {
    while (!ready.empty()) {
        auto n = std::move(ready.front());
        // Removed before it is resumed: the routine may post more nodes, which join the back and
        // still run in this drain.
        ready.pop_front();
        detail::Resume(n);
    }
}

void Scheduler::OnContinuations() {
    World& w = World::Get();
    const uint64_t frame = w.time().frameCount;
    // Recorded before anything resumes, so a routine that yields during this pass is put off to
    // the next frame.
    processedFrame = frame;
    DrainReady();

    // Due nodes are gathered first and resumed only after frames has been replaced, because a
    // resumed routine may add new waits to it. The timers below follow the same pattern.
    std::vector<detail::WaitNodePtr> due;
    std::vector<FrameWait> keepFrames;
    for (auto& f : frames) {
        if (f.node->resumed) continue;
        if (f.frame <= frame)
            due.push_back(f.node);
        else
            keepFrames.push_back(std::move(f));
    }
    frames = std::move(keepFrames);
    for (auto& n : due)
        detail::Resume(n);
    DrainReady();

    const double now = w.time().time, unow = w.time().unscaledTime;
    std::vector<Timer> dueTimers, keepTimers;
    for (auto& t : timers) {
        if (t.node->resumed) continue;
        // The margin absorbs rounding in summed frame times: if ten steps of 0.1 add up to
        // 0.9999999999999999, a timer due at 1.0 still fires.
        bool isDue = t.frame < frame && t.due <= (t.unscaled ? unow : now) + 1e-9;
        (isDue ? dueTimers : keepTimers).push_back(std::move(t));
    }
    timers = std::move(keepTimers);
    // Timers that come due in the same frame resume by due time, not by insertion; seq keeps equal
    // ones in the order they were added.
    std::sort(dueTimers.begin(), dueTimers.end(),
              [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& t : dueTimers)
        detail::Resume(t.node);
    DrainReady();

    auto preds = std::move(predicates);
    predicates.clear();
    for (auto& p : preds) {
        if (p.node->resumed) continue;
        auto& f = *p.node->frame;
        if (!f.alive || (f.bound && !f.owner->target)) continue; // its captures may be gone
        // Added during this frame, so its first test waits for the next one.
        if (p.frame >= frame) {
            predicates.push_back(std::move(p));
            continue;
        }
        bool done = false;
        try {
            done = p.test();
        } catch (...) {
            // A throwing test ends the wait: the exception is left on the node and the routine is
            // resumed.
            p.node->error = std::current_exception();
            done = true;
        }
        if (done)
            detail::Resume(p.node);
        else
            predicates.push_back(std::move(p));
    }
    DrainReady();
}

// Awaits the tasks in list order and goes on after a failure, so all are awaited before an error
// is rethrown. If tasks 1 and 2 both throw, the caller gets task 1's exception, even if task 2
// failed earlier. An empty list completes without waiting.
Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

} // namespace engine

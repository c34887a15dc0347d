/*
 * Calls component methods by name, at once through SendMessage and CallMethod or later through the
 * list of delayed calls. Delayed calls and delayed destroys both compare their due time with
 * timeState.time, and RunDelayedCalls handles the two in one pass, calls first. Cancelling only
 * marks an entry; marked entries are erased once the calls of a pass have run. Each call by name
 * ends in CallMethod, so an exception from the called method is logged and does not reach the
 * sender.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- messages and delayed calls ------------------------------------------------------------------

bool World::CallMethod(Component& target, const std::string& method, const MessageArg& arg) {
    // The result says whether a method with this name and argument kind was found, not whether it
    // succeeded: one that throws still returns true. A target that is not a Behaviour runs with a
    // null caller.
    const TypeInfo* type = Reflection::Of(target);
    if (!type) return false;
    const MethodInfo* m = type->FindMethod(method, arg.kind);
    if (!m) return false;
    RunAs(dynamic_cast<Behaviour*>(&target), [&] { m->call(target, arg); });
    return true;
}

bool World::SendMessage(GameObject& target, const std::string& method, const MessageArg& arg,
                        SendMessageOptions options) {
    if (!target.activeInTree) return false;
    // A called method may add or remove components, so the receivers are fixed up front as Refs;
    // one that is freed meanwhile yields null and is skipped.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target.components)
        receivers.emplace_back(c.get());
    bool any = false;
    // CallMethod stands left of || so that a first success does not short-circuit the remaining
    // receivers.
    for (auto& r : receivers)
        if (Component* c = r.Get()) any = CallMethod(*c, method, arg) || any;
    if (!any && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + method + " has no receiver on " + target.Path());
    return any;
}

void World::RegisterInvoke(Behaviour& b, const std::string& method, float delay, float repeat) {
    // A negative delay counts as 0. The frame stamp holds the call back until a later frame: with
    // delay 0 in frame 10 it can run in frame 11 at the earliest.
    invokes.push_back({Ref<Behaviour>(&b), method, timeState.time + std::max(0.0f, delay), repeat,
                       timeState.frameCount, invokeSeq++});
}

void World::CancelInvokes(Behaviour& b, const std::string* method) {
    // Entries are marked, not erased, because this may be called from a delayed call while
    // RunDelayedCalls is still working through its batch. A null method matches every call of b.
    for (auto& e : invokes)
        if (e.target.Get() == &b && (!method || e.method == *method)) e.cancelled = true;
}

bool World::HasInvoke(const Behaviour& b, const std::string* method) const {
    // A one-shot call is already marked fired while it runs, so it does not report itself as
    // pending; a repeating one does.
    for (auto& e : invokes)
        if (!e.cancelled && !e.fired && e.target.Get() == &b && (!method || e.method == *method)) return true;
    return false;
}

void World::RunDelayedCalls() {
    const double now = timeState.time;
    const uint64_t frame = timeState.frameCount;
    std::vector<size_t> due;
    for (size_t i = 0; i < invokes.size(); ++i) {
        auto& e = invokes[i];
        if (!e.cancelled && !e.fired && e.due <= now + 1e-9 && e.frame < frame) due.push_back(i);
    }
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        return invokes[a].due != invokes[b].due ? invokes[a].due < invokes[b].due
                                                : invokes[a].seq < invokes[b].seq;
    });
    // Entries stay in seq order (appended with a growing seq, erased in place), so a call found by
    // seq sees a CancelInvoke made by an earlier call of this same batch.
    auto entryOf = [this](uint64_t seq) -> InvokeEntry* {
        auto it = std::lower_bound(invokes.begin(), invokes.end(), seq,
                                   [](const InvokeEntry& e, uint64_t s) { return e.seq < s; });
        return it != invokes.end() && it->seq == seq ? &*it : nullptr;
    };
    std::vector<uint64_t> runs;
    runs.reserve(due.size());
    for (size_t i : due)
        runs.push_back(invokes[i].seq);
    for (uint64_t seq : runs) {
        InvokeEntry* e = entryOf(seq);
        if (!e || e->cancelled) continue;
        if (e->repeat > 0) {
            // A long frame does not queue up missed repeats: the next call is the first one due
            // after now, on the original rhythm.
            e->due += e->repeat;
            // With due 1.0, repeat 0.5 and now 2.2, the line above gives 1.5, then ceil(0.7 / 0.5)
            // = 2 repeats are added and the next call is due at 2.5. The line below catches a sum
            // that rounding leaves at or before now.
            if (e->due <= now + 1e-9) e->due += std::ceil((now + 1e-9 - e->due) / e->repeat) * e->repeat;
            if (e->due <= now + 1e-9) e->due += e->repeat;
        } else {
            e->fired = true;
        }
        // The entry is updated before the call and not touched afterwards, since a method that
        // registers another call can reallocate invokes and leave e dangling.
        Ref<Behaviour> target = e->target;
        const std::string method = e->method; // the entry may move while the call runs
        Behaviour* b = target.Get();
        // The entry has been advanced or marked fired by now, so a one-shot call that comes due on
        // an inactive object is used up without running.
        if (!b || !b->owner->activeInTree) continue;
        if (!CallMethod(*b, method))
            Log::Error("Invoke: method '" + method + "' could not be called on " + b->owner->Path());
    }
    // remove_if keeps the order of the remaining entries, which the binary search by seq depends
    // on.
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(),
                                 [](const InvokeEntry& e) { return e.cancelled || e.fired || !e.target; }),
                  invokes.end());

    // The list is moved out and refilled with the entries not yet due. Destroy without a delay
    // only queues the object, so it does not append here during the loop.
    auto timed = std::move(timedDestroys);
    timedDestroys.clear();
    for (auto& t : timed) {
        if (!t.target->target) continue;
        if (t.due <= now + 1e-9)
            Destroy(t.target->target);
        else
            timedDestroys.push_back(std::move(t));
    }
}

// ---- static helpers ------------------------------------------------------------------------------

bool SendMessage(GameObject& target, const std::string& method, const MessageArg& arg,
                 SendMessageOptions options) {
    return World::Get().SendMessage(target, method, arg, options);
}

} // namespace engine

#include "GameScripts/Events/EventAdLoadedAction.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

namespace {
// A data asset without fields: its listeners are the state, and they are made at run time.
const bool registered = engine::RegisterStruct<EventAdLoadedAction>(
    "EventAdLoadedAction", [](engine::StructBuilder<EventAdLoadedAction>&) {});
} // namespace

void EventAdLoadedAction::SubEntry(engine::Object* target, std::string method,
                                   std::function<void(bool)> call) {
    UnSubEntry(target, method);
    callbacks.push_back({engine::Ref<engine::Object>(target), target, std::move(method), std::move(call)});
}

void EventAdLoadedAction::UnSubEntry(const engine::Object* target, const std::string& method) {
    DropDead();
    std::erase_if(callbacks, [&](const Listener& l) { return l.identity == target && l.method == method; });
}

void EventAdLoadedAction::DropDead() {
    // A dead listener's address may be reused by a new object: it must go before any comparison.
    std::erase_if(callbacks, [](const Listener& l) { return !l.target; });
}

void EventAdLoadedAction::Excute(bool available) {
    DropDead();
    const std::vector<Listener> snapshot = callbacks;
    for (const Listener& l : snapshot)
        // Each runs as its own component, so one that throws is logged as its and the rest still hear.
        if (l.target)
            engine::World::RunAs(dynamic_cast<engine::Behaviour*>(l.target.Get()),
                                 [&] { l.call(available); });
}

size_t EventAdLoadedAction::ListenerCount() const {
    return static_cast<size_t>(std::count_if(callbacks.begin(), callbacks.end(),
                                             [](const Listener& l) { return static_cast<bool>(l.target); }));
}

#pragma once
// UIEvent: what a control announces (a click, a new value). Listeners come from code
// (AddListener) and from scene data, where each entry names a component and one of its
// registered methods, with an optional constant argument:
//
//   "onClick": [{"target": {"ref": "Root/Menu", "component": "Menu"}, "method": "OnPlay", "arg": 3}]
//
// "arg" may be an int, a float, a bool, a string or an object reference ({"ref": ...}). Without
// "arg" the method gets the event's own value (a toggle's bool, a slider's float) if it takes one,
// else nothing. A target object without "component" whose components lack the method may take
// "SetActive": the object itself is switched by the bool (a toggle shows and hides a panel). Calls
// from data run first, in order, then code listeners in the order added; a missing target or
// method is logged and skipped.
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::ui {

struct PersistentCall {
    Ref<Component> target;
    std::string method;
    MessageArg arg;               // Kind::None: no constant
    Ref<GameObject> objectTarget; // "SetActive" on an object itself
};

namespace detail {
void InvokePersistent(const PersistentCall& call, const MessageArg& eventValue);
bool ReadPersistentCalls(const Json& j, std::vector<PersistentCall>& out, LoadContext& ctx);
Json WritePersistentCalls(const std::vector<PersistentCall>& calls, const SaveContext& ctx);

template <class T> MessageArg ToArg(const T& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_same_v<D, bool>)
        return MessageArg::Bool(v);
    else if constexpr (std::is_integral_v<D>)
        return MessageArg::Int(static_cast<int>(v));
    else if constexpr (std::is_floating_point_v<D>)
        return MessageArg::Float(static_cast<float>(v));
    else if constexpr (std::is_convertible_v<D, std::string>)
        return MessageArg::String(std::string(v));
    else
        return MessageArg{};
}
} // namespace detail

template <class... Args> class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Token = uint64_t;

    // A listener added while a behaviour's code runs belongs to that behaviour: it runs as it
    // (tasks and tweens it starts bind to it) and never after it was destroyed; then it is dropped.
    // Added from outside behaviour code, it has no owner unless one is given.
    Token AddListener(Listener listener) {
        Behaviour* by = World::CurrentCaller();
        return Add(std::move(listener), by ? by->Slot() : nullptr);
    }
    // Belongs to `owner`, whoever adds it: never runs after `owner` was destroyed (and runs as it
    // when it is a behaviour).
    Token AddListener(Object& owner, Listener listener) { return Add(std::move(listener), owner.Slot()); }
    // A method of an object belongs to that object.
    template <class C, class R>
    requires std::is_base_of_v<Object, C> Token AddListener(C& object, R (C::*method)(Args...)) {
        C* self = &object;
        return Add([self, method](Args... a) { (self->*method)(a...); }, object.Slot());
    }
    // Unknown tokens are ignored; safe from inside a listener.
    void RemoveListener(Token token) {
        std::erase_if(listeners, [token](const Entry& e) { return e.token == token; });
    }
    // Code listeners only; calls from data stay.
    void RemoveAllListeners() { listeners.clear(); }
    // Listeners whose owner is gone do not count (they are dropped).
    int ListenerCount() const {
        return static_cast<int>(std::count_if(listeners.begin(), listeners.end(),
                                              [](const Entry& e) { return !e.owner || e.owner->target; }));
    }

    void AddPersistentCall(Component& target, std::string method, MessageArg arg = {}) {
        persistentCalls.push_back({Ref<Component>(&target), std::move(method), std::move(arg), {}});
    }

    void Invoke(Args... args) {
        MessageArg value;
        if constexpr (sizeof...(Args) == 1) value = (detail::ToArg(args), ...);
        auto calls = persistentCalls; // a call may change the lists
        for (auto& c : calls)
            detail::InvokePersistent(c, value);
        std::erase_if(listeners, [](const Entry& e) { return e.owner && !e.owner->target; });
        auto copy = listeners;
        for (auto& entry : copy) {
            if (!entry.fn) continue;
            Behaviour* as = World::CurrentCaller();
            if (entry.owner) {
                if (!entry.owner->target) continue; // its behaviour is gone, and whatever it captured
                as = dynamic_cast<Behaviour*>(entry.owner->target);
            }
            World::RunAs(as, [&] { entry.fn(args...); });
        }
    }

    std::vector<PersistentCall> persistentCalls;

private:
    Token Add(Listener listener, std::shared_ptr<ObjectSlot> owner) {
        // Listeners of dead owners go here too, so an event that never fires does not pile them up.
        std::erase_if(listeners, [](const Entry& e) { return e.owner && !e.owner->target; });
        Token t = nextToken++;
        listeners.push_back({t, std::move(listener), std::move(owner)});
        return t;
    }
    struct Entry {
        Token token;
        Listener fn;
        std::shared_ptr<ObjectSlot> owner; // empty: no owner (added outside behaviour code)
    };
    std::vector<Entry> listeners;
    Token nextToken = 1;
};

} // namespace engine::ui

namespace engine {
template <class... A> struct FieldCodec<ui::UIEvent<A...>> {
    static bool Read(const Json& j, ui::UIEvent<A...>& v, LoadContext& ctx) {
        return ui::detail::ReadPersistentCalls(j, v.persistentCalls, ctx);
    }
    static Json Write(const ui::UIEvent<A...>& v, const SaveContext& ctx) {
        return ui::detail::WritePersistentCalls(v.persistentCalls, ctx);
    }
};
} // namespace engine

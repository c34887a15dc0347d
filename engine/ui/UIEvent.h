#pragma once
// UIEvent: what a control announces (a click, a new value). Listeners come from code
// (AddListener) and from scene data, where each entry names a component and one of its
// registered methods, with an optional constant argument:
//
//   "onClick": [{"target": {"ref": "Root/Menu", "component": "Menu"}, "method": "OnPlay", "arg": 3}]
//
// "arg" may be an int, a float, a bool, a string or an object reference ({"ref": ...}). Without
// "arg" the method gets the event's own value (a toggle's bool, a slider's float) if it takes one,
// else nothing. Calls from data run first, in order, then code listeners in the order added; a
// missing target or method is logged and skipped.
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::ui {

struct PersistentCall {
    Ref<Component> target;
    std::string method;
    MessageArg arg; // Kind::None: no constant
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
    // (tasks and tweens it starts bind to it) and never after it was destroyed.
    Token AddListener(Listener listener) {
        Token t = nextToken++;
        Behaviour* by = World::CurrentCaller();
        listeners.push_back({t, std::move(listener), by ? by->Slot() : nullptr});
        return t;
    }
    // Unknown tokens are ignored; safe from inside a listener.
    void RemoveListener(Token token) {
        std::erase_if(listeners, [token](const Entry& e) { return e.token == token; });
    }
    // Code listeners only; calls from data stay.
    void RemoveAllListeners() { listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners.size()); }

    void AddPersistentCall(Component& target, std::string method, MessageArg arg = {}) {
        persistentCalls.push_back({Ref<Component>(&target), std::move(method), std::move(arg)});
    }

    void Invoke(Args... args) {
        MessageArg value;
        if constexpr (sizeof...(Args) == 1) value = (detail::ToArg(args), ...);
        auto calls = persistentCalls; // a call may change the lists
        for (auto& c : calls)
            detail::InvokePersistent(c, value);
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
    struct Entry {
        Token token;
        Listener fn;
        std::shared_ptr<ObjectSlot> owner; // empty: added outside behaviour code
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

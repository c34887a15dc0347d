#pragma once
// Shared event: whether a rewarded advert can be shown now. A shared data asset: every field of type
// engine::DataRef<EventAdLoadedAction> that names "data/events/AdLoaded" in scene data holds the same
// object for the whole run, so the wrapper and the menus meet across scenes.
// Listeners are a component and one of its methods: held once each, skipped (and dropped) once their
// component is gone. Frame-loop thread only.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

class EventAdLoadedAction {
public:
    // Removes the listener if present, then appends it: a listener is never held twice.
    template <class C> void Sub(C& target, void (C::*method)(bool)) {
        engine::Ref<C> ref(&target);
        SubEntry(&target, Key(method), [ref, method](bool available) {
            if (C* t = ref.Get()) (t->*method)(available);
        });
    }
    template <class C> void UnSub(C& target, void (C::*method)(bool)) { UnSubEntry(&target, Key(method)); }

    // Calls every listener in list order; one that subscribes or unsubscribes meanwhile takes effect
    // from the next call.
    void Excute(bool available);
    size_t ListenerCount() const;

private:
    struct Listener {
        engine::Ref<engine::Object> target;
        const engine::Object* identity;
        std::string method; // the member pointer's bytes: equal for the same method
        std::function<void(bool)> call;
    };
    template <class M> static std::string Key(M method) {
        std::string bytes(sizeof(M), '\0');
        std::memcpy(bytes.data(), &method, sizeof(M));
        return bytes;
    }
    void SubEntry(engine::Object* target, std::string method, std::function<void(bool)> call);
    void UnSubEntry(const engine::Object* target, const std::string& method);
    void DropDead();

    std::vector<Listener> callbacks;
};

#pragma once
// The single-instance rule of the long-lived objects (game state, language selector, advert
// wrapper): the first live copy publishes itself and is kept across scene changes; any later copy
// removes its own object (at the end of the frame, so it still runs the rest of its creation step).
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

// Returns whether `self` is now the published copy.
template <class T> bool PublishOrRemove(T& self, engine::Ref<T>& instance) {
    const T* live = instance.Get();
    if (live && live != &self && !live->IsDestroyRequested() && !live->gameObject().IsDestroyRequested()) {
        engine::Destroy(self.gameObject());
        return false;
    }
    instance = &self;
    engine::DontDestroyOnLoad(self.gameObject());
    return true;
}

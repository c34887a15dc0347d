#pragma once
// On every pooled copy: sends its object back to its pool now, or after a wait in game seconds that a
// later call cancels. With its pool gone the object destroys itself instead.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tasks/Task.h"

#include <optional>

class Pooling;

class ReturnToPool : public engine::Behaviour {
public:
    // Set by the pool that made the copy.
    engine::Ref<Pooling> pool;

    // Returns the object `time` seconds of game time from now; replaces a pending timed return.
    void Relase(float time);
    // Returns the object now and cancels a pending timed return.
    void Relase();

private:
    friend class Pooling;
    // A parked object has nothing left to wait for; called by the pool when it takes the object back.
    void CancelPending();
    engine::Task<void> ReleaseAfter(float time, engine::CancellationToken token);
    void ReturnNow();

    std::optional<engine::CancellationSource> cts;
};

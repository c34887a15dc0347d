#include "GameScripts/GameManager/ReturnToPool.h"

#include "GameScripts/GameManager/Pooling.h"

#include "engine/core/Reflection.h"
#include "engine/core/World.h"

void ReturnToPool::CancelPending() {
    if (cts) cts->Cancel();
    cts.reset();
}

void ReturnToPool::Relase(float time) {
    CancelPending();
    cts.emplace();
    engine::CancellationToken token = cts->Token();
    // Bound to this component whoever calls, so the wait dies with the object and never outlives it,
    // and does not die with a caller on another object.
    engine::World::RunAs(this, [&] { ReleaseAfter(time, std::move(token)).Forget(); });
}

void ReturnToPool::Relase() {
    CancelPending();
    ReturnNow();
}

engine::Task<void> ReturnToPool::ReleaseAfter(float time, engine::CancellationToken token) {
    // A cancelled wait ends the task as cancelled, which nobody hears of.
    co_await engine::Delay(time, token);
    cts.reset();
    ReturnNow();
}

void ReturnToPool::ReturnNow() {
    Pooling* owner = pool.Get();
    if (!owner || owner->IsDestroyRequested()) {
        // Its weapon (and pool) went while it was out: nothing would ever take it again.
        engine::Destroy(&gameObject());
        return;
    }
    ObjectPool& objects = owner->Pool();
    if (objects.Contains(gameObject())) return; // already back: a second return is no error here
    objects.Release(gameObject());
}

namespace {
const bool registered =
    engine::RegisterType<ReturnToPool>("ReturnToPool", [](engine::TypeBuilder<ReturnToPool>& t) {
        t.Base<engine::Behaviour>();
        t.Field("pool", &ReturnToPool::pool);
        t.Method("Relase", static_cast<void (ReturnToPool::*)(float)>(&ReturnToPool::Relase));
        t.Method("Relase", static_cast<void (ReturnToPool::*)()>(&ReturnToPool::Relase));
    });
} // namespace

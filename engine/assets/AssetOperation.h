#pragma once
// The handle of one asynchronous asset request (load, instantiate, scene load). Copies share the
// operation. It is done once Status() is Succeeded or Failed; Result() is meaningful only after
// success. `co_await op` waits on the frame loop and yields the (finished) operation:
//
//   auto op = co_await Addressables::LoadAssetAsync<Template>("prefab_dialog");
//   if (op.Status() != AssetStatus::Succeeded) co_return;   // the store logged why
//
// Completed() callbacks follow the rule of tasks: registered inside a Behaviour's code, they are
// dropped if that behaviour is gone by the time the operation finishes.
#include "engine/core/World.h"
#include "engine/tasks/Task.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class AssetStatus { None, Succeeded, Failed }; // None: still running

template <class T> using AssetPtr = std::shared_ptr<const T>;

namespace detail {

// Remembers the behaviour whose code is running at construction; Run calls back as that behaviour
// (tasks started inside bind to it, exceptions are logged), or not at all once it is destroyed.
class CallerBinding {
public:
    CallerBinding();
    bool Run(const std::function<void()>& fn) const;

private:
    std::shared_ptr<ObjectSlot> owner;
    bool bound = false;
};

struct AssetOpCore {
    AssetStatus status = AssetStatus::None;
    std::string key;
    std::string error;
    float progress = 0;                  // for operations of several assets
    std::function<float()> liveProgress; // for scene loads: the World's progress
    std::vector<uint64_t> holds;         // store entries this operation holds
    bool released = false;
    Ref<GameObject> instance; // what an instantiation made
    CompletionSource<void> done;
    std::vector<std::pair<CallerBinding, std::function<void()>>> completed;

    // Sets the outcome, runs the Completed callbacks, then resumes whoever awaits it. Once only.
    void Finish(AssetStatus outcome, std::string why = {});
    float PercentComplete() const;
};

template <class V> struct AssetOpState : AssetOpCore { V result{}; };

} // namespace detail

template <class V> class AssetOperation {
public:
    using State = detail::AssetOpState<V>;

    AssetOperation() = default;
    explicit AssetOperation(std::shared_ptr<State> s) : state(std::move(s)) {}

    // False for a default-made handle, which reads as failed.
    bool IsValid() const { return state != nullptr; }
    AssetStatus Status() const { return state ? state->status : AssetStatus::Failed; }
    bool IsDone() const { return Status() != AssetStatus::None; }
    const V& Result() const {
        static const V none{};
        return state && state->status == AssetStatus::Succeeded ? state->result : none;
    }
    const std::string& Key() const { return state ? state->key : Empty(); }
    // Why it failed; empty otherwise.
    const std::string& Error() const { return state ? state->error : Empty(); }
    // 0..1; 1 once done.
    float PercentComplete() const { return state ? state->PercentComplete() : 1.0f; }

    // Runs fn once the operation is done: at once when it already is.
    void Completed(std::function<void(const AssetOperation&)> fn) const {
        if (!state || !fn) return;
        std::weak_ptr<State> weak = state;
        auto call = [weak, fn = std::move(fn)] {
            if (auto s = weak.lock()) fn(AssetOperation(s));
        };
        if (IsDone()) {
            detail::CallerBinding().Run(call);
            return;
        }
        state->completed.emplace_back(detail::CallerBinding(), std::move(call));
    }

    struct Awaiter {
        AssetOperation op;
        detail::TaskAwaiter<void> inner;
        bool await_ready() const { return op.IsDone(); }
        template <class P> void await_suspend(std::coroutine_handle<P> h) { inner.await_suspend(h); }
        AssetOperation await_resume() const { return op; }
    };
    Awaiter operator co_await() const {
        if (!state) return {*this, Task<void>::CompletedTask().operator co_await()};
        return {*this, state->done.GetTask().operator co_await()};
    }

    const std::shared_ptr<State>& StatePtr() const { return state; }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<State> state;
};

} // namespace engine

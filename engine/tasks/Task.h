#pragma once
// Asynchronous routines as C++20 coroutines, resumed only on the frame loop.
//
// A Task starts eagerly and runs synchronously up to its first real suspension. A member routine of
// a component is bound to that component; any other task started while a Behaviour's code runs is
// bound to that behaviour. When the owner is destroyed, the task is ended (its frame destroyed
// before the owner is freed, its awaiters see it as cancelled). See engine/tasks/README.md.
// Cancellation ends a task as Canceled, not as a failure. A failure nobody observes is logged.
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <chrono>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class OperationCanceledException : public std::runtime_error {
public:
    OperationCanceledException() : std::runtime_error("operation canceled") {}
};

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// ---- cancellation ---------------------------------------------------------------------------------

namespace detail {
struct CancelState {
    bool canceled = false;
    uint64_t nextId = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> callbacks;
};
} // namespace detail

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancelState> s, uint64_t i) : state(std::move(s)), id(i) {}
    void Unregister();

private:
    std::weak_ptr<detail::CancelState> state;
    uint64_t id = 0;
};

class CancellationToken {
public:
    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state(std::move(s)) {}
    bool IsCancellationRequested() const { return state && state->canceled; }
    bool CanBeCanceled() const { return state != nullptr; }
    void ThrowIfCancellationRequested() const {
        if (IsCancellationRequested()) throw OperationCanceledException();
    }
    // Runs fn at cancellation (at once when already canceled).
    CancellationRegistration Register(std::function<void()> fn) const;
    static CancellationToken None() { return {}; }

private:
    std::shared_ptr<detail::CancelState> state;
};

class CancellationSource {
public:
    CancellationSource() : state(std::make_shared<detail::CancelState>()) {}
    CancellationToken Token() const { return CancellationToken(state); }
    bool IsCancellationRequested() const { return state->canceled; }
    void Cancel();

private:
    std::shared_ptr<detail::CancelState> state;
};

// ---- frames and scheduling ------------------------------------------------------------------------

namespace detail {

struct FrameRecord {
    std::coroutine_handle<> handle;
    bool alive = true;
    bool bound = false;
    bool running = false;       // inside handle.resume()
    bool killRequested = false; // its owner went while it ran: ended at its next suspension
    std::shared_ptr<ObjectSlot> owner;
};

struct WaitNode {
    std::shared_ptr<FrameRecord> frame;
    bool resumed = false;
    bool canceled = false;
    std::exception_ptr error;
    CancellationRegistration registration;
};
using WaitNodePtr = std::shared_ptr<WaitNode>;

// Resumes the waiting frame once, on the frame loop, unless its owner died.
void Resume(const WaitNodePtr& node);
// Queues the resumption for the next continuation slot.
void Post(const WaitNodePtr& node);
// Registers a new frame, bound to `self` when it is a behaviour (a member routine), else to the
// running behaviour, if any.
std::shared_ptr<FrameRecord> NewFrame(std::coroutine_handle<> h, const Object* self = nullptr);

void WaitFrames(const WaitNodePtr& node, int frames);
void WaitYield(const WaitNodePtr& node);
void WaitSeconds(const WaitNodePtr& node, double seconds, bool unscaled);
void WaitPredicate(const WaitNodePtr& node, std::function<bool()> predicate);
void ReportUnobserved(const std::exception_ptr& e);

struct PromiseBase {
    std::shared_ptr<FrameRecord> record;
};

template <class P> WaitNodePtr MakeNode(std::coroutine_handle<P> h) {
    auto n = std::make_shared<WaitNode>();
    n->frame = h.promise().record;
    return n;
}

template <class T> struct TaskState {
    TaskStatus status = TaskStatus::Pending;
    std::optional<T> value;
    std::exception_ptr error;
    std::vector<WaitNodePtr> continuations;
    bool observed = false;
    bool forgotten = false;

    ~TaskState() {
        if (status == TaskStatus::Faulted && !observed) ReportUnobserved(error);
    }
    void Finish(bool post) {
        if (status == TaskStatus::Faulted && continuations.empty() && forgotten && !observed) {
            observed = true;
            ReportUnobserved(error);
        }
        auto list = std::move(continuations);
        continuations.clear();
        for (auto& n : list)
            post ? Post(n) : Resume(n);
    }
};

template <class S> void ForgetState(S* state) {
    if (!state) return;
    state->forgotten = true;
    if (state->status == TaskStatus::Faulted && !state->observed) {
        state->observed = true;
        ReportUnobserved(state->error);
    }
}

} // namespace detail

template <class T = void> class Task;

namespace detail {
// Checked through a member, not std::is_base_of: a lambda routine's closure is still incomplete
// when its promise is made.
template <class T>
concept IsObject = requires(const T& t) {
    { t.GetInstanceID() } -> std::same_as<uint64_t>;
    { t.Slot() } -> std::same_as<const std::shared_ptr<ObjectSlot>&>;
};
} // namespace detail

namespace detail {
template <class T> struct TaskAwaiter {
    std::shared_ptr<TaskState<std::conditional_t<std::is_void_v<T>, bool, T>>> state;
    WaitNodePtr node;
    bool await_ready() const { return state->status != TaskStatus::Pending; }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        node = MakeNode(h);
        state->continuations.push_back(node);
    }
    T await_resume() {
        state->observed = true;
        if (state->status == TaskStatus::Faulted) std::rethrow_exception(state->error);
        if (state->status == TaskStatus::Canceled || state->status == TaskStatus::Pending)
            throw OperationCanceledException();
        if constexpr (!std::is_void_v<T>) {
            if constexpr (std::is_copy_constructible_v<T>)
                return *state->value;
            else
                return std::move(*state->value);
        }
    }
};

template <class T, class Derived> struct TaskPromiseBase : PromiseBase {
    using StateT = TaskState<std::conditional_t<std::is_void_v<T>, bool, T>>;
    std::shared_ptr<StateT> state = std::make_shared<StateT>();

    TaskPromiseBase() = default;
    ~TaskPromiseBase() {
        // Destroyed before completion: the owner died or the world is shutting down.
        if (state->status == TaskStatus::Pending) {
            state->status = TaskStatus::Canceled;
            state->Finish(true);
        }
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P> void await_suspend(std::coroutine_handle<P> h) noexcept {
            auto st = h.promise().state;
            auto rec = h.promise().record;
            rec->alive = false;
            h.destroy(); // `this` is gone from here on
            st->Finish(false);
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        try {
            throw;
        } catch (const OperationCanceledException&) {
            state->status = TaskStatus::Canceled;
        } catch (...) {
            state->status = TaskStatus::Faulted;
            state->error = std::current_exception();
        }
    }
};
} // namespace detail

template <class T> class Task {
public:
    struct promise_type : detail::TaskPromiseBase<T, promise_type> {
        promise_type() {
            this->record = detail::NewFrame(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // A member routine of a component binds to that component, whoever starts it.
        template <class Self, class... Rest>
        requires detail::IsObject<Self>
        explicit promise_type(Self& self, Rest&...) {
            this->record = detail::NewFrame(std::coroutine_handle<promise_type>::from_promise(*this), &self);
        }
        Task get_return_object() { return Task(this->state); }
        template <class U> void return_value(U&& v) {
            this->state->value.emplace(std::forward<U>(v));
            this->state->status = TaskStatus::Succeeded;
        }
    };
    using State = detail::TaskState<T>;

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state(std::move(s)) {}

    TaskStatus Status() const { return state ? state->status : TaskStatus::Canceled; }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    // The result of a finished task (throws its failure or cancellation).
    T Result() const { return detail::TaskAwaiter<T>{state, nullptr}.await_resume(); }
    // Nobody will await it: a failure is logged instead of lost.
    void Forget() { detail::ForgetState(state.get()); }
    detail::TaskAwaiter<T> operator co_await() const { return {state, nullptr}; }
    static Task FromResult(T v) {
        auto s = std::make_shared<State>();
        s->value.emplace(std::move(v));
        s->status = TaskStatus::Succeeded;
        return Task(s);
    }

private:
    std::shared_ptr<State> state;
};

template <> class Task<void> {
public:
    struct promise_type : detail::TaskPromiseBase<void, promise_type> {
        promise_type() {
            this->record = detail::NewFrame(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        template <class Self, class... Rest>
        requires detail::IsObject<Self>
        explicit promise_type(Self& self, Rest&...) {
            this->record = detail::NewFrame(std::coroutine_handle<promise_type>::from_promise(*this), &self);
        }
        Task get_return_object() { return Task(this->state); }
        void return_void() { this->state->status = TaskStatus::Succeeded; }
    };
    using State = detail::TaskState<bool>;

    Task() = default;
    explicit Task(std::shared_ptr<State> s) : state(std::move(s)) {}
    TaskStatus Status() const { return state ? state->status : TaskStatus::Canceled; }
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    void Result() const { detail::TaskAwaiter<void>{state, nullptr}.await_resume(); }
    void Forget() { detail::ForgetState(state.get()); }
    detail::TaskAwaiter<void> operator co_await() const { return {state, nullptr}; }
    static Task CompletedTask() {
        auto s = std::make_shared<State>();
        s->status = TaskStatus::Succeeded;
        return Task(s);
    }

private:
    std::shared_ptr<State> state;
};

// ---- completion sources -----------------------------------------------------------------------------

// The first result wins; later ones are refused. Awaiters resume inside the call that sets it.
template <class T = void> class CompletionSource {
    using V = std::conditional_t<std::is_void_v<T>, bool, T>;

public:
    CompletionSource() : state(std::make_shared<detail::TaskState<V>>()) {}
    Task<T> GetTask() const { return Task<T>(state); }
    template <class U = V> bool TrySetResult(U&& v = U{}) {
        if (state->status != TaskStatus::Pending) return false;
        state->value.emplace(std::forward<U>(v));
        state->status = TaskStatus::Succeeded;
        state->Finish(false);
        return true;
    }
    bool TrySetException(std::exception_ptr e) {
        if (state->status != TaskStatus::Pending) return false;
        state->error = std::move(e);
        state->status = TaskStatus::Faulted;
        state->Finish(false);
        return true;
    }
    bool TrySetCanceled() {
        if (state->status != TaskStatus::Pending) return false;
        state->status = TaskStatus::Canceled;
        state->Finish(false);
        return true;
    }
    TaskStatus Status() const { return state->status; }

private:
    std::shared_ptr<detail::TaskState<V>> state;
};

// ---- awaitables -------------------------------------------------------------------------------------

namespace detail {
struct NodeAwaiter {
    CancellationToken token;
    WaitNodePtr node;
    NodeAwaiter(CancellationToken t, WaitNodePtr n) : token(std::move(t)), node(std::move(n)) {}
    bool await_ready() const { return token.IsCancellationRequested(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        node = MakeNode(h);
        if (token.CanBeCanceled()) {
            std::weak_ptr<WaitNode> weak = node;
            node->registration = token.Register([weak] {
                if (auto n = weak.lock()) {
                    n->canceled = true;
                    Resume(n);
                }
            });
        }
        Schedule(node);
    }
    void await_resume() const {
        if (!node) {
            if (token.IsCancellationRequested()) throw OperationCanceledException();
            return;
        }
        if (node->canceled) throw OperationCanceledException();
        if (node->error) std::rethrow_exception(node->error);
    }
    virtual void Schedule(const WaitNodePtr& n) = 0;
    virtual ~NodeAwaiter() = default;
};
struct FramesAwaiter : NodeAwaiter {
    int frames;
    FramesAwaiter(int f, CancellationToken t) : NodeAwaiter{std::move(t), nullptr}, frames(f) {}
    void Schedule(const WaitNodePtr& n) override { WaitFrames(n, frames); }
};
struct YieldAwaiter : NodeAwaiter {
    explicit YieldAwaiter(CancellationToken t) : NodeAwaiter{std::move(t), nullptr} {}
    void Schedule(const WaitNodePtr& n) override { WaitYield(n); }
};
struct SecondsAwaiter : NodeAwaiter {
    double seconds;
    bool unscaled;
    SecondsAwaiter(double s, bool u, CancellationToken t)
        : NodeAwaiter{std::move(t), nullptr}, seconds(s), unscaled(u) {}
    void Schedule(const WaitNodePtr& n) override { WaitSeconds(n, seconds, unscaled); }
};
struct PredicateAwaiter : NodeAwaiter {
    std::function<bool()> predicate;
    PredicateAwaiter(std::function<bool()> p, CancellationToken t)
        : NodeAwaiter{std::move(t), nullptr}, predicate(std::move(p)) {}
    void Schedule(const WaitNodePtr& n) override { WaitPredicate(n, predicate); }
};
struct OperationAwaiter {
    std::shared_ptr<AsyncOperation> op;
    bool await_ready() const { return !op || op->isDone(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h) {
        auto node = MakeNode(h);
        op->OnCompleted([node] { Post(node); });
    }
    void await_resume() const {}
};
} // namespace detail

// Game time: stands still while the time scale is 0. Never resumes in the frame it was called.
inline detail::SecondsAwaiter Delay(float seconds, CancellationToken token = {}) {
    return detail::SecondsAwaiter(seconds, false, std::move(token));
}
inline detail::SecondsAwaiter Delay(std::chrono::milliseconds ms, CancellationToken token = {}) {
    return detail::SecondsAwaiter(ms.count() / 1000.0, false, std::move(token));
}
inline detail::SecondsAwaiter DelayMs(int milliseconds, CancellationToken token = {}) {
    return detail::SecondsAwaiter(milliseconds / 1000.0, false, std::move(token));
}
// Real time, independent of the time scale.
inline detail::SecondsAwaiter DelayUnscaled(float seconds, CancellationToken token = {}) {
    return detail::SecondsAwaiter(seconds, true, std::move(token));
}
inline detail::FramesAwaiter DelayFrame(int frames, CancellationToken token = {}) {
    return detail::FramesAwaiter(frames < 1 ? 1 : frames, std::move(token));
}
// Never resumes in the same frame.
inline detail::FramesAwaiter NextFrame(CancellationToken token = {}) {
    return detail::FramesAwaiter(1, std::move(token));
}
// The next continuation slot: this frame's when called before it, else the next frame's.
inline detail::YieldAwaiter Yield(CancellationToken token = {}) {
    return detail::YieldAwaiter(std::move(token));
}
// Tested once per frame, first on the next frame.
inline detail::PredicateAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token = {}) {
    return detail::PredicateAwaiter(std::move(predicate), std::move(token));
}
inline detail::OperationAwaiter operator co_await(std::shared_ptr<AsyncOperation> op) {
    return {std::move(op)};
}

// Completes when every task has; the first failure (if any) is rethrown after all finished.
Task<void> WhenAll(std::vector<Task<void>> tasks);
template <class T> Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<T> out;
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            out.push_back(co_await t);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    co_return out;
}

} // namespace engine

/*
 * Loads toast templates, shows them for a time, then hides and releases them. MonoToast keeps one
 * current toast in static fields: a request takes over by emptying _currentToast before it cancels
 * the old wait, and a request checks its number after loading and the field after waiting to learn
 * whether it still has its place. OverloadToastContainer keeps no such state, so its toasts can
 * overlap. Both ShowToast methods start a static Request bound to nobody and await it, so its
 * failure reaches the caller.
 */
#include "UINavigator/UINavigator/Toast/MonoToast.h"

#include "UINavigator/UINavigator/Screen/ScreenContainer.h"

#include "engine/assets/Addressables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace TesmarGames::Core::UINavigator {

using engine::Log;

namespace {
engine::Transform* ScreenContainerTransform() {
    UIContainer* c = ScreenContainer::Container.Get();
    return c ? c->TransformContainer() : nullptr;
}

// The copy of a template under `parent`, or an empty handle (logged) when none could be made.
engine::Task<engine::Ref<engine::GameObject>> MakeCopy(const std::string& key, engine::Transform* parent) {
    // The key is a reference held across the await, so the caller's string must live until the
    // copy is made; both Request methods await this directly. Success can still come with an empty
    // result when the parent went away during the load.
    auto made = co_await engine::Addressables::InstantiateAsync(key, parent);
    if (made.Status() == engine::AssetStatus::Succeeded && made.Result()) co_return made.Result();
    Log::Error("toasts: no copy made for '" + key + "' (" +
               (made.Error().empty() ? std::string("its parent is gone") : made.Error()) + ")");
    co_return nullptr;
}

void ReleaseCopy(engine::GameObject* go) {
    if (go && !go->IsDestroyRequested())
        engine::Addressables::ReleaseInstance(engine::Ref<engine::GameObject>(go));
}
} // namespace

int64_t MonoToast::ShowMilliseconds(float timeShow) {
    if (!(timeShow > 0)) return 0; // NaN too
    // 1.5 gives 1500 and 0.0004 gives 0. Infinity and huge times stop at 1e12, tested before the
    // cast because converting an out-of-range double to an integer is undefined.
    const double ms = std::trunc(static_cast<double>(timeShow) * 1000.0);
    return ms > 1e12 ? static_cast<int64_t>(1e12) : static_cast<int64_t>(ms);
}

void MonoToast::Awake() {
    UIContainer::Awake();
    Container = engine::Ref<UIContainer>(GetComponent<OverloadToastContainer>());
}

void MonoToast::Release(const engine::Ref<Toast>& toast) {
    if (Toast* t = toast.Get()) ReleaseCopy(&t->gameObject());
}

engine::Task<void> MonoToast::ShowToast(std::string keyAddressable, std::string content, float timeShow,
                                        engine::Ref<engine::Transform> parent) {
    engine::Task<void> work;
    // Bound to nobody: the request owns its toast until it has released it.
    engine::World::RunAs(
        nullptr, [&] { work = Request(std::move(keyAddressable), std::move(content), timeShow, parent); });
    co_await work;
}

engine::Task<void> MonoToast::Request(std::string keyAddressable, std::string content, float timeShow,
                                      engine::Ref<engine::Transform> parent) {
    if (_currentToast) {
        if (!_isCurrentToastShowed) co_return; // still in its show: the request is dropped
        // Taken from the fields at once, so that no other request hides or releases it too.
        engine::Ref<Toast> previous = _currentToast;
        _currentToast.Reset();
        _cancelToken.Cancel();
        // A hide that ends as cancelled is swallowed here so that the release below still happens.
        try {
            co_await previous->OnHide();
        } catch (const engine::OperationCanceledException&) {
        }
        Release(previous);
    }
    // Taken after the hide, so the number follows the order in which requests begin to load; the
    // comparison after the load looks for a higher one.
    const uint64_t id = ++s_latestRequest;
    _isCurrentToastShowed = false;
    // The old source may be cancelled already. The token is copied now because a later request can
    // replace _cancelToken while this one is still loading or waiting.
    _cancelToken = engine::CancellationSource();
    engine::CancellationToken token = _cancelToken.Token();

    engine::Transform* under = parent ? parent.Get() : ScreenContainerTransform();
    if (!under) {
        Log::Error("MonoToast: no parent given and no screen container; '" + keyAddressable +
                   "' is not shown");
        throw std::runtime_error("no parent for the toast");
    }
    engine::Ref<engine::GameObject> copy = co_await MakeCopy(keyAddressable, under);
    if (!copy) co_return;
    if (id != s_latestRequest) {
        ReleaseCopy(copy.Get()); // a later request has taken over while this copy loaded
        co_return;
    }
    Toast* made = copy->GetComponent<Toast>();
    if (!made) {
        Log::Error("MonoToast: the template '" + keyAddressable + "' has no Toast");
        ReleaseCopy(copy.Get());
        co_return;
    }
    engine::Ref<Toast> toast(made);
    // Set before the show starts, with the flag still false, so requests that arrive during the
    // show are dropped.
    _currentToast = toast;
    made->Init(content);
    co_await made->OnShow();
    if (_currentToast == toast) _isCurrentToastShowed = true;
    auto wait = engine::Delay(std::chrono::milliseconds(ShowMilliseconds(timeShow)), token);
    co_await wait; // ends the request as cancelled when a newer one takes the toast away
    if (_currentToast != toast) co_return; // taken away meanwhile; its taker releases it
    // Emptied before the hide so that a request arriving during it does not take this toast and
    // release it a second time.
    _currentToast.Reset();
    co_await toast->OnHide();
    Release(toast);
}

void OverloadToastContainer::Awake() {
    UIContainer::Awake();
    Container = engine::Ref<UIContainer>(this);
}

engine::Task<void> OverloadToastContainer::ShowToast(std::string keyAddressable, std::string content,
                                                     float timeShow, engine::Ref<engine::Transform>) {
    // Looked up here because Request is static and does not use this container. While Container is
    // empty, as before Awake, the screen container's transform serves instead.
    engine::Transform* under = Container ? Container->TransformContainer() : ScreenContainerTransform();
    engine::Task<void> work;
    engine::World::RunAs(nullptr, [&] {
        work = Request(engine::Ref<engine::Transform>(under), std::move(keyAddressable), std::move(content),
                       timeShow);
    });
    co_await work;
}

engine::Task<void> OverloadToastContainer::Request(engine::Ref<engine::Transform> parent,
                                                   std::string keyAddressable, std::string content,
                                                   float timeShow) {
    if (!parent) {
        Log::Error("OverloadToastContainer: no container to put '" + keyAddressable + "' under");
        co_return;
    }
    engine::Ref<engine::GameObject> copy = co_await MakeCopy(keyAddressable, parent.Get());
    if (!copy) co_return;
    Toast* made = copy->GetComponent<Toast>();
    if (!made) {
        Log::Error("OverloadToastContainer: the template '" + keyAddressable + "' has no Toast");
        ReleaseCopy(copy.Get());
        co_return;
    }
    engine::Ref<Toast> toast(made);
    made->Init(content);
    co_await made->OnShow();
    co_await engine::Delay(std::chrono::milliseconds(MonoToast::ShowMilliseconds(timeShow)));
    co_await toast->OnHide();
    // The toast may have been destroyed with its parent during the waits; the handle is then empty
    // and there is nothing to release.
    if (toast) ReleaseCopy(&toast->gameObject());
}

namespace {
const bool registered = [] {
    engine::RegisterType<MonoToast>("MonoToast",
                                    [](engine::TypeBuilder<MonoToast>& t) { t.Base<UIContainer>(); });
    return engine::RegisterType<OverloadToastContainer>(
        "OverloadToastContainer",
        [](engine::TypeBuilder<OverloadToastContainer>& t) { t.Base<UIContainer>(); });
}();
} // namespace

} // namespace TesmarGames::Core::UINavigator

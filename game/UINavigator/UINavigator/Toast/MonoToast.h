#pragma once
// One toast at a time, made from a template by key: a request while the current toast is still
// showing is dropped; one while it waits out its time hides and releases it and takes its place.
// Each toast is released exactly once, by the request that owns it at the time; of requests whose
// copies load at once, only the latest keeps its toast. A NaN or negative time shows for 0 s.
#include "UINavigator/UINavigator/Master/UIContainer.h"
#include "UINavigator/UINavigator/Toast/Toast.h"

#include "engine/tasks/Task.h"

#include <cstdint>
#include <string>

namespace TesmarGames::Core::UINavigator {

class MonoToast : public UIContainer {
public:
    inline static engine::Ref<Toast> _currentToast;
    inline static engine::CancellationSource _cancelToken;
    inline static bool _isCurrentToastShowed = false;
    inline static engine::Ref<UIContainer> Container;

    void Awake() override;

    // Under `parent`, or under the screen container when none is given; fails when neither exists.
    static engine::Task<void> ShowToast(std::string keyAddressable, std::string content, float timeShow,
                                        engine::Ref<engine::Transform> parent = {});

    // Whole milliseconds of a show time, truncated; 0 for NaN and negative times.
    static int64_t ShowMilliseconds(float timeShow);

private:
    static engine::Task<void> Request(std::string keyAddressable, std::string content, float timeShow,
                                      engine::Ref<engine::Transform> parent);
    static void Release(const engine::Ref<Toast>& toast);

    inline static uint64_t s_latestRequest = 0;
};

class OverloadToastContainer : public UIContainer {
public:
    engine::Ref<UIContainer> Container;

    void Awake() override;

    // One more toast under this container (the `parent` argument is not used).
    engine::Task<void> ShowToast(std::string keyAddressable, std::string content, float timeShow,
                                 engine::Ref<engine::Transform> parent = {});

private:
    static engine::Task<void> Request(engine::Ref<engine::Transform> parent, std::string keyAddressable,
                                      std::string content, float timeShow);
};

} // namespace TesmarGames::Core::UINavigator

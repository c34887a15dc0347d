#pragma once
// Assets of one type fetched by key through the keyed asset store, once: a successful load stays
// cached (and held) for the rest of the run, one cache per asset type. Failures cache nothing, so
// the next request loads again. Frame loop only.
#include "engine/assets/Addressables.h"
#include "engine/tasks/Task.h"

#include <map>
#include <string>
#include <vector>

namespace TesmarGames::Core::UINavigator {

template <class T> class AddressableHelper {
public:
    // The asset of the key: at once from the cache, else loaded; nullptr when the load fails.
    static engine::Task<engine::AssetPtr<T>> GetAsync(std::string key) {
        if (auto it = cachedList.find(key); it != cachedList.end()) co_return it->second;
        engine::AssetOperation<engine::AssetPtr<T>> op = engine::Addressables::LoadAssetAsync<T>(key);
        co_await op;
        if (op.Status() != engine::AssetStatus::Succeeded || !op.Result()) co_return nullptr;
        // A concurrent request for the key may have stored its own copy meanwhile: the later wins.
        cachedList[key] = op.Result();
        co_return op.Result();
    }

    // Every asset of type T under the key (or label), loaded anew each time and cached nowhere;
    // empty when the load fails.
    static engine::Task<std::vector<engine::AssetPtr<T>>> GetListAsync(std::string key) {
        auto op = engine::Addressables::LoadAssetsAsync<T>(key, [](const engine::AssetPtr<T>&) {});
        co_await op;
        co_return op.Result();
    }

private:
    inline static std::map<std::string, engine::AssetPtr<T>> cachedList;
};

} // namespace TesmarGames::Core::UINavigator

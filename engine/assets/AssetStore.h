#pragma once
// The per-World machinery behind Addressables: loaded assets by (type, file) with hold counts,
// tracked instances, scene holds, and the queue that finishes operations on the frame loop.
// Game code uses Addressables.h; this header is for it and for tests that look at the counts.
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetOperation.h"
#include "engine/assets/SceneInstance.h"
#include "engine/core/World.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class AssetStore : public WorldModule {
public:
    AssetStore();
    ~AssetStore() override;

    // The store of the current World (created on demand).
    static AssetStore& Get();

    // Called with the loaded asset; returns an error to fail the operation instead.
    using OnLoaded = std::function<std::string(const std::shared_ptr<const void>& asset)>;
    void Load(std::type_index type, const std::string& key, const std::shared_ptr<detail::AssetOpCore>& op,
              OnLoaded onLoaded);
    void LoadMany(std::type_index type, const std::string& keyOrLabel,
                  const std::shared_ptr<detail::AssetOpCore>& op,
                  std::function<void(const std::shared_ptr<const void>&)> perAsset,
                  std::function<void(std::vector<std::shared_ptr<const void>>)> setResults);
    void Instantiate(const std::string& key, Transform* parent,
                     const std::shared_ptr<detail::AssetOpState<Ref<GameObject>>>& op);
    bool ReleaseInstance(const Ref<GameObject>& instance);
    void Release(const std::shared_ptr<detail::AssetOpCore>& op);
    void ReleaseAsset(const void* asset);
    void LoadScene(const std::string& key, LoadSceneMode mode, bool activateOnLoad,
                   const std::shared_ptr<detail::AssetOpState<SceneInstance>>& op);
    // The template resolver's path: synchronous, cached, held by the scene being built (if any).
    TemplateRef ResolveTemplate(const std::string& keyOrPath);

    // Diagnostics: holds on the asset of `key` loaded as `type` (0 when not loaded), whether it is
    // loaded, and how many instances are tracked.
    int HoldCount(std::type_index type, const std::string& key) const;
    bool IsLoaded(std::type_index type, const std::string& key) const;
    int InstanceCount() const;

    void OnContinuations() override;
    void OnObjectsDestroyed() override;
    void OnSceneUnloading(Scene& scene) override;

    struct Impl;

private:
    std::shared_ptr<Impl> impl;
};

} // namespace engine

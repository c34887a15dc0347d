#pragma once
// The keyed asset store, as game code sees it. Keys come from assets/catalogue.json (see
// AssetCatalogue.h). Everything runs on the frame loop of the current World:
//
// - A first load of an asset completes in a later frame than the one that asked (the file is read
//   on the io worker, decoded on the frame loop); asking for an asset that is already loaded
//   completes inside the call. An unknown key, an unreadable file or an undecodable one fails the
//   operation (logged), in a later frame; nothing throws.
// - Each successful load holds the asset; Release (of the operation, or of the asset, once per
//   load) gives the hold back, and an asset nobody holds is dropped from the store (copies that
//   callers keep stay valid). A failed operation holds nothing.
// - InstantiateAsync builds a template's instance as the last child of `parent` (local pose as in
//   the template) or as a root of the active scene, and tracks it: ReleaseInstance destroys it and
//   gives its hold back; an instance destroyed otherwise gives it back too.
// - LoadSceneAsync loads a catalogue scene through the World; the templates a scene's data names
//   are held by that scene and given back when it unloads.
// - Templates named by scene and template data ("bullet": "prefab_bullet", or a path) resolve
//   through the same store: the store installs the core's template resolver.
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AssetOperation.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/SceneInstance.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using SceneOperation = AssetOperation<SceneInstance>;

class Addressables {
public:
    template <class T> static AssetOperation<AssetPtr<T>> LoadAssetAsync(const std::string& key) {
        auto op = std::make_shared<typename AssetOperation<AssetPtr<T>>::State>();
        AssetStore::Get().Load(typeid(T), key, op, [op](const std::shared_ptr<const void>& asset) {
            op->result = std::static_pointer_cast<const T>(asset);
            return std::string();
        });
        return AssetOperation<AssetPtr<T>>(op);
    }

    // Every asset of a key, or of a label, that loads as T; `perAsset` runs as each one arrives.
    // Fails (and holds nothing) if any of them fails; the result keeps catalogue (key) order.
    template <class T>
    static AssetOperation<std::vector<AssetPtr<T>>>
    LoadAssetsAsync(const std::string& keyOrLabel, std::function<void(const AssetPtr<T>&)> perAsset = {}) {
        auto op = std::make_shared<typename AssetOperation<std::vector<AssetPtr<T>>>::State>();
        std::function<void(const std::shared_ptr<const void>&)> each;
        if (perAsset)
            each = [perAsset = std::move(perAsset)](const std::shared_ptr<const void>& a) {
                perAsset(std::static_pointer_cast<const T>(a));
            };
        AssetStore::Get().LoadMany(typeid(T), keyOrLabel, op, std::move(each),
                                   [op](std::vector<std::shared_ptr<const void>> all) {
                                       op->result.clear();
                                       for (auto& a : all)
                                           op->result.push_back(std::static_pointer_cast<const T>(a));
                                   });
        return AssetOperation<std::vector<AssetPtr<T>>>(op);
    }

    // Fails if `parent` was given and is destroyed before the template arrives.
    static AssetOperation<Ref<GameObject>> InstantiateAsync(const std::string& key,
                                                            Transform* parent = nullptr);
    // Destroys an instance made by InstantiateAsync and gives its hold back. Anything else (an
    // object not made here, one already released) is a logged error and is left alone.
    static bool ReleaseInstance(const Ref<GameObject>& instance);

    template <class V> static void Release(const AssetOperation<V>& op) {
        AssetStore::Get().Release(op.StatePtr());
    }
    template <class T> static void Release(const std::shared_ptr<const T>& asset) {
        AssetStore::Get().ReleaseAsset(asset.get());
    }

    // With activateOnLoad false the operation completes once the scene is read; the scene becomes
    // active after Result().ActivateAsync(). A Single load unloads every open scene first.
    static SceneOperation LoadSceneAsync(const std::string& key, LoadSceneMode mode = LoadSceneMode::Single,
                                         bool activateOnLoad = true);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const SceneInstance& scene);

    // The catalogue in use (assets/catalogue.json unless replaced).
    static const AssetCatalogue& Catalogue() { return AssetCatalogue::Current(); }
    static bool LoadCatalogue(const std::string& path) { return AssetCatalogue::LoadCurrent(path); }

    // Installs the store's template resolver into the core (runtime::InstallServices does, so scene
    // and template data resolve catalogue keys; tests that replace the resolver call it to put it
    // back).
    static void InstallTemplateResolver();
    // The resolver itself: a catalogue template key or a path. Without a World it reads the file
    // uncached.
    static TemplateRef ResolveTemplate(const std::string& keyOrPath);

    template <class T> static int HoldCount(const std::string& key) {
        return AssetStore::Get().HoldCount(typeid(T), key);
    }
    template <class T> static bool IsLoaded(const std::string& key) {
        return AssetStore::Get().IsLoaded(typeid(T), key);
    }
};

} // namespace engine

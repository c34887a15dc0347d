/*
 * Forwards instance, scene and template requests to the current AssetStore. The two asynchronous
 * starters create a shared operation state, hand it to the store to fill in, and return a handle
 * on that same state. Template lookup also works without a World, by reading files directly.
 */
#include "engine/assets/Addressables.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace engine {

AssetOperation<Ref<GameObject>> Addressables::InstantiateAsync(const std::string& key, Transform* parent) {
    auto op = std::make_shared<AssetOperation<Ref<GameObject>>::State>();
    AssetStore::Get().Instantiate(key, parent, op);
    return AssetOperation<Ref<GameObject>>(op);
}

bool Addressables::ReleaseInstance(const Ref<GameObject>& instance) {
    return AssetStore::Get().ReleaseInstance(instance);
}

SceneOperation Addressables::LoadSceneAsync(const std::string& key, LoadSceneMode mode, bool activateOnLoad) {
    auto op = std::make_shared<SceneOperation::State>();
    AssetStore::Get().LoadScene(key, mode, activateOnLoad, op);
    return SceneOperation(op);
}

// Returns null, after logging, when the instance no longer has a scene, so check the result before
// waiting on it.
std::shared_ptr<AsyncOperation> Addressables::UnloadSceneAsync(const SceneInstance& instance) {
    Scene* scene = instance.scene();
    if (!scene) {
        Log::Error("UnloadSceneAsync: scene '" + instance.key + "' is not loaded");
        return nullptr;
    }
    return World::Get().UnloadSceneAsync(scene->name);
}

void Addressables::InstallTemplateResolver() {
    SetTemplateResolver([](const std::string& key) { return ResolveTemplate(key); });
}

TemplateRef Addressables::ResolveTemplate(const std::string& keyOrPath) {
    if (World::Current()) return AssetStore::Get().ResolveTemplate(keyOrPath);
    const CatalogueEntry* e = AssetCatalogue::Current().Find(keyOrPath);
    // A key from another section stops here instead of being retried as a path.
    if (e && e->kind != "templates") {
        Log::Error("assets: '" + keyOrPath + "' is in \"" + e->kind + "\", not a template");
        return nullptr;
    }
    if (e) return Template::LoadFile(e->path);
    std::string rel = keyOrPath;
    // The size test comes first because size() - 5 would wrap on shorter names and make compare
    // throw. "ui/card" becomes "ui/card.json"; "ui/card.json" stays unchanged.
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
    return Template::LoadFile(AssetPath(rel));
}

} // namespace engine

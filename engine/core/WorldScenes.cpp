#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <filesystem>

namespace engine {

// ---- scenes --------------------------------------------------------------------------------------

Scene& World::NewScene(const std::string& name, int buildIndex) {
    auto s = std::make_unique<Scene>();
    s->name = name;
    s->buildIndex = buildIndex;
    s->handle = nextSceneHandle++;
    s->loaded = true;
    Scene& ref = *s;
    scenes.push_back(std::move(s));
    return ref;
}

void World::SetBuildList(std::vector<SceneEntry> list) {
    buildList = std::move(list);
    buildListTried = true;
}

bool World::ResolveBuildIndex(const std::string& name, int& index) const {
    for (size_t i = 0; i < buildList.size(); ++i)
        if (buildList[i].name == name) {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}

const std::vector<SceneEntry>& World::BuildList() {
    if (!buildList.empty() || buildListTried) return buildList;
    buildListTried = true;
    const std::string file = AssetPath("scenes/build.json");
    if (!std::filesystem::exists(file)) return buildList; // no build list: scenes come by file or key
    auto doc = ReadJsonFile(file);
    if (!doc || !doc->is_array()) {
        Log::Error("scenes/build.json: expected a list of {\"name\", \"path\"}");
        return buildList;
    }
    for (auto& e : *doc)
        if (e.is_object() && e.contains("name") && e["name"].is_string() && e.contains("path") &&
            e["path"].is_string())
            buildList.push_back({e["name"].get<std::string>(), e["path"].get<std::string>()});
        else
            Log::Error("scenes/build.json: an entry needs a \"name\" and a \"path\"");
    return buildList;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    BuildList();
    int index = -1;
    if (!ResolveBuildIndex(name, index)) {
        Log::Error("LoadScene: scene '" + name + "' is not in the build list");
        auto op = std::make_shared<AsyncOperation>();
        op->Finish(false);
        return op;
    }
    return LoadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    BuildList();
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
        Log::Error("LoadScene: no scene number " + std::to_string(buildIndex) + " in the build list");
        op->Finish(false);
        return op;
    }
    PendingSceneOp p;
    p.op = op;
    p.buildIndex = buildIndex;
    p.entry = buildList[buildIndex];
    p.mode = mode;
    sceneOps.push_back(std::move(p));
    return op;
}

std::shared_ptr<AsyncOperation> World::LoadSceneFileAsync(const std::string& path, const std::string& name,
                                                          LoadSceneMode mode) {
    PendingSceneOp p;
    p.op = std::make_shared<AsyncOperation>();
    p.entry = {name, path};
    p.mode = mode;
    auto op = p.op;
    sceneOps.push_back(std::move(p));
    return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    PendingSceneOp p;
    p.op = op;
    p.unload = true;
    p.unloadName = name;
    sceneOps.push_back(std::move(p));
    return op;
}

void World::UnloadSceneNow(Scene& scene) {
    ForModules([&](WorldModule& m) { m.OnSceneUnloading(scene); });
    while (!scene.roots.empty())
        DetachAndFree(*scene.roots.back());
    scene.loaded = false;
    for (auto& cb : std::vector(sceneUnloaded))
        cb(scene);
    auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& p) { return p.get() == &scene; });
    bool wasActive = activeScene == &scene;
    if (it != scenes.end()) scenes.erase(it);
    if (wasActive) {
        activeScene = nullptr;
        for (auto& s : scenes)
            if (s->loaded) activeScene = s.get();
        if (!activeScene && !scenes.empty()) activeScene = scenes.back().get();
    }
}

Scene& World::LoadSceneFromJson(const Json& doc, const std::string& name, const std::string& source,
                                LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) return ActivateScene(name, -1, doc, source, mode);
    Scene& scene = NewScene(name, -1);
    scene.loaded = false; // objects stay asleep until all are built
    PopulateScene(scene, doc, source);
    return scene;
}

Scene& World::ActivateScene(const std::string& name, int buildIndex, const Json& doc,
                            const std::string& source, LoadSceneMode mode) {
    Scene& scene = NewScene(name, buildIndex);
    scene.loaded = false;
    if (mode == LoadSceneMode::Single || !activeScene) activeScene = &scene;
    if (mode == LoadSceneMode::Single) {
        auto open = std::vector<Scene*>();
        for (auto& s : scenes)
            if (s.get() != &scene) open.push_back(s.get());
        for (auto* s : open)
            UnloadSceneNow(*s);
    }
    PopulateScene(scene, doc, source);
    for (auto& cb : std::vector(sceneLoaded))
        cb(scene, mode);
    return scene;
}

void World::PopulateScene(Scene& scene, const Json& doc, const std::string& source) {
    scene.path = source;
    SceneBuilder builder(source);
    std::vector<std::unique_ptr<GameObject>> roots;
    if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array()) {
        for (auto& o : doc["objects"])
            if (auto go = builder.Build(o)) roots.push_back(std::move(go));
    } else {
        Log::Error(source + ": a scene file needs an \"objects\" list");
    }
    std::vector<GameObject*> raw;
    for (auto& r : roots)
        raw.push_back(r.get());
    builder.ResolveReferences(raw);
    for (auto& r : roots) {
        r->SetSceneRecursive(&scene);
        scene.roots.push_back(std::move(r));
    }
    scene.loaded = true;
    WakeRoots(scene);
}

void World::WakeRoots(Scene& scene) {
    // A root's Awake may move, add or destroy roots: walk a snapshot, and wake each one that is
    // still asleep where it now is (an object already woken by such a move is not woken again).
    std::vector<Ref<GameObject>> order;
    order.reserve(scene.roots.size());
    for (auto& r : scene.roots)
        order.emplace_back(r.get());
    for (auto& ref : order) {
        GameObject* g = ref.Get();
        if (!g || g->activeInTree) continue;
        const bool parentActive =
            g->parentPtr ? g->parentPtr->activeInTree : (g->scenePtr && g->scenePtr->loaded);
        g->UpdateActiveInTree(parentActive);
    }
}

void World::ProcessSceneOps() {
    auto ops = std::move(sceneOps);
    sceneOps.clear();
    for (auto& p : ops) {
        if (p.unload) {
            Scene* s = GetSceneByName(p.unloadName);
            if (!s) {
                Log::Error("UnloadScene: scene '" + p.unloadName + "' is not loaded");
                p.op->Finish(false);
                continue;
            }
            if (sceneCount() <= 1) {
                Log::Error("UnloadScene: '" + p.unloadName +
                           "' is the last open scene; load another one instead");
                p.op->Finish(false);
                continue;
            }
            UnloadSceneNow(*s);
            p.op->Finish(true);
            continue;
        }
        const SceneEntry& entry = p.entry;
        if (!p.loaded) {
            auto doc = ReadJsonFile(AssetPath(entry.path));
            if (doc) p.doc = std::move(*doc);
            if (!doc) {
                Log::Error(entry.path + ": scene '" + entry.name +
                           "' could not be read (missing file or bad JSON)");
                p.op->Finish(false);
                continue;
            }
            p.loaded = true;
            p.op->progressValue = 0.9f;
        }
        if (!p.op->allowSceneActivation) {
            sceneOps.push_back(std::move(p));
            continue;
        }
        // The new scene exists (asleep) before anything else happens, so that objects made while
        // the old scenes go or while its own objects wake land in it.
        ActivateScene(entry.name, p.buildIndex, p.doc, entry.path, p.mode);
        p.doc = nullptr;
        p.op->Finish(true);
    }
}

bool World::SetActiveScene(Scene* scene) {
    if (!scene || !scene->loaded || scene == ddolScene.get()) return false;
    activeScene = scene;
    return true;
}

Scene* World::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes)
        if (s->name == name) return s.get();
    return nullptr;
}

Scene* World::GetSceneAt(int index) const {
    return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[index].get() : nullptr;
}

int World::sceneCount() const {
    return static_cast<int>(scenes.size());
}

// ---- static helpers ------------------------------------------------------------------------------

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    World::Get().LoadSceneAsync(name, mode);
}
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    World::Get().LoadSceneAsync(buildIndex, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return World::Get().LoadSceneAsync(name, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return World::Get().LoadSceneAsync(buildIndex, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return World::Get().UnloadSceneAsync(name);
}
Scene* SceneManager::GetActiveScene() {
    return World::Get().ActiveScene();
}

} // namespace engine

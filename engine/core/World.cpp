#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

World* World::current = nullptr;
Behaviour* World::caller = nullptr;

namespace {
const bool coreTypesRegistered = [] {
    RegisterType<Transform>("Transform");
    RegisterType<Behaviour>("Behaviour");
    return true;
}();

} // namespace

World::World() {
    (void)coreTypesRegistered;
    previous = current;
    current = this;
    ddolScene = std::make_unique<Scene>();
    ddolScene->name = "DontDestroyOnLoad";
    ddolScene->loaded = true;
    ddolScene->handle = nextSceneHandle++;
    activeScene = &NewScene("Untitled", -1);
}

World::~World() {
    World* saved = current;
    current = this;
    // Objects first (their OnDisable/OnDestroy may still reach modules), then modules. Modules hear
    // of each scene's end first, as in an unload, so they stop delivering into it.
    for (auto& s : scenes)
        ForModules([&](WorldModule& m) { m.OnSceneUnloading(*s); });
    ForModules([&](WorldModule& m) { m.OnSceneUnloading(*ddolScene); });
    for (auto& s : scenes)
        while (!s->roots.empty())
            DetachAndFree(*s->roots.back());
    while (!ddolScene->roots.empty())
        DetachAndFree(*ddolScene->roots.back());
    for (auto* m : moduleOrder)
        m->OnObjectsDestroyed();
    moduleOrder.clear();
    // Module destructors may look modules up (to unregister): they find none rather than a half-cleared map.
    auto dying = std::move(modules);
    modules.clear();
    dying.clear();
    current = saved == this ? previous : saved;
}

World& World::Get() {
    if (!current) {
        Log::Assert("no World exists; create an engine::World first");
        std::abort();
    }
    return *current;
}

void World::ReportException(Behaviour* b, const char* what) {
    std::string where = b && b->owner ? " (in " + b->owner->Path() + ")" : "";
    Log::Exception(std::string(what) + where);
}

void World::AddModule(std::type_index type, std::unique_ptr<WorldModule> m) {
    WorldModule* raw = m.get();
    modules.emplace(type, std::move(m));
    moduleOrder.push_back(raw);
    std::stable_sort(moduleOrder.begin(), moduleOrder.end(),
                     [](auto* a, auto* b) { return a->order < b->order; });
}

template <class F> void World::ForModules(F&& f) {
    // Modules may be added from inside a slot; visit the ones present when the slot began.
    auto snapshot = moduleOrder;
    for (auto* m : snapshot)
        f(*m);
}

// ---- frame ---------------------------------------------------------------------------------------

void World::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

void World::Step(float realDt) {
    World* saved = current;
    current = this;
    if (realDt < 0) realDt = 0;
    auto& t = timeState;
    t.frameCount++;
    ProcessSceneOps();

    t.unscaledDeltaTime = realDt;
    t.deltaTime = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += realDt;
    t.realtime += realDt;

    ForModules([](WorldModule& m) { m.OnInput(); });
    FlushStarts();

    t.fixedAccumulator += t.deltaTime;
    const double step = t.fixedDeltaTime;
    while (t.timeScale > 0 && t.fixedAccumulator + 1e-9 >= step) {
        t.fixedAccumulator -= step;
        t.fixedTime += step;
        t.inFixedStep = true;
        FlushStarts();
        RunPass(&Behaviour::FixedUpdate);
        ForModules([&](WorldModule& m) { m.OnPhysicsStep(static_cast<float>(step)); });
        t.inFixedStep = false;
    }

    FlushStarts();
    RunPass(&Behaviour::Update);
    FlushStarts();
    ForModules([](WorldModule& m) { m.OnContinuations(); });
    RunDelayedCalls();
    FlushStarts();
    ForModules([](WorldModule& m) { m.OnAnimation(); });
    FlushStarts();
    RunPass(&Behaviour::LateUpdate);
    FlushStarts();
    ForModules([](WorldModule& m) { m.OnTweens(); });
    ForModules([](WorldModule& m) { m.OnUI(); });
    FlushStarts();
    ForModules([](WorldModule& m) { m.OnRender(); });

    ProcessDestroyQueue();
    ForModules([](WorldModule& m) { m.OnEndOfFrame(); });
    CompactRegistry();
    current = saved ? saved : this;
}

namespace {
// Destroy was called on it or on an ancestor: it never starts.
bool Condemned(const Component& c) {
    if (c.IsDestroyRequested()) return true;
    for (const GameObject* g = &c.gameObject(); g; g = g->parent())
        if (g->IsDestroyRequested()) return true;
    return false;
}
} // namespace

void World::FlushStarts() {
    for (int round = 0; round < 100 && !startQueue.empty(); ++round) {
        auto batch = std::move(startQueue);
        startQueue.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            b->startQueued = false;
            if (b->started || !b->enabledFlag || !b->owner->activeInTree || Condemned(*b)) continue;
            b->started = true;
            RunAs(b, [b] { b->Start(); });
        }
    }
}

void World::RunPass(void (Behaviour::*hook)()) {
    const size_t n = behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours[i];
        if (!b || !b->started || !b->enabledFlag || !b->owner->activeInTree) continue;
        RunAs(b, [b, hook] { (b->*hook)(); });
    }
}

void World::CompactRegistry() {
    if (!registryDirty) return;
    registryDirty = false;
    size_t w = 0;
    for (size_t r = 0; r < behaviours.size(); ++r) {
        if (!behaviours[r]) continue;
        behaviours[w] = behaviours[r];
        behaviours[w]->registryIndex = w;
        ++w;
    }
    behaviours.resize(w);
}

// ---- lifecycle -----------------------------------------------------------------------------------

void World::OnComponentAdded(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        b->registryIndex = behaviours.size();
        behaviours.push_back(b);
    }
    if (c.owner->activeInTree) ActivateComponent(c);
}

void World::UnregisterBehaviour(Behaviour& b) {
    if (b.registryIndex < behaviours.size() && behaviours[b.registryIndex] == &b) {
        behaviours[b.registryIndex] = nullptr;
        registryDirty = true;
    }
    b.registryIndex = SIZE_MAX;
}

namespace {
bool InDyingTree(const GameObject* g) {
    for (; g; g = g->parent())
        if (g->IsDying()) return true;
    return false;
}
} // namespace

void World::ActivateComponent(Component& c) {
    if (!c.owner->activeInTree || c.IsDestroyRequested()) return;
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!c.awakeCalled && InDyingTree(c.owner)) {
        // Its OnDestroy pass is over or under way: waking it now would leave it without one.
        if (b)
            Log::Error("a behaviour added to " + c.owner->Path() +
                       " while it is being destroyed is not woken");
        return;
    }
    if (!c.awakeCalled) {
        c.awakeCalled = true;
        RunAs(b, [&c, b] {
            c.InternalAwake();
            if (b) b->Awake();
        });
        if (!c.owner->activeInTree) return;
        // Plain components have no enabled flag: their first activation enables them too.
        if (!b) c.InternalOnEnable();
    }
    if (b && b->enabledFlag && !b->enableDelivered) {
        b->enableDelivered = true;
        ++enableHookDepth;
        RunAs(b, [b] {
            b->InternalOnEnable();
            b->OnEnable();
        });
        --enableHookDepth;
        if (!b->started && !b->startQueued && b->enableDelivered) {
            b->startQueued = true;
            startQueue.emplace_back(b);
        }
    }
}

void World::OnActivated(GameObject& go) {
    Ref<GameObject> keep(&go);
    for (size_t i = 0; i < go.components.size() && keep && go.activeInTree; ++i) {
        Component& c = *go.components[i];
        bool wasAwake = c.awakeCalled;
        ActivateComponent(c);
        if (!dynamic_cast<Behaviour*>(&c) && wasAwake) c.InternalOnEnable();
    }
}

void World::OnDeactivated(GameObject& go) {
    for (size_t i = 0; i < go.components.size(); ++i) {
        Component& c = *go.components[i];
        if (auto* b = dynamic_cast<Behaviour*>(&c)) {
            if (b->enableDelivered) {
                b->enableDelivered = false;
                ++enableHookDepth;
                RunAs(b, [b] {
                    b->OnDisable();
                    b->InternalOnDisable();
                });
                --enableHookDepth;
            }
        } else if (c.awakeCalled) {
            c.InternalOnDisable();
        }
    }
}

void World::OnBehaviourEnabledChanged(Behaviour& b) {
    if (b.enabledFlag) {
        if (b.awakeCalled && b.owner->activeInTree) ActivateComponent(b);
    } else if (b.enableDelivered) {
        b.enableDelivered = false;
        RunAs(&b, [&b] {
            b.OnDisable();
            b.InternalOnDisable();
        });
    }
}

// ---- objects -------------------------------------------------------------------------------------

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

GameObject& World::CreateGameObject(const std::string& name, Transform* parent) {
    return Adopt(std::make_unique<GameObject>(name), parent);
}

GameObject& World::Adopt(std::unique_ptr<GameObject> root, Transform* parent, Scene* scene) {
    GameObject& go = *root;
    if (parent) {
        GameObject& p = parent->gameObject();
        go.parentPtr = &p;
        go.SetSceneRecursive(p.scenePtr);
        p.childList.push_back(std::move(root));
        go.UpdateActiveInTree(p.activeInTree);
    } else {
        Scene* s = scene ? scene : activeScene;
        if (!s) {
            Log::Error("no open scene for " + go.Path() + "; it goes into a new empty scene");
            s = activeScene = &NewScene("Untitled", -1);
        }
        go.parentPtr = nullptr;
        go.SetSceneRecursive(s);
        s->roots.push_back(std::move(root));
        go.UpdateActiveInTree(s->loaded);
    }
    return go;
}

GameObject* World::Instantiate(const Template& tpl, Transform* parent) {
    SceneBuilder builder(tpl.source);
    auto root = builder.Build(tpl.root);
    if (!root) return nullptr;
    builder.ResolveReferences({root.get()});
    return &Adopt(std::move(root), parent);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    Json j = SerializeTree(original);
    SceneBuilder builder("copy of " + original.Path());
    auto root = builder.Build(j);
    if (!root) return nullptr;
    builder.ResolveReferences({root.get()});
    return &Adopt(std::move(root), parent);
}

void World::Destroy(Object* target, float delaySeconds) {
    if (!target) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::Error("Destroy: a Transform cannot be destroyed; destroy its GameObject");
        return;
    }
    if (delaySeconds > 0) {
        timedDestroys.push_back({target->Slot(), timeState.time + delaySeconds});
        return;
    }
    if (target->destroyRequested) return;
    target->destroyRequested = true;
    destroyQueue.push_back(target->Slot());
}

void World::DontDestroyOnLoad(GameObject& go) {
    if (go.parentPtr) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + go.Path());
        return;
    }
    if (go.scenePtr == ddolScene.get()) return;
    Scene* from = go.scenePtr;
    if (!from) return;
    auto it = std::find_if(from->roots.begin(), from->roots.end(), [&](auto& p) { return p.get() == &go; });
    if (it == from->roots.end()) return;
    auto owned = std::move(*it);
    from->roots.erase(it);
    go.dontDestroyOnLoad = true;
    go.SetSceneRecursive(ddolScene.get());
    ddolScene->roots.push_back(std::move(owned));
}

void World::ProcessDestroyQueue() {
    for (int round = 0; round < 100 && !destroyQueue.empty(); ++round) {
        auto batch = std::move(destroyQueue);
        destroyQueue.clear();
        for (auto& slot : batch)
            if (slot->target) DestroyNow(*slot->target);
    }
    if (destroyedThisFrame) {
        destroyedThisFrame = false;
        ForModules([](WorldModule& m) { m.OnObjectsDestroyed(); });
    }
}

void World::DestroyTree(GameObject& go) {
    // Disable the whole tree first, then tell every awake component it is going.
    std::vector<GameObject*> order;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        order.push_back(&g);
        for (auto& ch : g.childList)
            collect(*ch);
    };
    collect(go);
    for (auto* g : order)
        g->dying = true;
    for (auto* g : order) {
        g->destroyRequested = true;
        if (g->activeInTree) OnDeactivated(*g);
    }
    for (auto* g : order)
        for (size_t i = 0; i < g->components.size(); ++i) {
            Component& c = *g->components[i];
            c.destroyRequested = true;
            if (!c.awakeCalled) continue;
            auto* b = dynamic_cast<Behaviour*>(&c);
            RunAs(b, [&c, b] {
                if (b) b->OnDestroy();
                c.InternalOnDestroy();
            });
        }
    for (auto* g : order)
        g->activeInTree = false;
}

void World::FreeingComponents(GameObject& root, Component* only) {
    std::vector<Component*> list;
    if (only) {
        list.push_back(only);
    } else {
        std::function<void(GameObject&)> collect = [&](GameObject& g) {
            for (auto& c : g.components)
                list.push_back(c.get());
            for (auto& ch : g.childList)
                collect(*ch);
        };
        collect(root);
    }
    ForModules([&](WorldModule& m) { m.OnComponentsFreeing(list); });
}

void World::DetachAndFree(GameObject& go) {
    DestroyTree(go);
    std::unique_ptr<GameObject> owned;
    auto take = [&](std::vector<std::unique_ptr<GameObject>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &go; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    };
    if (go.parentPtr)
        take(go.parentPtr->childList);
    else if (go.scenePtr)
        take(go.scenePtr->roots);
    destroyedThisFrame = true;
    if (owned) FreeingComponents(go, nullptr);
    owned.reset();
}

void World::DestroyNow(Object& target) {
    if (auto* go = dynamic_cast<GameObject*>(&target)) {
        DetachAndFree(*go);
        return;
    }
    auto* c = dynamic_cast<Component*>(&target);
    if (!c) return;
    GameObject& owner = *c->owner;
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b && b->enableDelivered) {
        b->enableDelivered = false;
        RunAs(b, [b] {
            b->OnDisable();
            b->InternalOnDisable();
        });
    }
    if (c->awakeCalled)
        RunAs(b, [c, b] {
            if (b) b->OnDestroy();
            c->InternalOnDestroy();
        });
    auto it =
        std::find_if(owner.components.begin(), owner.components.end(), [&](auto& p) { return p.get() == c; });
    if (it != owner.components.end()) {
        auto owned = std::move(*it);
        owner.components.erase(it);
        FreeingComponents(owner, c);
    }
    destroyedThisFrame = true;
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        fn(g);
        for (size_t i = 0; i < g.childList.size(); ++i)
            walk(*g.childList[i]);
    };
    for (auto& s : scenes)
        if (s->loaded)
            for (size_t i = 0; i < s->roots.size(); ++i)
                walk(*s->roots[i]);
    for (size_t i = 0; i < ddolScene->roots.size(); ++i)
        walk(*ddolScene->roots[i]);
}

GameObject* World::Find(std::string_view nameOrPath) const {
    while (!nameOrPath.empty() && nameOrPath[0] == '/')
        nameOrPath.remove_prefix(1);
    GameObject* found = nullptr;
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        ForEachObject([&](GameObject& g) {
            if (!found && g.activeInTree && g.name == nameOrPath) found = &g;
        });
        return found;
    }
    std::string_view head = nameOrPath.substr(0, slash);
    std::string_view rest = nameOrPath.substr(slash + 1);
    auto tryScene = [&](const Scene& s) {
        for (auto& r : s.roots)
            if (!found && r->name == head) {
                GameObject* g = r->FindChild(rest);
                if (g && g->activeInTree) found = g;
            }
    };
    for (auto& s : scenes)
        if (s->loaded) tryScene(*s);
    tryScene(*ddolScene);
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& g) {
        if (!found && g.activeInTree && g.tag == tag) found = &g;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& g) {
        if (g.activeInTree && g.tag == tag) out.push_back(&g);
    });
    return out;
}

// ---- messages and delayed calls ------------------------------------------------------------------

bool World::CallMethod(Component& target, const std::string& method, const MessageArg& arg) {
    const TypeInfo* type = Reflection::Of(target);
    if (!type) return false;
    const MethodInfo* m = type->FindMethod(method, arg.kind);
    if (!m) return false;
    RunAs(dynamic_cast<Behaviour*>(&target), [&] { m->call(target, arg); });
    return true;
}

bool World::SendMessage(GameObject& target, const std::string& method, const MessageArg& arg,
                        SendMessageOptions options) {
    if (!target.activeInTree) return false;
    std::vector<Ref<Component>> receivers;
    for (auto& c : target.components)
        receivers.emplace_back(c.get());
    bool any = false;
    for (auto& r : receivers)
        if (Component* c = r.Get()) any = CallMethod(*c, method, arg) || any;
    if (!any && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + method + " has no receiver on " + target.Path());
    return any;
}

void World::RegisterInvoke(Behaviour& b, const std::string& method, float delay, float repeat) {
    invokes.push_back({Ref<Behaviour>(&b), method, timeState.time + std::max(0.0f, delay), repeat,
                       timeState.frameCount, invokeSeq++});
}

void World::CancelInvokes(Behaviour& b, const std::string* method) {
    for (auto& e : invokes)
        if (e.target.Get() == &b && (!method || e.method == *method)) e.cancelled = true;
}

bool World::HasInvoke(const Behaviour& b, const std::string* method) const {
    for (auto& e : invokes)
        if (!e.cancelled && !e.fired && e.target.Get() == &b && (!method || e.method == *method)) return true;
    return false;
}

void World::RunDelayedCalls() {
    const double now = timeState.time;
    const uint64_t frame = timeState.frameCount;
    std::vector<size_t> due;
    for (size_t i = 0; i < invokes.size(); ++i) {
        auto& e = invokes[i];
        if (!e.cancelled && !e.fired && e.due <= now + 1e-9 && e.frame < frame) due.push_back(i);
    }
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        return invokes[a].due != invokes[b].due ? invokes[a].due < invokes[b].due
                                                : invokes[a].seq < invokes[b].seq;
    });
    // Entries stay in seq order (appended with a growing seq, erased in place), so a call found by
    // seq sees a CancelInvoke made by an earlier call of this same batch.
    auto entryOf = [this](uint64_t seq) -> InvokeEntry* {
        auto it = std::lower_bound(invokes.begin(), invokes.end(), seq,
                                   [](const InvokeEntry& e, uint64_t s) { return e.seq < s; });
        return it != invokes.end() && it->seq == seq ? &*it : nullptr;
    };
    std::vector<uint64_t> runs;
    runs.reserve(due.size());
    for (size_t i : due)
        runs.push_back(invokes[i].seq);
    for (uint64_t seq : runs) {
        InvokeEntry* e = entryOf(seq);
        if (!e || e->cancelled) continue;
        if (e->repeat > 0) {
            // A long frame does not queue up missed repeats: the next call is the first one due
            // after now, on the original rhythm.
            e->due += e->repeat;
            if (e->due <= now + 1e-9) e->due += std::ceil((now + 1e-9 - e->due) / e->repeat) * e->repeat;
            if (e->due <= now + 1e-9) e->due += e->repeat;
        } else {
            e->fired = true;
        }
        Ref<Behaviour> target = e->target;
        const std::string method = e->method; // the entry may move while the call runs
        Behaviour* b = target.Get();
        if (!b || !b->owner->activeInTree) continue;
        if (!CallMethod(*b, method))
            Log::Error("Invoke: method '" + method + "' could not be called on " + b->owner->Path());
    }
    invokes.erase(std::remove_if(invokes.begin(), invokes.end(),
                                 [](const InvokeEntry& e) { return e.cancelled || e.fired || !e.target; }),
                  invokes.end());

    auto timed = std::move(timedDestroys);
    timedDestroys.clear();
    for (auto& t : timed) {
        if (!t.target->target) continue;
        if (t.due <= now + 1e-9)
            Destroy(t.target->target);
        else
            timedDestroys.push_back(std::move(t));
    }
}

// ---- scenes --------------------------------------------------------------------------------------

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

GameObject* Instantiate(const Template& tpl, Transform* parent) {
    return World::Get().Instantiate(tpl, parent);
}
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return World::Get().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject& original, Vector3 position, float rotation, Transform* parent) {
    GameObject* go = World::Get().Instantiate(original, parent);
    if (go) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    }
    return go;
}
GameObject* Instantiate(const Template& tpl, Vector3 position, float rotation, Transform* parent) {
    GameObject* go = World::Get().Instantiate(tpl, parent);
    if (go) {
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    }
    return go;
}
void Destroy(Object* target, float delaySeconds) {
    World::Get().Destroy(target, delaySeconds);
}
void DontDestroyOnLoad(GameObject& go) {
    World::Get().DontDestroyOnLoad(go);
}
bool SendMessage(GameObject& target, const std::string& method, const MessageArg& arg,
                 SendMessageOptions options) {
    return World::Get().SendMessage(target, method, arg, options);
}

float Time::deltaTime() {
    auto& t = World::Get().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::Get().time().unscaledDeltaTime;
}
float Time::time() {
    auto& t = World::Get().time();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::unscaledTime() {
    return static_cast<float>(World::Get().time().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(World::Get().time().realtime);
}
float Time::fixedDeltaTime() {
    return World::Get().time().fixedDeltaTime;
}
float Time::fixedTime() {
    return static_cast<float>(World::Get().time().fixedTime);
}
float Time::timeScale() {
    return World::Get().time().timeScale;
}
void Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Error("Time.SetTimeScale(" + std::to_string(scale) +
                   ") refused: the time scale must be a finite number >= 0");
        return;
    }
    World::Get().time().timeScale = scale;
}
uint64_t Time::frameCount() {
    return World::Get().time().frameCount;
}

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

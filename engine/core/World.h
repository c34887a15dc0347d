#pragma once
// The World runs the frame loop over the open scenes. One World is current at a time
// (World::Current()); the static helpers (Instantiate, Destroy, Time, SceneManager) use it.
// Frame order: see engine/core/README.md. Defined in World.cpp (frame, lifecycle, time),
// WorldObjects.cpp, WorldMessages.cpp and WorldScenes.cpp.
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// A module that fills a slot of the frame (physics, animation, tweens, UI, render, tasks ...).
class WorldModule {
public:
    virtual ~WorldModule() = default;
    virtual void OnInput() {}
    virtual void OnPhysicsStep(float dt) {} // inside each fixed step, after FixedUpdate
    virtual void OnContinuations() {}       // task continuations; delayed calls follow
    virtual void OnAnimation() {}
    virtual void OnTweens() {}
    virtual void OnUI() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}       // after destruction (preference commits)
    virtual void OnObjectsDestroyed() {} // some objects died this frame
    // These components had their OnDestroy and are about to be freed (still valid here).
    virtual void OnComponentsFreeing(const std::vector<Component*>&) {}
    virtual void OnSceneUnloading(Scene&) {}
    int order = 0; // lower runs first within a slot
};

struct SceneEntry {
    std::string name;
    std::string path; // relative to assets/
};

struct TimeState {
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f, timeScale = 1, maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current; }
    static World& Get(); // asserts a current world

    // One frame of `realDeltaSeconds` of real time.
    void Step(float realDeltaSeconds);
    void StepFrames(int frames, float realDeltaSeconds = 1.0f / 60.0f);
    // The clocks, read-only: the frame loop advances them and the setters below are the only
    // other writers.
    const TimeState& time() const { return timeState; }
    // Refuses negative and non-finite values with an error (Time::SetTimeScale comes here).
    void SetTimeScale(float scale);
    // The longest game-time step one frame may take; refuses values that are not finite and > 0.
    void SetMaximumDeltaTime(float seconds);
    // Real time that passed outside any frame (a suspended device); only real time moves.
    void AdvanceRealtime(double seconds);

    // ---- objects
    GameObject& CreateGameObject(const std::string& name, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Places a detached tree (from SceneBuilder) under parent or in the active scene and activates it.
    GameObject& Adopt(std::unique_ptr<GameObject> root, Transform* parent = nullptr, Scene* scene = nullptr);
    void Destroy(Object* target, float delaySeconds = 0);
    void DontDestroyOnLoad(GameObject& go);

    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](GameObject& g) {
            if (found || (!includeInactive && !g.activeInHierarchy())) return;
            found = g.GetComponent<T>();
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject& g) {
            if (!includeInactive && !g.activeInHierarchy()) return;
            for (auto* c : g.GetComponents<T>())
                out.push_back(c);
        });
        return out;
    }
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;

    // ---- messages
    bool SendMessage(GameObject& target, const std::string& method, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    // Calls a registered method on one component (UI bindings, animation events).
    bool CallMethod(Component& target, const std::string& method, const MessageArg& arg = {});

    // ---- scenes
    void SetBuildList(std::vector<SceneEntry> scenes);
    // The build list; assets/scenes/build.json unless one was set.
    const std::vector<SceneEntry>& BuildList();
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // A scene file outside the build list (the asset catalogue's scenes); `path` is relative to
    // assets/ or absolute. Same timing and activation rules as a build-list load; buildIndex -1.
    std::shared_ptr<AsyncOperation> LoadSceneFileAsync(const std::string& path, const std::string& name,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    Scene* ActiveScene() const { return activeScene; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneAt(int index) const;
    int sceneCount() const; // loaded scenes, without the keep-alive one
    Scene& DontDestroyScene() { return *ddolScene; }
    // Called with (scene, mode) after a scene's objects are all awake.
    std::vector<std::function<void(Scene&, LoadSceneMode)>> sceneLoaded;
    std::vector<std::function<void(Scene&)>> sceneUnloaded;
    // A scene built from JSON right now, for tests and tools. Additive: it joins the open scenes.
    // Single: as a build-list load, it is the active scene before its first Awake, the other open
    // scenes are unloaded and the sceneLoaded callbacks run.
    Scene& LoadSceneFromJson(const Json& doc, const std::string& name, const std::string& source = "<json>",
                             LoadSceneMode mode = LoadSceneMode::Additive);

    // ---- modules
    template <class M> M& GetOrAddModule() {
        auto it = modules.find(typeid(M));
        if (it != modules.end()) return static_cast<M&>(*it->second);
        auto m = std::make_unique<M>();
        M& ref = *m;
        AddModule(typeid(M), std::move(m));
        return ref;
    }
    template <class M> M* FindModule() const {
        auto it = modules.find(typeid(M));
        return it == modules.end() ? nullptr : static_cast<M*>(it->second.get());
    }

    // The behaviour whose code is running now (tasks bind to it).
    static Behaviour* CurrentCaller() { return caller; }
    // Runs fn as `b`'s code: sets the caller and turns any exception into a logged one.
    template <class F> static void RunAs(Behaviour* b, F&& fn) {
        Behaviour* saved = caller;
        caller = b;
        try {
            fn();
        } catch (const std::exception& e) {
            ReportException(b, e.what());
        } catch (...) {
            ReportException(b, "unknown exception");
        }
        caller = saved;
    }
    static void ReportException(Behaviour* b, const char* what);

private:
    friend class GameObject;
    friend class Behaviour;
    // The object model's hooks: activation, components, enabled flags and delayed calls reach the
    // World only through GameObject and Behaviour.
    void OnActivated(GameObject& go);
    void OnDeactivated(GameObject& go);
    void OnComponentAdded(Component& c);
    void OnBehaviourEnabledChanged(Behaviour& b);
    void RegisterInvoke(Behaviour& b, const std::string& method, float delay, float repeat);
    void CancelInvokes(Behaviour& b, const std::string* method);
    bool HasInvoke(const Behaviour& b, const std::string* method) const;
    void UnregisterBehaviour(Behaviour& b);

    struct InvokeEntry {
        Ref<Behaviour> target;
        std::string method;
        double due;
        float repeat;
        uint64_t frame;
        uint64_t seq;
        bool cancelled = false;
        bool fired = false; // a one-shot call that ran
    };
    struct TimedDestroy {
        std::shared_ptr<ObjectSlot> target;
        double due;
    };
    struct PendingSceneOp {
        std::shared_ptr<AsyncOperation> op;
        int buildIndex = -1;
        SceneEntry entry; // copied at request time, so a later SetBuildList cannot pull it away
        std::string unloadName;
        LoadSceneMode mode = LoadSceneMode::Single;
        bool unload = false;
        bool loaded = false; // file read, waiting for activation
        Json doc;
    };

    void AddModule(std::type_index type, std::unique_ptr<WorldModule> m);
    template <class F> void ForModules(F&& f) {
        // Modules may be added from inside a slot; visit the ones present when the slot began.
        auto snapshot = moduleOrder;
        for (auto* m : snapshot)
            f(*m);
    }
    void FlushStarts();
    void RunPass(void (Behaviour::*hook)());
    void RunDelayedCalls();
    void ProcessDestroyQueue();
    void DestroyNow(Object& target);
    void DestroyTree(GameObject& go);
    void DetachAndFree(GameObject& go);
    // Tells the modules which components are about to be freed (one, or a whole tree).
    void FreeingComponents(GameObject& root, Component* only);
    void ProcessSceneOps();
    void UnloadSceneNow(Scene& scene);
    // Builds the objects of `doc` into `scene` (asleep until all are built), then wakes every root.
    void PopulateScene(Scene& scene, const Json& doc, const std::string& source);
    Scene& ActivateScene(const std::string& name, int buildIndex, const Json& doc, const std::string& source,
                         LoadSceneMode mode);
    void WakeRoots(Scene& scene);
    void ActivateComponent(Component& c);
    Scene& NewScene(const std::string& name, int buildIndex);
    Scene* SceneByHandle(uint64_t h) const;
    void CompactRegistry();
    bool ResolveBuildIndex(const std::string& name, int& index) const;

    static World* current;
    static Behaviour* caller;
    World* previous = nullptr;

    TimeState timeState;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> ddolScene;
    Scene* activeScene = nullptr;
    uint64_t nextSceneHandle = 1;
    std::vector<SceneEntry> buildList;
    bool buildListTried = false;
    std::vector<PendingSceneOp> sceneOps;

    std::vector<Behaviour*> behaviours; // creation order; nullptr after removal
    bool registryDirty = false;
    std::vector<Ref<Behaviour>> startQueue;
    std::vector<InvokeEntry> invokes;
    uint64_t invokeSeq = 0;
    std::vector<std::shared_ptr<ObjectSlot>> destroyQueue;
    std::vector<TimedDestroy> timedDestroys;
    bool destroyedThisFrame = false;
    int enableHookDepth = 0; // inside OnEnable/OnDisable of an activation change

    std::map<std::type_index, std::unique_ptr<WorldModule>> modules;
    std::vector<WorldModule*> moduleOrder;
};

// Static helpers over World::Current().
GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, float rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Template& tpl, Vector3 position, float rotation, Transform* parent = nullptr);
void Destroy(Object* target, float delaySeconds = 0);
inline void Destroy(Object& target, float delaySeconds = 0) {
    Destroy(&target, delaySeconds);
}
void DontDestroyOnLoad(GameObject& go);
bool SendMessage(GameObject& target, const std::string& method, const MessageArg& arg = {},
                 SendMessageOptions options = SendMessageOptions::RequireReceiver);
inline bool SendMessage(GameObject& target, const std::string& method, SendMessageOptions options) {
    return SendMessage(target, method, {}, options);
}

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
};

class SceneManager {
public:
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
};

} // namespace engine

/*
 * Runs the frame loop and delivers the lifecycle hooks of behaviours. Step advances the clocks,
 * then alternates behaviour passes with module phases in a fixed order and ends with queued
 * destruction. Activation wakes and enables a component, then queues behaviours for Start, which
 * FlushStarts delivers between phases. The passes walk one registry whose freed slots stay null
 * until the end of the frame. The static current pointer tells World::Get, and through it the Time
 * functions, which world is meant.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

// Set by the constructor, and switched for the duration of Step and of the destructor.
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
    // Remembered so that destroying a nested world makes the outer one current again.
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
    // Hooks run during the teardown may change the root list, so it is read afresh each round
    // instead of being iterated.
    for (auto& s : scenes)
        while (!s->roots.empty())
            DetachAndFree(*s->roots.back());
    // Freed last, so objects in this scene outlive those of the ordinary scenes.
    while (!ddolScene->roots.empty())
        DetachAndFree(*ddolScene->roots.back());
    for (auto* m : moduleOrder)
        m->OnObjectsDestroyed();
    // These raw pointers would dangle once the modules are freed, so they go first.
    moduleOrder.clear();
    // Module destructors may look modules up (to unregister): they find none rather than a half-cleared map.
    auto dying = std::move(modules);
    modules.clear();
    dying.clear();
    // Falls back to the previous world only if this one was current; otherwise the world that was
    // current stays so.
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
    // Modules of equal order keep the sequence in which they were added.
    std::stable_sort(moduleOrder.begin(), moduleOrder.end(),
                     [](auto* a, auto* b) { return a->order < b->order; });
}

// ---- frame ---------------------------------------------------------------------------------------

void World::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        Step(dt);
}

void World::SetTimeScale(float scale) {
    // Zero is allowed and pauses scaled time: deltaTime becomes 0 and no fixed steps run.
    if (!std::isfinite(scale) || scale < 0) {
        Log::Error("Time.SetTimeScale(" + std::to_string(scale) +
                   ") refused: the time scale must be a finite number >= 0");
        return;
    }
    timeState.timeScale = scale;
}

void World::SetMaximumDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        Log::Error("SetMaximumDeltaTime(" + std::to_string(seconds) +
                   ") refused: the longest step must be a finite number > 0");
        return;
    }
    timeState.maximumDeltaTime = seconds;
}

void World::AdvanceRealtime(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Error("AdvanceRealtime(" + std::to_string(seconds) + ") refused: real time only moves forward");
        return;
    }
    // Only realtime moves; the frame clocks and the fixed-step accumulator are left alone.
    timeState.realtime += seconds;
}

void World::Step(float realDt) {
    World* saved = current;
    current = this;
    if (realDt < 0) realDt = 0;
    auto& t = timeState;
    t.frameCount++;
    ProcessSceneOps();

    t.unscaledDeltaTime = realDt;
    // The cap applies before the scale, so a step of 0.5 with a maximum of 0.1 and a scale of 2
    // gives 0.2. It also bounds how many fixed steps a long frame can cause. The unscaled clocks
    // take the full step.
    t.deltaTime = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += realDt;
    t.realtime += realDt;

    ForModules([](WorldModule& m) { m.OnInput(); });
    FlushStarts();

    t.fixedAccumulator += t.deltaTime;
    const double step = t.fixedDeltaTime;
    // Whole steps are taken and the rest is carried over: 0.05 with a step of 0.02 runs twice and
    // leaves 0.01. The small tolerance stops rounding from delaying a step that is due. timeScale
    // is tested each round, so a hook that pauses the game ends the loop.
    while (t.timeScale > 0 && t.fixedAccumulator + 1e-9 >= step) {
        t.fixedAccumulator -= step;
        t.fixedTime += step;
        // While set, Time::deltaTime and Time::time report the fixed clock to the hooks and
        // modules run here.
        t.inFixedStep = true;
        FlushStarts();
        RunPass(&Behaviour::FixedUpdate);
        ForModules([&](WorldModule& m) { m.OnPhysicsStep(static_cast<float>(step)); });
        t.inFixedStep = false;
    }

    // Repeated between phases so that behaviours enabled in one phase get Start before the next
    // begins.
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

    // Queued destruction waits until rendering is done, so the phases above still meet those
    // objects.
    ProcessDestroyQueue();
    ForModules([](WorldModule& m) { m.OnEndOfFrame(); });
    // Slots may move only here, when none of this frame's passes is still walking the registry.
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
    // Start may queue further behaviours, which the next round picks up. The limit of 100 rounds
    // stops an endless chain from hanging the frame; what remains waits for the next flush.
    for (int round = 0; round < 100 && !startQueue.empty(); ++round) {
        auto batch = std::move(startQueue);
        startQueue.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.Get();
            if (!b) continue;
            // Cleared before the checks, so a behaviour skipped while disabled or inactive can be
            // queued again when it is next enabled.
            b->startQueued = false;
            if (b->started || !b->enabledFlag || !b->owner->activeInTree || Condemned(*b)) continue;
            // Set before the call, so Start cannot be delivered twice even if it toggles its own
            // behaviour.
            b->started = true;
            RunAs(b, [b] { b->Start(); });
        }
    }
}

void World::RunPass(void (Behaviour::*hook)()) {
    // The count is taken once: behaviours added by a hook wait for the next pass. Indexing stays
    // valid when the vector grows.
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
        // UnregisterBehaviour finds the slot by this index, so it must follow the move: [A, null,
        // B] becomes [A, B] and B's index drops from 2 to 1.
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
        // The slot is emptied, not erased, because erasing would shift the indices of later
        // behaviours and upset a pass in progress.
        behaviours[b.registryIndex] = nullptr;
        registryDirty = true;
    }
    // Fails the bounds check above, so a second call does nothing.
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
        // Set before the hooks, so an activation triggered from within Awake does not wake the
        // component again.
        c.awakeCalled = true;
        RunAs(b, [&c, b] {
            c.InternalAwake();
            if (b) b->Awake();
        });
        // Awake may have deactivated the object; enabling is then left to the next activation.
        if (!c.owner->activeInTree) return;
        // Plain components have no enabled flag: their first activation enables them too.
        if (!b) c.InternalOnEnable();
    }
    // enableDelivered pairs each OnEnable with one OnDisable, so repeated activation has no
    // effect.
    if (b && b->enabledFlag && !b->enableDelivered) {
        b->enableDelivered = true;
        ++enableHookDepth;
        RunAs(b, [b] {
            b->InternalOnEnable();
            b->OnEnable();
        });
        --enableHookDepth;
        // OnEnable may have disabled the behaviour again, which clears enableDelivered; then no
        // Start is queued.
        if (!b->started && !b->startQueued && b->enableDelivered) {
            b->startQueued = true;
            startQueue.emplace_back(b);
        }
    }
}

void World::OnActivated(GameObject& go) {
    Ref<GameObject> keep(&go);
    // Hooks may add components, deactivate the object or destroy it, hence the index and the
    // checks before each round.
    for (size_t i = 0; i < go.components.size() && keep && go.activeInTree; ++i) {
        Component& c = *go.components[i];
        bool wasAwake = c.awakeCalled;
        ActivateComponent(c);
        // ActivateComponent enables a plain component only on its first activation. Later ones are
        // handled here, and wasAwake prevents a double enable on the first.
        if (!dynamic_cast<Behaviour*>(&c) && wasAwake) c.InternalOnEnable();
    }
}

void World::OnDeactivated(GameObject& go) {
    for (size_t i = 0; i < go.components.size(); ++i) {
        Component& c = *go.components[i];
        if (auto* b = dynamic_cast<Behaviour*>(&c)) {
            if (b->enableDelivered) {
                // Cleared before the hooks, so a nested deactivation does not deliver OnDisable
                // twice. The hooks run in the reverse order of enabling.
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
        // Before Awake or on an inactive object only the flag counts; a later activation acts on
        // it.
        if (b.awakeCalled && b.owner->activeInTree) ActivateComponent(b);
    } else if (b.enableDelivered) {
        b.enableDelivered = false;
        RunAs(&b, [&b] {
            b.OnDisable();
            b.InternalOnDisable();
        });
    }
}

// ---- time ----------------------------------------------------------------------------------------

float Time::deltaTime() {
    const auto& t = World::Get().time();
    return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return World::Get().time().unscaledDeltaTime;
}
float Time::time() {
    const auto& t = World::Get().time();
    // Inside a fixed step this moves in whole steps: a frame of 0.05 with a step of 0.02 advances
    // it by 0.04.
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
    World::Get().SetTimeScale(scale);
}
uint64_t Time::frameCount() {
    return World::Get().time().frameCount;
}

} // namespace engine

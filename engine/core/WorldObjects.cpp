/*
 * Creates, copies, finds and destroys game objects. New objects, whether empty, built from a
 * template or copied, go through Adopt, which hands ownership to a parent's child list or a
 * scene's root list and then activates the tree. Destruction has two stages: Destroy only queues a
 * slot, and ProcessDestroyQueue later runs the hooks, detaches the object, informs the modules and
 * frees it. Lookups walk the loaded scenes first and the keep-alive scene last.
 */
#include "engine/core/World.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <functional>

namespace engine {

// ---- objects -------------------------------------------------------------------------------------

GameObject& World::CreateGameObject(const std::string& name, Transform* parent) {
    return Adopt(std::make_unique<GameObject>(name), parent);
}

GameObject& World::Adopt(std::unique_ptr<GameObject> root, Transform* parent, Scene* scene) {
    // The reference stays valid after root is moved into a list, because only the owning pointer
    // moves, not the object.
    GameObject& go = *root;
    if (parent) {
        GameObject& p = parent->gameObject();
        go.parentPtr = &p;
        go.SetSceneRecursive(p.scenePtr);
        p.childList.push_back(std::move(root));
        // Activation comes last, so that code it runs finds the object already linked to its
        // parent and scene. An inactive parent passes false on.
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
        // Objects put into a scene that is still loading stay asleep, since loaded is false until
        // then.
        go.UpdateActiveInTree(s->loaded);
    }
    return go;
}

GameObject* World::Instantiate(const Template& tpl, Transform* parent) {
    SceneBuilder builder(tpl.source);
    auto root = builder.Build(tpl.root);
    if (!root) return nullptr;
    // References are resolved before Adopt, so they are in place when the tree is activated.
    builder.ResolveReferences({root.get()});
    return &Adopt(std::move(root), parent);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    // The copy is made by serializing the original and building a new tree from the result, so it
    // carries over only what SerializeTree writes.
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
    // A delayed request does not set destroyRequested, so an immediate Destroy can still overtake
    // it. With several delays for one object, the earliest takes effect.
    if (delaySeconds > 0) {
        timedDestroys.push_back({target->Slot(), timeState.time + delaySeconds});
        return;
    }
    // A second request for the same object is dropped, which keeps it from being queued twice.
    if (target->destroyRequested) return;
    target->destroyRequested = true;
    destroyQueue.push_back(target->Slot());
}

void World::DontDestroyOnLoad(GameObject& go) {
    if (go.parentPtr) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + go.Path());
        return;
    }
    // An object already in the keep-alive scene is left as it is, so repeated calls do no harm.
    if (go.scenePtr == ddolScene.get()) return;
    Scene* from = go.scenePtr;
    if (!from) return;
    auto it = std::find_if(from->roots.begin(), from->roots.end(), [&](auto& p) { return p.get() == &go; });
    if (it == from->roots.end()) return;
    // Ownership is taken out before the erase; erasing the element while it still held the object
    // would free it.
    auto owned = std::move(*it);
    from->roots.erase(it);
    go.dontDestroyOnLoad = true;
    go.SetSceneRecursive(ddolScene.get());
    ddolScene->roots.push_back(std::move(owned));
}

void World::ProcessDestroyQueue() {
    // Hooks run by DestroyNow may call Destroy again, so each round works on its own batch and new
    // requests form the next one. The limit of 100 rounds stops an endless chain; what is left
    // stays queued for the next call.
    for (int round = 0; round < 100 && !destroyQueue.empty(); ++round) {
        auto batch = std::move(destroyQueue);
        destroyQueue.clear();
        // The slot's target is null if the object has already been freed, for example a child
        // whose parent came earlier in the batch.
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
    // Parents are collected before their children, and the loops below deliver their hooks in that
    // order.
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        order.push_back(&g);
        for (auto& ch : g.childList)
            collect(*ch);
    };
    collect(go);
    // The whole tree is marked before the first hook runs, so a hook on one object already sees
    // the others as dying.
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
    // This flag is cleared only after the OnDestroy hooks, which therefore still see objects that
    // were active as active in the tree.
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
    // The order matters: hooks run while the object is still attached, then it leaves its list,
    // then the modules hear about its components while the pointers are valid, and only then is
    // the memory released.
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
    // Freeing the root also frees its children and components, which it owns through unique_ptr.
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
    // enableDelivered is cleared before the hook so that OnDisable cannot be delivered a second
    // time. A behaviour that never got its enable hook skips this step.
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
    // The search comes after the hooks because they may have changed the component list. The
    // component is freed when owned leaves its block, after FreeingComponents has told the
    // modules.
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
        // Indexing lets fn append children or roots during the walk, and these are visited too.
        // The scene list itself is iterated directly, so fn must not open or close a scene.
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
    // Leading slashes are dropped, so "/Player" finds the same object as "Player", at any depth.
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
    // For "A/B/C" the head "A" must be the name of a root, and "B/C" is looked up below it. If
    // that gives nothing active, the search goes on with the next root named "A".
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
        // ForEachObject cannot be stopped early, so the check on found keeps the first match while
        // the walk runs to its end.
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
        // The position and rotation are applied after Adopt has placed and activated the copy,
        // replacing the values it was built with.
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

} // namespace engine

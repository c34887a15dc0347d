/*
 * Builds and changes the scene tree: ownership of children and components, name paths, and active
 * state. An object is active in the tree only if its own flag is set and its parent, or for a root
 * its loaded scene, is active. SetActive and Reparent both work out that parent state and hand it
 * to UpdateActiveInTree, which notifies the World and then carries the result down to the
 * children.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    // The transform is placed directly, not through AttachComponent, so the World gets no
    // OnComponentAdded call for it. Being first in the list, it is the last to be popped in the
    // destructor.
    auto t = std::make_unique<Transform>();
    t->owner = this;
    transformPtr = t.get();
    components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then components in reverse order of addition; the transform goes last.
    childList.clear();
    while (!components.empty())
        components.pop_back();
}

void GameObject::SetActive(bool value) {
    if (activeFlag == value) return;
    // Refuses a change only while this object's own activation callbacks run, which would
    // otherwise re-enter the same transition; other objects may still be switched from inside a
    // hook.
    if (World* w = World::Current(); w && w->enableHookDepth > 0 && changingActive) {
        Log::Error("SetActive(" + std::string(value ? "true" : "false") + ") on " + Path() +
                   " refused: called from its own OnEnable/OnDisable while it is being (de)activated");
        return;
    }
    activeFlag = value;
    bool parentActive = parentPtr ? parentPtr->activeInTree : (scenePtr && scenePtr->isLoaded());
    UpdateActiveInTree(parentActive);
}

void GameObject::UpdateActiveInTree(bool parentActive) {
    bool now = parentActive && activeFlag;
    // An unchanged result ends the walk here: a child switched on under an inactive parent stays
    // inactive, and its subtree needs no visit.
    if (now == activeInTree) return;
    activeInTree = now;
    World* w = World::Current();
    if (w) {
        Ref<GameObject> self(this);
        // The previous value is saved because activation changes can nest; an inner one must not
        // clear the flag while the outer is still running.
        const bool was = changingActive;
        changingActive = true;
        if (now)
            w->OnActivated(*this);
        else
            w->OnDeactivated(*this);
        if (self) changingActive = was;
    }
    // A callback may have changed our state again; children follow what holds now.
    for (size_t i = 0; i < childList.size(); ++i)
        childList[i]->UpdateActiveInTree(activeInTree);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->owner = this;
    // The component is owned and listed before the World hears of it, so hooks run from that call
    // can already find it through the object.
    components.push_back(std::move(c));
    if (World* w = World::Current()) w->OnComponentAdded(ref);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const TypeInfo* type = Reflection::Find(typeName);
    if (!type || !type->factory) {
        Log::Error("AddComponent: unknown component type '" + std::string(typeName) + "' on " + Path());
        return nullptr;
    }
    auto c = type->factory();
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

// Empty segments are skipped, so "A//B" equals "A/B" and an empty path returns this object. Among
// siblings of the same name the first wins, with no backtracking to later ones.
GameObject* GameObject::FindChild(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& ch : cur->childList)
            if (ch->name == seg) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* g = parentPtr; g; g = g->parentPtr)
        p = g->name + "/" + p;
    return p;
}

void GameObject::SetSceneRecursive(Scene* s) {
    scenePtr = s;
    for (auto& ch : childList)
        ch->SetSceneRecursive(s);
}

// Takes the owning pointer out of the old list, then links the object under its new place. Parent
// and scene are set before UpdateActiveInTree, so activation callbacks see the final position.
// Reparenting to the current parent moves the object to the end of its children.
void GameObject::Reparent(GameObject* newParent) {
    std::unique_ptr<GameObject> self;
    if (parentPtr) {
        auto& list = parentPtr->childList;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    } else if (scenePtr) {
        auto& list = scenePtr->roots;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    }
    if (!self) {
        Log::Error("SetParent: " + Path() + " is not in a scene; use World::Adopt for detached objects");
        return;
    }
    if (newParent) {
        parentPtr = newParent;
        SetSceneRecursive(newParent->scenePtr);
        newParent->childList.push_back(std::move(self));
        UpdateActiveInTree(newParent->activeInTree);
    } else {
        Scene* target = scenePtr;
        World* w = World::Current();
        // An object marked dontDestroyOnLoad stays in its own scene; others become roots of the
        // active scene when there is one.
        if (!dontDestroyOnLoad && w && w->ActiveScene()) target = w->ActiveScene();
        if (!target) {
            Log::Error("SetParent: no open scene to put " + Path() + " in");
            // With no target, scenePtr is null too, so the object must have come from a parent's
            // list; parentPtr is still unchanged and takes it back, as the last child.
            parentPtr->childList.push_back(std::move(self));
            return;
        }
        parentPtr = nullptr;
        SetSceneRecursive(target);
        target->roots.push_back(std::move(self));
        UpdateActiveInTree(target->isLoaded());
    }
}

} // namespace engine

#pragma once
// A node of the scene tree: identity, parent and children, components and active state.
// It owns its children and its components; the scene owns the roots.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transformPtr; }
    Scene* scene() const { return scenePtr; }
    GameObject* parent() const { return parentPtr; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return childList; }

    bool activeSelf() const { return activeFlag; }
    bool activeInHierarchy() const { return activeInTree; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Adds a component; Awake/OnEnable run inside this call when the object is active in hierarchy.
    template <class T> T& AddComponent() {
        auto c = std::make_unique<T>();
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }
    // By registered type name; nullptr (and an error) for unknown names.
    Component* AddComponent(std::string_view typeName);

    template <class T> T* GetComponent() const {
        for (auto& c : components)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->IsDestroyRequested()) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* p = dynamic_cast<T*>(c.get()); p && !c->IsDestroyRequested()) out.push_back(p);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInTree) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (auto& ch : childList)
            if (auto* p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parentPtr)
            if (includeInactive || g->activeInTree)
                if (auto* p = g->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    // Its OnDisable/OnDestroy pass has begun (destroyed at the end of this frame or unloading).
    bool IsDying() const { return dying; }

    // Child by name path ("A/B"), active or not.
    GameObject* FindChild(std::string_view path) const;
    // "Root/Child/Leaf".
    std::string Path() const;

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    friend class SceneBuilder;
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInTree) return;
        for (auto* p : GetComponents<T>())
            out.push_back(p);
        for (auto& ch : childList)
            ch->CollectInChildren<T>(out, includeInactive);
    }
    void AttachComponent(std::unique_ptr<Component> c);
    // Moves this object under newParent (nullptr: a root of the active scene, or of its own scene).
    void Reparent(GameObject* newParent);
    void SetSceneRecursive(Scene* s);
    void UpdateActiveInTree(bool parentActive);

    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<GameObject>> childList;
    Transform* transformPtr = nullptr; // components[0], lives as long as this object
    GameObject* parentPtr = nullptr;
    Scene* scenePtr = nullptr;
    bool activeFlag = true;
    bool activeInTree = false; // false until placed in a loaded scene
    bool dontDestroyOnLoad = false;
    bool dying = false;          // its OnDisable/OnDestroy calls are running or done
    bool changingActive = false; // its own OnEnable/OnDisable of an activation change are running
};

template <class T> T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return owner->GetComponentInParent<T>(includeInactive);
}

} // namespace engine

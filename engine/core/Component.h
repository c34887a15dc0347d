#pragma once
// Components: the unit of game behaviour. A Behaviour receives the lifecycle hooks the World calls
// (order documented in engine/core/README.md). Contact hook argument types belong to engine/physics.
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class TypeInfo;
class World;
struct Collision2D;
class Collider2D;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // The reflected type of this component (nullptr for unregistered types).
    const TypeInfo* Type() const;
    bool AwakeCalled() const { return awakeCalled; }

protected:
    friend class GameObject;
    friend class World;
    virtual void InternalAwake() {}
    virtual void InternalOnEnable() {}
    virtual void InternalOnDisable() {}
    virtual void InternalOnDestroy() {}

    GameObject* owner = nullptr; // the owner outlives its components
    bool awakeCalled = false;
};

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool Started() const { return started; }

    // Delayed calls by registered method name, in game time.
    void Invoke(const std::string& method, float seconds);
    void InvokeRepeating(const std::string& method, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking() const;
    bool IsInvoking(const std::string& method) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Contact hooks, delivered by engine/physics after each step.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionStay2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

private:
    friend class World;
    friend class GameObject;
    bool enabledFlag = true;
    bool started = false;
    bool enableDelivered = false; // OnEnable ran and OnDisable has not
    bool startQueued = false;
    size_t registryIndex = SIZE_MAX;
};

} // namespace engine

#pragma once
// Base of everything that lives in a scene, and the checked handle `Ref<T>` that reaches it.
// A handle shares a small slot with its target; the target clears the slot when it dies, so a
// handle never dangles: it reads as empty, and dereferencing it raises MissingReferenceError,
// which the frame loop catches and logs around every callback.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

struct ObjectSlot {
    Object* target = nullptr;
};

class MissingReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const { return instanceId; }
    // True once Destroy was called on it (it stays usable until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested; }
    const std::shared_ptr<ObjectSlot>& Slot() const { return slot; }
    // A live object by id (copies of live trees keep references to objects outside them this way).
    static Object* FindByInstanceId(uint64_t id);

protected:
    friend class World;
    bool destroyRequested = false;

private:
    std::shared_ptr<ObjectSlot> slot;
    uint64_t instanceId;
};

[[noreturn]] void ThrowMissingReference(const char* typeName);

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : slot(target ? static_cast<const Object*>(target)->Slot() : nullptr) {}
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : slot(other.RawSlot()) {}

    T* Get() const {
        if (!slot || !slot->target) return nullptr;
        return static_cast<T*>(dynamic_cast<T*>(slot->target));
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    T& Checked() const {
        T* p = Get();
        if (!p) ThrowMissingReference(typeid(T).name());
        return *p;
    }
    void Reset() { slot.reset(); }
    // Same target (or both empty after their targets died).
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* p) const { return Get() == p; }
    const std::shared_ptr<ObjectSlot>& RawSlot() const { return slot; }

    // Typed view of a handle to a base: empty when the target is not a U.
    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

private:
    std::shared_ptr<ObjectSlot> slot;
};

} // namespace engine

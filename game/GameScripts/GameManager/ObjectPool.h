#pragma once
// The storage behind a Pooling component: parked (inactive) objects handed out newest first, with the
// four steps (create, take, return, destroy) supplied by the owner. It never tracks objects that are
// out. Parked objects are held by checked handles, so one destroyed while parked is skipped, never
// handed out. Frame-loop thread only.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

class ObjectPool {
public:
    // Both hand out the object returned last; they differ only in whether room is reserved up front.
    enum class Storage { Stack, LinkedList };

    struct Steps {
        std::function<engine::GameObject*()> create; // nullptr: nothing could be made
        std::function<void(engine::GameObject&)> onGet;
        std::function<void(engine::GameObject&)> onRelease;
        std::function<void(engine::GameObject&)> onDestroy;
    };

    // maxSize is the most parked objects kept (at least 1); defaultCapacity only reserves room
    // (Stack storage).
    ObjectPool(Steps steps, Storage storage, bool collectionCheck, int defaultCapacity, int maxSize);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The object parked last, or a new one; nullptr when none could be made. Valid for the call.
    engine::GameObject* Get();
    // Parks the object, or destroys it when maxSize are parked already. An object that is parked
    // already is refused (false, object unchanged), with an error when collection checks are on.
    bool Release(engine::GameObject& obj);
    bool Contains(const engine::GameObject& obj) const;
    // Parked objects still alive.
    int CountInactive() const;
    int MaxSize() const { return maxSize; }
    // Destroys every parked object.
    void Clear();

private:
    struct Entry {
        engine::Ref<engine::GameObject> object;
        uint64_t id = 0;
    };
    size_t HeldCount() const;
    void Push(Entry e);
    bool Pop(Entry& out);
    void DropDead();

    Steps steps;
    bool collectionCheck;
    int maxSize;
    std::vector<Entry> parked;              // newest last
    std::unordered_set<uint64_t> parkedIds; // instance ids never repeat, so a dead entry cannot alias
};

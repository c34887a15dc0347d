/*
 * Parks objects in a vector used as a stack, beside a set of the parked ids. Push, Pop and
 * DropDead change the two together, so Contains can answer from the set alone. Get pops until a
 * usable entry turns up and only then creates one; Release runs the return step, then parks or
 * destroys.
 */
#include "GameScripts/GameManager/ObjectPool.h"

#include "engine/core/Log.h"

#include <algorithm>

ObjectPool::ObjectPool(Steps s, Storage storage, bool check, int defaultCapacity, int max)
    : steps(std::move(s)), collectionCheck(check), maxSize(std::max(1, max)) {
    if (storage == Storage::Stack && defaultCapacity > 0)
        parked.reserve(static_cast<size_t>(defaultCapacity));
}

// Counts dead entries too, unlike CountInactive.
size_t ObjectPool::HeldCount() const {
    return parked.size();
}

void ObjectPool::Push(Entry e) {
    parkedIds.insert(e.id);
    parked.push_back(std::move(e));
}

bool ObjectPool::Pop(Entry& out) {
    if (parked.empty()) return false;
    out = std::move(parked.back());
    parked.pop_back();
    parkedIds.erase(out.id);
    return true;
}

static bool Usable(const engine::Ref<engine::GameObject>& ref) {
    auto* go = ref.Get();
    return go && !go->IsDestroyRequested();
}

void ObjectPool::DropDead() {
    auto dead = [this](const Entry& e) {
        if (Usable(e.object)) return false;
        // The id must go with its entry, or the set would report an object that the vector no
        // longer holds.
        parkedIds.erase(e.id);
        return true;
    };
    parked.erase(std::remove_if(parked.begin(), parked.end(), dead), parked.end());
}

engine::GameObject* ObjectPool::Get() {
    Entry e;
    engine::GameObject* obj = nullptr;
    while (!obj && Pop(e))
        if (Usable(e.object)) obj = e.object.Get();
    if (!obj) obj = steps.create ? steps.create() : nullptr;
    if (!obj) return nullptr;
    if (steps.onGet) steps.onGet(*obj);
    return obj;
}

bool ObjectPool::Contains(const engine::GameObject& obj) const {
    return parkedIds.count(obj.GetInstanceID()) != 0;
}

bool ObjectPool::Release(engine::GameObject& obj) {
    // Checked even with collection checks off: an object parked twice would be handed to two users.
    if (Contains(obj)) {
        if (collectionCheck)
            engine::Log::Error("ObjectPool: " + obj.Path() + " was returned to its pool while already in it");
        return false;
    }
    if (steps.onRelease) steps.onRelease(obj);
    // Dead entries are swept only when the pool looks full: with maxSize 10 and ten held, three of
    // them dead, seven remain and the object is parked instead of destroyed.
    if (HeldCount() >= static_cast<size_t>(maxSize)) DropDead();
    if (HeldCount() < static_cast<size_t>(maxSize)) {
        Push({engine::Ref<engine::GameObject>(&obj), obj.GetInstanceID()});
    } else if (steps.onDestroy) {
        steps.onDestroy(obj);
    }
    return true;
}

int ObjectPool::CountInactive() const {
    int n = 0;
    auto count = [&n](const Entry& e) { n += Usable(e.object) ? 1 : 0; };
    std::for_each(parked.begin(), parked.end(), count);
    return n;
}

void ObjectPool::Clear() {
    Entry e;
    // Each entry has left both containers before its destroy step runs.
    while (Pop(e))
        if (auto* go = e.object.Get(); go && steps.onDestroy) steps.onDestroy(*go);
}

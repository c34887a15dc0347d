/*
 * Supplies the four steps of an ObjectPool and builds that pool the first time it is asked for. A
 * take reuses a parked copy or builds one from the template, then places and activates it; a
 * return cancels its timed return, places and deactivates it. Each copy gets a ReturnToPool
 * pointing here, which is how it finds its way back.
 */
#include "GameScripts/GameManager/Pooling.h"

#include "GameScripts/GameManager/ReturnToPool.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace {
constexpr int STACK_INITIAL_CAPACITY = 10;
}

Pooling::Pooling() = default;
Pooling::~Pooling() = default;

ObjectPool& Pooling::Pool() {
    if (m_Pool) return *m_Pool;
    if (maxPoolSize < 1) {
        engine::Log::Error("Pooling on " + gameObject().Path() + ": maxPoolSize " +
                           std::to_string(maxPoolSize) + " is below 1; using 1");
        // Written back, so the field shows the limit in force.
        maxPoolSize = 1;
    }
    ObjectPool::Steps steps;
    // The steps capture this component, which owns the pool, so they cannot outlive it.
    steps.create = [this] { return CreatePooledItem(); };
    steps.onGet = [this](engine::GameObject& o) { OnTakeFromPool(o); };
    steps.onRelease = [this](engine::GameObject& o) { OnReturnedToPool(o); };
    steps.onDestroy = [this](engine::GameObject& o) { OnDestroyPoolObject(o); };
    bool linked = poolType == PoolType::LinkedList;
    m_Pool = std::make_unique<ObjectPool>(
        std::move(steps), linked ? ObjectPool::Storage::LinkedList : ObjectPool::Storage::Stack,
        collectionChecks, linked ? 0 : STACK_INITIAL_CAPACITY, maxPoolSize);
    return *m_Pool;
}

// Clearing here runs the destroy step while this component still exists; m_Pool itself stays set.
void Pooling::OnDestroy() {
    if (m_Pool) m_Pool->Clear();
}

// Copies position and rotation only, not scale or parent.
void Pooling::PlaceAtSpawn(engine::GameObject& obj) const {
    engine::Transform* spawn = spawnTransform.Get();
    if (!spawn) return;
    obj.transform().SetPosition(spawn->position());
    obj.transform().SetRotation(spawn->rotation());
}

engine::GameObject* Pooling::CreatePooledItem() {
    if (!poolObject) {
        engine::Log::Error("Pooling on " + gameObject().Path() +
                           ": no poolObject template; nothing to hand out");
        return nullptr;
    }
    // Built detached so that pool and place are set before its at-activation steps run.
    engine::SceneBuilder builder(poolObject->source);
    std::unique_ptr<engine::GameObject> copy = builder.Build(poolObject->root);
    if (!copy) return nullptr;
    builder.ResolveReferences({copy.get()});
    auto* back = copy->GetComponent<ReturnToPool>();
    if (!back) {
        if (!missingReturnLogged)
            engine::Log::Error("Pooling on " + gameObject().Path() + ": template '" + poolObject->source +
                               "' has no ReturnToPool; adding one to each copy");
        missingReturnLogged = true;
        back = &copy->AddComponent<ReturnToPool>();
    }
    // Set before Adopt, since ReturnToPool destroys its object on return when it has no live pool.
    back->pool = engine::Ref<Pooling>(this);
    PlaceAtSpawn(*copy);
    return &engine::World::Get().Adopt(std::move(copy), nullptr, gameObject().scene());
}

void Pooling::OnTakeFromPool(engine::GameObject& obj) {
    // Placed before activation, so whatever starts on activation already sees the spawn position.
    PlaceAtSpawn(obj);
    obj.SetActive(true);
}

void Pooling::OnReturnedToPool(engine::GameObject& obj) {
    // A wait left running could send the copy back after its next user has taken it.
    if (auto* back = obj.GetComponent<ReturnToPool>()) back->CancelPending();
    PlaceAtSpawn(obj);
    obj.SetActive(false);
}

void Pooling::OnDestroyPoolObject(engine::GameObject& obj) {
    engine::Destroy(&obj);
}

namespace {
const bool registered = engine::RegisterType<Pooling>("Pooling", [](engine::TypeBuilder<Pooling>& t) {
    t.Base<engine::Behaviour>();
    t.Field("poolType", &Pooling::poolType);
    t.Field("collectionChecks", &Pooling::collectionChecks);
    t.Field("maxPoolSize", &Pooling::maxPoolSize);
    t.Field("poolObject", &Pooling::poolObject);
    t.Field("spawnTransform", &Pooling::spawnTransform);
});
} // namespace

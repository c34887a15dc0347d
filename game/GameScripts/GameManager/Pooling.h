#pragma once
// Keeps copies of one template (a shell, a bullet, a missile, a rocket) for reuse. Taking hands out
// the copy returned last, active and placed at the spawn point; returning parks it inactive there.
// Copies live at the top level of the pool's scene and carry a ReturnToPool that knows this pool.
// When the pool goes, its parked copies go with it; copies that are out destroy themselves on return.
#include "GameScripts/GameManager/ObjectPool.h"

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <cstdint>
#include <memory>

class Pooling : public engine::Behaviour {
public:
    enum class PoolType : std::int32_t { Stack = 0, LinkedList = 1 };

    PoolType poolType = PoolType::Stack;
    bool collectionChecks = true;
    // The most parked copies kept; values below 1 are read as 1.
    std::int32_t maxPoolSize = 10;

private:
    std::unique_ptr<ObjectPool> m_Pool;

public:
    engine::TemplateRef poolObject;
    // Where taken and returned copies are placed; when empty they stay where they are.
    engine::Ref<engine::Transform> spawnTransform;

    Pooling();
    ~Pooling() override;

    // Built on first use with the settings above; later changes to them do not rebuild it.
    ObjectPool& Pool();

    void OnDestroy() override;

private:
    engine::GameObject* CreatePooledItem();
    void OnTakeFromPool(engine::GameObject& obj);
    void OnReturnedToPool(engine::GameObject& obj);
    void OnDestroyPoolObject(engine::GameObject& obj);
    void PlaceAtSpawn(engine::GameObject& obj) const;

    bool missingReturnLogged = false;
};

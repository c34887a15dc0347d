// 10,000 shells taken from a pool and returned in one frame, against the same 10,000 made from the
// template and destroyed. Both run in the same iteration, so the ratio compares like with like.
#include "GameScripts/GameManager/Pooling.h"
#include "GameScripts/GameManager/ReturnToPool.h"

#include "engine/core/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int OBJECTS = 10000;
constexpr float DT = 1.0f / 60.0f;

engine::Json ShellJson() {
    return engine::Json::parse(R"({"name": "Shell", "components": [{"type": "ReturnToPool"}]})");
}

double Since(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
}

void BM_PoolVsInstantiate(benchmark::State& state) {
    engine::World world;
    engine::TemplateRef shell = engine::Template::FromJson(ShellJson(), "bench shell");
    // The pool keeps its copies in its own scene; the plain copies go to the other one, so neither
    // side pays for the other's objects in its scene's root list.
    auto& gun = world.CreateGameObject("Gun");
    auto& spawn = world.CreateGameObject("Spawn");
    Pooling& pooling = gun.AddComponent<Pooling>();
    pooling.maxPoolSize = OBJECTS;
    pooling.poolObject = shell;
    pooling.spawnTransform = engine::Ref<engine::Transform>(&spawn.transform());
    engine::Scene& plainScene =
        world.LoadSceneFromJson(engine::Json{{"objects", engine::Json::array()}}, "Plain");
    world.SetActiveScene(&plainScene);

    std::vector<ReturnToPool*> out(OBJECTS);
    std::vector<engine::GameObject*> plain(OBJECTS);
    auto pooledFrame = [&] {
        ObjectPool& pool = pooling.Pool();
        for (int i = 0; i < OBJECTS; ++i)
            out[i] = pool.Get()->GetComponent<ReturnToPool>();
        for (int i = 0; i < OBJECTS; ++i)
            out[i]->Relase();
        world.Step(DT);
    };
    auto plainFrame = [&] {
        for (int i = 0; i < OBJECTS; ++i)
            plain[i] = engine::Instantiate(*shell);
        for (int i = 0; i < OBJECTS; ++i)
            engine::Destroy(plain[i]);
        world.Step(DT);
    };
    pooledFrame(); // fills the pool: the first frame creates every copy
    double pooledNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        pooledFrame();
        pooledNs += Since(t0);
        auto t1 = std::chrono::steady_clock::now();
        plainFrame();
        plainNs += Since(t1);
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["pooled_ns_per_take_return"] = pooledNs / frames / OBJECTS;
    state.counters["plain_ns_per_instantiate_destroy"] = plainNs / frames / OBJECTS;
    state.counters["plain_over_pooled"] = plainNs / pooledNs;
    benchmark::DoNotOptimize(out.data());
}
BENCHMARK(BM_PoolVsInstantiate)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

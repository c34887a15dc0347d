// One frame with 1,000 behaviours doing trivial Update work and 100 tasks waiting on delays.
#include "engine/core/World.h"
#include "engine/tasks/Task.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {
// Update is a single multiply and add, so the time measured is mostly the engine's cost of calling
// it.
class Spinner : public engine::Behaviour {
public:
    float angle = 0;
    void Update() override { angle += engine::Time::deltaTime() * 90.0f; }
};

// Never returns, so the task keeps waiting for the whole run. A delay of 0.05 s spans about three
// steps of 1/60 s.
engine::Task<void> Ticker(int* ticks) {
    for (;;) {
        co_await engine::Delay(0.05f);
        ++*ticks;
    }
}

void BM_Frame(benchmark::State& state) {
    engine::World world;
    const int behaviours = 1000;
    for (int i = 0; i < behaviours; ++i)
        world.CreateGameObject("S").AddComponent<Spinner>();
    // Declared before tasks and so destroyed after them: the tickers hold a pointer to it.
    int ticks = 0;
    std::vector<engine::Task<void>> tasks;
    for (int i = 0; i < 100; ++i)
        tasks.push_back(Ticker(&ticks));
    // One step outside the clock keeps first-frame work out of the average.
    world.Step(1.0f / 60.0f);
    auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        world.Step(1.0f / 60.0f);
    double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
    double perFrame = ns / static_cast<double>(state.iterations());
    state.counters["ns_per_frame"] = perFrame;
    state.counters["ns_per_behaviour"] = perFrame / behaviours;
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);
} // namespace

// 500 live shells flying and ray-testing the stretch they flew, one frame after another, against
// 500 bare Box2D closest-hit ray casts of the same lengths on an equal world, both in the same run.
// The shells' own per-frame step (move, backward ray through the physics adapter, tag test) is timed
// by calling it directly; the frame loop around it is not counted. Reported: ns per projectile for
// each side and their ratio. The obstacles are tagged as ground weapons, which shells fly through
// without a spark, so every frame costs the same.
#include "GameScripts/GamePlay/Ballistic/Ballistic.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int SHELLS = 500;
constexpr int OBSTACLES = 24;
constexpr float SPEED = 180;
constexpr float DT = 1 / 60.0f;
constexpr float AREA = 100; // shells fly inside [-AREA, AREA] and are wrapped back in

struct Start {
    float x, y, degrees;
};

std::vector<Start> Starts() {
    std::vector<Start> s;
    for (int i = 0; i < SHELLS; ++i)
        s.push_back({-AREA + std::fmod(i * 37.3f, 2 * AREA), -AREA + std::fmod(i * 53.9f, 2 * AREA),
                     std::fmod(i * 47.0f, 360.0f)});
    return s;
}

b2Vec2 Obstacle(int i) {
    return {-90 + (i % 6) * 36.0f, -75 + (i / 6) * 50.0f};
}

float Wrap(float v) {
    if (v > AREA) return v - 2 * AREA;
    if (v < -AREA) return v + 2 * AREA;
    return v;
}

struct Adapter {
    engine::World world;
    std::vector<Ballistic*> shells;
    Adapter() {
        for (int i = 0; i < OBSTACLES; ++i) {
            auto& go = world.CreateGameObject("Obstacle");
            go.tag = "Weapon";
            go.transform().SetPosition({Obstacle(i).x, Obstacle(i).y, 0});
            go.AddComponent<engine::BoxCollider2D>().SetSize({48, 8});
        }
        engine::TemplateRef tpl = engine::Template::FromJson(
            {{"name", "Shell"},
             {"components",
              {{{"type", "Ballistic"}, {"stats", {{"damage", 10}, {"orbit", 1e6}, {"speed", SPEED}}}}}}},
            "bench shell");
        for (const Start& s : Starts()) {
            engine::GameObject* go = world.Instantiate(*tpl);
            go->transform().SetPosition({s.x, s.y, 0});
            go->transform().SetRotation(s.degrees);
            shells.push_back(go->GetComponent<Ballistic>());
        }
        world.Step(DT); // first frame: starts, physics bodies made; Time::deltaTime() is DT from here
    }
    void Frame() {
        for (Ballistic* b : shells)
            b->Update();
    }
    void WrapAll() {
        for (Ballistic* b : shells) {
            engine::Vector3 p = b->transform().position();
            if (std::fabs(p.x) > AREA || std::fabs(p.y) > AREA)
                b->transform().SetPosition({Wrap(p.x), Wrap(p.y), 0});
        }
    }
};

struct Bare {
    b2World world{b2Vec2(0, 0)};
    std::vector<b2Vec2> position, heading;
    int hits = 0;
    Bare() {
        for (int i = 0; i < OBSTACLES; ++i) {
            b2BodyDef def;
            def.position = Obstacle(i);
            b2PolygonShape shape;
            shape.SetAsBox(24, 4);
            world.CreateBody(&def)->CreateFixture(&shape, 0);
        }
        for (const Start& s : Starts()) {
            float r = s.degrees * b2_pi / 180;
            position.push_back({s.x, s.y});
            heading.push_back({std::cos(r), std::sin(r)});
        }
    }
    void Frame() {
        struct Closest : b2RayCastCallback {
            b2Fixture* hit = nullptr;
            float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
                hit = f;
                return fraction;
            }
        };
        const float step = SPEED * DT;
        for (size_t i = 0; i < position.size(); ++i) {
            position[i] += step * heading[i];
            Closest cb;
            world.RayCast(&cb, position[i], position[i] - step * heading[i]);
            hits += cb.hit != nullptr;
        }
    }
    void WrapAll() {
        for (auto& p : position)
            p = {Wrap(p.x), Wrap(p.y)};
    }
};

using Clock = std::chrono::steady_clock;

void BM_ShellsOverBareRayCasts(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    Adapter adapter;
    Bare bare;
    double adapterSeconds = 0, bareSeconds = 0;
    long frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        adapter.Frame();
        auto t1 = Clock::now();
        bare.Frame();
        auto t2 = Clock::now();
        adapter.WrapAll();
        bare.WrapAll();
        double a = std::chrono::duration<double>(t1 - t0).count();
        double b = std::chrono::duration<double>(t2 - t1).count();
        adapterSeconds += a;
        bareSeconds += b;
        state.SetIterationTime(a + b);
        ++frames;
    }
    const double per = 1e9 / (double(frames) * SHELLS);
    state.counters["shell_ns"] = benchmark::Counter(adapterSeconds * per);
    state.counters["box2d_ray_ns"] = benchmark::Counter(bareSeconds * per);
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? adapterSeconds / bareSeconds : 0);
    state.counters["box2d_hits_per_frame"] = benchmark::Counter(double(bare.hits) / frames);
    engine::Log::SetEnabled(true);
}
BENCHMARK(BM_ShellsOverBareRayCasts)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace

// The 2D physics adapter against bare Box2D on the same world: 200 dynamic bodies falling into a
// pile in a box, and 400 closest-hit ray casts per step. Both worlds are stepped in the same run,
// one step each in turn, and the adapter's cost is reported as a ratio of Box2D's ("ratio").
// The adapter side is Physics2D::OnPhysicsStep (transform sync, step, pose write-back, contact
// tracking) plus Physics2D::Raycast; the frame loop around it is not counted.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int BODIES = 200;
constexpr int RAYS = 400;
constexpr int EPISODE = 250; // steps before both worlds start again (a settled pile sleeps)
constexpr float DT = 0.02f;
constexpr float BOX = 0.6f;
constexpr float RADIUS = 0.3f;

struct Spot {
    float x, y;
    bool circle;
};

std::vector<Spot> Spots() {
    std::vector<Spot> s;
    for (int i = 0; i < BODIES; ++i)
        s.push_back({-8 + (i % 20) * 0.8f, 2 + (i / 20) * 0.8f, i % 2 == 1});
    return s;
}

struct Ray {
    b2Vec2 origin, direction;
    float length;
};

std::vector<Ray> Rays() {
    std::vector<Ray> r;
    for (int i = 0; i < RAYS / 2; ++i)
        r.push_back({{-12 + i * 0.12f, 20}, {0, -1}, 30}); // down onto the pile
    for (int i = 0; i < RAYS / 2; ++i)
        r.push_back({{-15, 0.6f + i * 0.05f}, {1, 0}, 30}); // across it
    return r;
}

// The container: ground and two walls.
const float WALLS[3][4] = {{0, 0, 30, 1}, {-10, 6, 1, 12}, {10, 6, 1, 12}}; // x, y, w, h

struct Bare {
    std::unique_ptr<b2World> world;
    std::vector<Ray> rays = Rays();
    int steps = 0;
    Bare() { Reset(); }
    void Reset() {
        world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        steps = 0;
        for (auto& w : WALLS) {
            b2BodyDef def;
            def.position.Set(w[0], w[1]);
            b2PolygonShape shape;
            shape.SetAsBox(w[2] / 2, w[3] / 2);
            world->CreateBody(&def)->CreateFixture(&shape, 0);
        }
        for (auto& s : Spots()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(s.x, s.y);
            def.angularDamping = 0.05f;
            b2Body* b = world->CreateBody(&def);
            b2FixtureDef fd;
            b2CircleShape circle;
            circle.m_radius = RADIUS;
            b2PolygonShape box;
            box.SetAsBox(BOX / 2, BOX / 2);
            fd.shape = s.circle ? static_cast<const b2Shape*>(&circle) : &box;
            fd.density =
                1 / (s.circle ? b2_pi * RADIUS * RADIUS : BOX * BOX); // 1 kg each, as the adapter's default
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
        }
    }
    void Step(int& hits) {
        struct Closest : b2RayCastCallback {
            b2Fixture* hit = nullptr;
            float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
                hit = f;
                return fraction;
            }
        };
        for (auto& r : rays) {
            Closest cb;
            world->RayCast(&cb, r.origin, r.origin + r.length * r.direction);
            hits += cb.hit != nullptr;
        }
        world->Step(DT, 8, 3);
    }
};

struct Adapter {
    std::unique_ptr<engine::World> world;
    std::vector<Ray> rays = Rays();
    Adapter() { Reset(); }
    void Reset() {
        world.reset();
        world = std::make_unique<engine::World>();
        for (auto& w : WALLS) {
            auto& go = world->CreateGameObject("Wall");
            go.transform().SetPosition({w[0], w[1], 0});
            go.AddComponent<engine::BoxCollider2D>().SetSize({w[2], w[3]});
        }
        for (auto& s : Spots()) {
            auto& go = world->CreateGameObject("Body");
            go.transform().SetPosition({s.x, s.y, 0});
            go.AddComponent<engine::Rigidbody2D>();
            if (s.circle)
                go.AddComponent<engine::CircleCollider2D>().SetRadius(RADIUS);
            else
                go.AddComponent<engine::BoxCollider2D>().SetSize({BOX, BOX});
        }
    }
    void Step(int& hits) {
        for (auto& r : rays)
            hits += engine::Physics2D::Raycast({r.origin.x, r.origin.y}, {r.direction.x, r.direction.y},
                                               r.length, engine::Physics2D::ALL_LAYERS)
                        .has_value();
        engine::Physics2D::Get().OnPhysicsStep(DT);
    }
};

using Clock = std::chrono::steady_clock;

void BM_PhysicsAdapterOverBox2D(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    Adapter adapter;
    Bare bare;
    double adapterSeconds = 0, bareSeconds = 0;
    int adapterHits = 0, bareHits = 0, steps = 0;
    for (auto _ : state) {
        if (steps > 0 && steps % EPISODE == 0) {
            adapter.Reset();
            bare.Reset();
        }
        auto t0 = Clock::now();
        adapter.Step(adapterHits);
        auto t1 = Clock::now();
        bare.Step(bareHits);
        auto t2 = Clock::now();
        double a = std::chrono::duration<double>(t1 - t0).count();
        double b = std::chrono::duration<double>(t2 - t1).count();
        adapterSeconds += a;
        bareSeconds += b;
        state.SetIterationTime(a + b);
        ++steps;
    }
    state.counters["adapter_us"] = benchmark::Counter(adapterSeconds * 1e6 / steps);
    state.counters["box2d_us"] = benchmark::Counter(bareSeconds * 1e6 / steps);
    state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? adapterSeconds / bareSeconds : 0);
    // Both casts see the same pile, so they should hit about equally often.
    state.counters["hits_per_step_adapter"] = benchmark::Counter(double(adapterHits) / steps);
    state.counters["hits_per_step_box2d"] = benchmark::Counter(double(bareHits) / steps);
    engine::Log::SetEnabled(true);
}
BENCHMARK(BM_PhysicsAdapterOverBox2D)
    ->UseManualTime()
    ->Iterations(2 * EPISODE * 4)
    ->Unit(benchmark::kMicrosecond);

} // namespace

// One frame of the campaign's last day at its busiest: the whole sortie of B-52s in the air and every
// weapon of the scene firing, headless. Each frame (World::Step: scripts, routines, physics, pools)
// is timed against a bare Box2D world holding copies of the same bodies (one per collider, in its
// place and motion), stepped as many fixed steps as the frame ran, in the same run. The copies are
// retaken every few frames, as shells come and go. Reported: the frame's ms, the bare steps' ms and
// their ratio ("ratio"), with the bodies and raiders counted.
#include "../tests/game/GameScripts/GamePlay/Mode Play/PlayedScene.h"

#include "GameScripts/GamePlay/Aircraft/Aircraft.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Mode Play/TurnRaidMode.h"
#include "GameScripts/GamePlay/Weapon/Weapon.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int LEVEL = 12;
constexpr int RETAKE = 30; // frames between fresh copies of the bodies
constexpr float DT = modetest::PlayedScene::DT;

int RaidersInTheAir(engine::World& world) {
    int n = 0;
    for (Aircraft* a : world.FindObjectsOfType<Aircraft>())
        n += !a->isCrashed && !a->GetComponent<MIG21>();
    return n;
}

// The player's thumb on every attack button at once.
void FireEverything(engine::World& world) {
    for (Weapon* w : world.FindObjectsOfType<Weapon>())
        if (!w->IsAway() && !w->isShooting && !w->gameObject().IsDestroyRequested()) w->OnAttack();
}

b2Vec2 B2(engine::Vector2 v) {
    return {v.x, v.y};
}

// Copies of the scene's colliders and bodies, in their present places and motions.
struct Bare {
    std::unique_ptr<b2World> world;
    int bodies = 0;

    void Take(engine::World& scene) {
        world = std::make_unique<b2World>(B2(engine::Physics2D::gravity()));
        bodies = 0;
        for (engine::Collider2D* c : scene.FindObjectsOfType<engine::Collider2D>()) {
            if (!c->isActiveAndEnabled()) continue;
            const engine::Rigidbody2D* rb = c->attachedRigidbody();
            const engine::Vector3 p = c->transform().position();
            const engine::Vector3 s = c->transform().lossyScale();
            b2BodyDef def;
            def.position.Set(p.x, p.y);
            def.angle = c->transform().rotation() * b2_pi / 180;
            if (rb) {
                def.type = rb->bodyType() == engine::RigidbodyType2D::Dynamic     ? b2_dynamicBody
                           : rb->bodyType() == engine::RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                                  : b2_staticBody;
                def.linearVelocity = B2(rb->velocity());
                def.angularVelocity = rb->angularVelocity() * b2_pi / 180;
                def.linearDamping = rb->drag();
                def.angularDamping = rb->angularDrag();
                def.gravityScale = rb->gravityScale();
            }
            b2Body* body = world->CreateBody(&def);
            b2FixtureDef fd;
            fd.isSensor = c->isTrigger();
            fd.friction = c->friction();
            fd.restitution = c->bounciness();
            fd.density = 1;
            const b2Vec2 o(c->offset().x * s.x, c->offset().y * s.y);
            b2PolygonShape poly;
            b2CircleShape circle;
            b2ChainShape chain;
            std::vector<b2Vec2> points;
            auto scaled = [&](const std::vector<engine::Vector2>& from) {
                for (engine::Vector2 v : from)
                    points.push_back(o + b2Vec2(v.x * s.x, v.y * s.y));
            };
            if (auto* box = dynamic_cast<engine::BoxCollider2D*>(c)) {
                poly.SetAsBox(std::abs(box->size().x * s.x) / 2, std::abs(box->size().y * s.y) / 2, o, 0);
                fd.shape = &poly;
            } else if (auto* round = dynamic_cast<engine::CircleCollider2D*>(c)) {
                circle.m_radius = round->radius() * std::max(std::abs(s.x), std::abs(s.y));
                circle.m_p = o;
                fd.shape = &circle;
            } else if (auto* edge = dynamic_cast<engine::EdgeCollider2D*>(c)) {
                scaled(edge->points());
                if (points.size() < 2) continue;
                chain.CreateChain(points.data(), int(points.size()), points.front(), points.back());
                fd.shape = &chain;
            } else if (auto* shape = dynamic_cast<engine::PolygonCollider2D*>(c)) {
                scaled(shape->points());
                if (points.size() < 3) continue;
                if (points.size() > b2_maxPolygonVertices) points.resize(b2_maxPolygonVertices);
                poly.Set(points.data(), int(points.size()));
                fd.shape = &poly;
            } else {
                continue;
            }
            body->CreateFixture(&fd);
            ++bodies;
        }
    }
};

using Clock = std::chrono::steady_clock;

// The level loaded, the briefing closed and the battle played with every gun firing until the whole
// sortie is up.
std::unique_ptr<modetest::PlayedScene> BusiestTurn() {
    auto run = std::make_unique<modetest::PlayedScene>("Ostra", LEVEL);
    if (!run->loaded || !run->CloseBriefing()) return nullptr;
    const int sortie = TurnRaidMode::SortieSize(LEVEL);
    if (!run->Until([&] { return RaidersInTheAir(run->world) >= sortie; }, 120,
                    [&] { FireEverything(run->world); }))
        return nullptr;
    return run;
}

void BM_CampaignLastDayFrameOverBox2D(benchmark::State& state) {
    engine::Log::SetEnabled(false);
    std::unique_ptr<modetest::PlayedScene> run = BusiestTurn();
    if (!run) {
        state.SkipWithError("campaign level 12 did not reach its full sortie");
        engine::Log::SetEnabled(true);
        return;
    }
    const int sortie = TurnRaidMode::SortieSize(LEVEL);
    Bare bare;
    double frameSeconds = 0, bareSeconds = 0;
    long frames = 0, steps = 0, bodies = 0, raiders = 0, restarts = 0;
    for (auto _ : state) {
        // Outside the clock: keep the turn at its busiest, and the copies fresh.
        if (RaidersInTheAir(run->world) < sortie) {
            run.reset();
            run = BusiestTurn();
            ++restarts;
            if (!run) {
                state.SkipWithError("campaign level 12 did not reach its full sortie again");
                break;
            }
        }
        if (frames % RETAKE == 0) bare.Take(run->world);
        FireEverything(run->world);
        raiders += RaidersInTheAir(run->world);
        bodies += bare.bodies;
        const double fixedBefore = run->world.time().fixedTime;
        auto t0 = Clock::now();
        run->world.Step(DT);
        auto t1 = Clock::now();
        const float fixedDt = float(run->world.time().fixedDeltaTime);
        const int n = int(std::lround((run->world.time().fixedTime - fixedBefore) / fixedDt));
        auto t2 = Clock::now();
        for (int i = 0; i < n; ++i)
            bare.world->Step(fixedDt, 8, 3);
        auto t3 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        const double b = std::chrono::duration<double>(t3 - t2).count();
        frameSeconds += a;
        bareSeconds += b;
        steps += n;
        state.SetIterationTime(a + b);
        ++frames;
    }
    if (frames > 0) {
        state.counters["frame_ms"] = benchmark::Counter(frameSeconds * 1e3 / frames);
        state.counters["box2d_ms"] = benchmark::Counter(bareSeconds * 1e3 / frames);
        state.counters["ratio"] = benchmark::Counter(bareSeconds > 0 ? frameSeconds / bareSeconds : 0);
        state.counters["bodies"] = benchmark::Counter(double(bodies) / frames);
        state.counters["raiders"] = benchmark::Counter(double(raiders) / frames);
        state.counters["steps_per_frame"] = benchmark::Counter(double(steps) / frames);
        state.counters["restarts"] = benchmark::Counter(double(restarts));
    }
    run.reset();
    engine::Log::SetEnabled(true);
}
BENCHMARK(BM_CampaignLastDayFrameOverBox2D)->UseManualTime()->Iterations(600)->Unit(benchmark::kMillisecond);

} // namespace

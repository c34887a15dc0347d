/*
 * Flies the bridge raider with per-frame code steered by timed routines. Start picks either the
 * scripted route, where Step1 hands over to Step2 and that to StepDropBomb, or StepDropBomb alone
 * after a long delay. The routines never move the aircraft themselves: they write speedRotate and
 * stats.moveSpeed, which Rotate and Fly apply in Update. A crash clears isLive, which stops
 * turning and bombing but not flying.
 */
#include "GameScripts/GamePlay/Aircraft/F111.h"

#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Mode Play/LongBienBridgeMode.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {
// One draw in this many takes the scripted route.
constexpr int ROUTE_DRAW_COUNT = 3;
constexpr int ROUTE_DRAW = 1;
// Each turn is rate times TURN_SECONDS: 55 x 0.5 = 27.5 degrees for the first dive and 45 x 0.5 =
// 22.5 for the second.
constexpr float FIRST_DIVE_RATE = 55, SECOND_DIVE_RATE = 45, TURN_SECONDS = 0.5f;
constexpr float ROUTE_SPEED_UP = 8;
} // namespace

void F111::Awake() {
    Aircraft::Awake();
    isLive = true;
}

void F111::Start() {
    // The draw gives 0, 1 or 2, so the route is taken when it gives 1.
    if (engine::Random::Range(0, ROUTE_DRAW_COUNT) == ROUTE_DRAW)
        Step1().Forget();
    else
        StepDropBomb(engine::Random::Range(13.0f, 17.0f)).Forget();
}

void F111::Update() {
    Aircraft::Update();
    // The route routine may still write speedRotate after a crash; this check keeps those writes
    // from turning the aircraft.
    if (isLive) Rotate();
    if (transform().position().x < EXIT_X) {
        // A crashed one still flying steps the turn a second time.
        TurnStep(LongBienBridgeMode::instance.Get());
        engine::Destroy(&gameObject());
    }
    // Also after a crash and in the frame of removal.
    Fly();
}

void F111::Rotate() {
    transform().Rotate(-speedRotate * engine::Time::deltaTime());
}

void F111::Fly() {
    transform().Translate({-stats.moveSpeed * engine::Time::deltaTime(), 0, 0});
}

// The second turn undoes the first: -55 for 0.5 s turns by +27.5 degrees, since Rotate negates the
// rate, and +55 turns back by the same amount. The waits add up to 4 + 0.5 + r + 0.5, so Step2 is
// started 8 to 10 s after Start.
engine::Task<void> F111::Step1() {
    co_await engine::Delay(4.0f);
    const float r = engine::Random::Range(3.0f, 5.0f);
    speedRotate = -FIRST_DIVE_RATE;
    co_await engine::Delay(TURN_SECONDS);
    speedRotate = 0;
    co_await engine::Delay(r);
    speedRotate = FIRST_DIVE_RATE;
    co_await engine::Delay(TURN_SECONDS);
    speedRotate = 0;
    Step2(engine::Random::Range(0.5f, 1.5f)).Forget();
}

// Dives and levels out like Step1, but speeds up by 8 between the two turns and keeps that speed.
// It lasts t + 2 s, or 2.5 to 3.5 s, so bombing begins about 10.5 to 13.5 s after Start.
engine::Task<void> F111::Step2(float t) {
    co_await engine::Delay(t);
    speedRotate = -SECOND_DIVE_RATE;
    co_await engine::Delay(TURN_SECONDS);
    speedRotate = 0;
    // Also on a crashed aircraft.
    stats.moveSpeed += ROUTE_SPEED_UP;
    co_await engine::Delay(1.0f);
    speedRotate = SECOND_DIVE_RATE;
    co_await engine::Delay(TURN_SECONDS);
    speedRotate = 0;
    StepDropBomb(0).Forget();
}

engine::Task<void> F111::StepDropBomb(float t) {
    co_await engine::Delay(t);
    for (int pass = 0; pass < BURSTS; ++pass) {
        // The initial delay also stretches the gaps: t = 15 adds 3 s, giving 6 to 8 s before each
        // burst, while t = 0 after the route leaves 3 to 5 s.
        co_await engine::Delay(engine::Random::Range(3.0f, 5.0f) + t / 5);
        // The integer draw gives 1 or 2. A crashed aircraft uses up its passes without dropping
        // anything.
        if (isLive) DroppingBomb(engine::Random::Range(1, 3));
    }
}

void F111::DropBomb(int t) {
    DroppingBomb(t);
}

void F111::OnHitByBullet(int damage) {
    Aircraft::OnHitByBullet(damage);
}

void F111::OnDroping() {
    // With isCrashed set, later calls end here, so one aircraft doubles its speed and raises the
    // F-111 counter once.
    if (isCrashed) return;
    Aircraft::OnDroping();
    engine::Destroy(&gameObject(), REMOVE_AFTER_CRASH);
    stats.moveSpeed *= 2;
    isLive = false;
    if (GamePlayController* screen = GamePlayController::instance.Get()) screen->F111SetDropped();
    TurnStep(LongBienBridgeMode::instance.Get());
}

struct F111TypeRegistration {
    static void Build(engine::TypeBuilder<F111>& t) {
        t.Base<Aircraft>();
        t.Field("orbitHeightMin", &F111::orbitHeightMin);
        t.Method("DropBomb", &F111::DropBomb);
    }
};

namespace {
const bool registered = engine::RegisterType<F111>("F111", F111TypeRegistration::Build);
} // namespace

// Whole supply runs in the shipped scene: every difficulty has one sound row, and each is won by a
// careful driver (one who keeps clear of live bomb zones) over several bomb patterns; a driver who
// parks under the bombs loses, and one who never starts runs out of time. The drive to the end
// point and the bomb hit are saved as screenshots.
#include "../../../GameTestFolder.h"

#include "GameScripts/GameManager/GMController.h"
#include "GameScripts/GamePlay/Ballistic/BombTiming.h"
#include "GameScripts/GamePlay/Controller/GamePlayController.h"
#include "GameScripts/GamePlay/Transportation/HandlePointerDown.h"
#include "GameScripts/GamePlay/Transportation/Transportation.h"
#include "GameScripts/GamePlay/Transportation/TransportationModeController.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEventData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr float DT = 1.0f / 60;
// Half the truck body plus the blast radius plus a margin: closer than this to a live bomb is unsafe.
constexpr float UNSAFE = 4.8f + BombTiming::BLAST_RADIUS + 0.5f;
// A bomb is live from its landing until its longest fuse has run.
constexpr float LIVE_SECONDS = BombTiming::FUSE_MAX + 0.1f;
// What the driver reckons with: the truck's top speed (downhill), how fast it gets there and how
// fast it stops, on the safe side of what the shipped truck does.
constexpr float TOP_SPEED = 11.5f;
constexpr float ACCEL = 6;
constexpr float BRAKE = 5;

struct SupplyRun {
    GameTestFolder folder;
    engine::World world;
    engine::LogCapture log;
    std::shared_ptr<engine::Renderer> renderer;
    TransportationModeController* mode = nullptr;
    Transportation* truck = nullptr;
    HandlePointerDown* left = nullptr;
    HandlePointerDown* right = nullptr;
    engine::ui::PointerEventData pointer;
    float clock = 0;

    explicit SupplyRun(int level, bool withScreen = false) {
        GamePlayController::instance.Reset();
        TransportationModeController::instance.Reset();
        engine::runtime::InstallServices(world);
        // Frames are drawn only for screenshots: drawing every frame would only slow the run.
        if (withScreen) renderer = engine::RenderBackend::CreateHeadless(1280, 720);
        if (const engine::TemplateRef tpl = engine::ResolveTemplate("templates/GameManager"))
            world.Instantiate(*tpl);
        GMController::instance->mode = 3;
        GMController::instance->level = level;
        auto doc = engine::ReadJsonFile(engine::AssetPath("scenes/Transportation.json"));
        EXPECT_TRUE(doc.has_value());
        if (doc) world.LoadSceneFromJson(*doc, "Transportation", "Transportation");
        world.Step(DT);
        mode = TransportationModeController::instance.Get();
        if (auto* go = world.Find("Truck")) truck = go->GetComponent<Transportation>();
        if (auto* go = world.Find("Canvas/BtnLeft")) left = go->GetComponent<HandlePointerDown>();
        if (auto* go = world.Find("Canvas/BtnRight")) right = go->GetComponent<HandlePointerDown>();
    }
    ~SupplyRun() {
        GamePlayController::instance.Reset();
        TransportationModeController::instance.Reset();
    }
    void Start() {
        auto* start = world.Find("Canvas/PnlMission/Panel/BtnStart");
        ASSERT_NE(start, nullptr);
        start->GetComponent<engine::ui::Button>()->Press();
    }
    bool Shown(const char* panel) {
        auto* go = world.Find(std::string("Canvas/") + panel);
        return go && go->activeSelf();
    }
    float TruckX() const { return truck->transform().position().x; }
    float EndX() const { return mode->endPoint->position().x; }
    void Screenshot(const std::string& name) {
        if (!renderer) return;
        auto& render = world.GetOrAddModule<engine::RenderSystem>();
        render.SetRenderer(renderer);
        world.Step(DT); // the frame after the last change
        EXPECT_TRUE(renderer->SavePNG(std::string(RRS_BINARY_DIR) + "/" + name));
        render.SetRenderer(nullptr);
    }

    // Held button: -1 left, 0 none, 1 right; pressed and released through the hold buttons.
    int held = 0;
    void Hold(int direction) {
        if (direction == held) return;
        if (held < 0) left->OnPointerUp(pointer);
        if (held > 0) right->OnPointerUp(pointer);
        if (direction < 0) left->OnPointerDown(pointer);
        if (direction > 0) right->OnPointerDown(pointer);
        held = direction;
    }

    // The blast has gone off (its flash plays, and the smoke after it): what a player sees.
    std::set<const BombTiming*> blown;
    bool Blown(BombTiming& bomb) {
        if (blown.count(&bomb)) return true;
        auto* flash = bomb.gameObject().FindChild("Blast/Flash");
        auto* fx = flash ? flash->GetComponent<engine::ParticleSystem>() : nullptr;
        if (!fx || !fx->isPlaying()) return false;
        blown.insert(&bomb);
        return true;
    }

    // Landing time of every bomb seen so far.
    std::map<const BombTiming*, float> landed;
    struct Zone {
        float x;
        float from, to; // when it may blow, seconds from now
    };
    // Where the truck is `t` seconds into a plan: hold `direction` for `holdFor`, then let go, in a
    // model of the truck (top speed, same rate to speed up and to brake).
    struct Plan {
        int direction;
        float holdFor;
    };
    static constexpr float PLAN_STEP = 0.05f;
    static constexpr float HORIZON = BombTiming::FUSE_MAX + 0.5f;
    // Worst clearance (distance to a zone minus UNSAFE) while any zone may blow, and where it ends.
    static std::pair<float, float> Rollout(float x, float v, const Plan& plan,
                                           const std::vector<Zone>& zones) {
        float worst = INFINITY;
        for (float t = 0; t <= HORIZON; t += PLAN_STEP) {
            for (const Zone& z : zones)
                if (t >= z.from && t <= z.to) worst = std::min(worst, std::fabs(z.x - x) - UNSAFE);
            const float target = t < plan.holdFor ? plan.direction * TOP_SPEED : 0;
            // Speeding up when the target is further from 0 than the speed, braking otherwise.
            const float rate = std::fabs(target) > std::fabs(v) && target * v >= 0 ? ACCEL : BRAKE;
            v += std::clamp(target - v, -rate * PLAN_STEP, rate * PLAN_STEP);
            x += v * PLAN_STEP;
        }
        return {worst, x};
    }
    // A careful driver: sees every zone and knows a bomb blows 3 to 6 s after it lands. Ten times a
    // second it picks, among "hold one way for a while, then let go", the plan that keeps clear of
    // every zone that may still blow and gets furthest to the right; with none clear, the one that
    // stays furthest from the nearest blast.
    Plan plan{1, HORIZON};
    int sincePlan = 1000;
    void CarefulDriver() {
        const float v = truck->GetComponent<engine::Rigidbody2D>()->velocity().x;
        std::vector<Zone> zones;
        for (BombTiming* bomb : world.FindObjectsOfType<BombTiming>()) {
            auto [it, fresh] = landed.try_emplace(bomb, clock);
            if (fresh) sincePlan = 1000;
            const float age = clock - it->second;
            if (Blown(*bomb) || age > LIVE_SECONDS) continue;
            zones.push_back({bomb->transform().position().x,
                             std::max(0.0f, BombTiming::FUSE_MIN - 0.15f - age), LIVE_SECONDS - age});
        }
        if (++sincePlan >= 6) {
            sincePlan = 0;
            std::vector<Plan> plans{{0, 0}};
            for (float hold = PLAN_STEP * 5; hold <= HORIZON; hold += PLAN_STEP * 5)
                for (int d : {1, -1})
                    plans.push_back({d, hold});
            float bestScore = -INFINITY;
            for (const Plan& p : plans) {
                const auto [clearance, end] = Rollout(TruckX(), v, p, zones);
                const float score = clearance >= 0 ? 1e6f + end : clearance;
                if (score > bestScore) {
                    bestScore = score;
                    plan = p;
                }
            }
        }
        Hold(plan.holdFor > static_cast<float>(sincePlan) * DT ? plan.direction : 0);
    }

    // Steps until `done` or `limit` seconds; `each` runs before every frame.
    bool Until(const std::function<bool()>& done, float limit, const std::function<void()>& each = {}) {
        for (; clock < limit; clock += DT) {
            if (done()) return true;
            if (each) each();
            world.Step(DT);
        }
        return done();
    }
};

// The menu's transport panel sets mode 3 and opens "Loading", which opens build entry 6.
TEST(SupplyRunScene, IsBuildEntrySixAndPlaysFromTheExecutableUnderStrict) {
    auto build = engine::ReadJsonFile(engine::AssetPath("scenes/build.json"));
    ASSERT_TRUE(build && build->is_array() && build->size() > 6);
    EXPECT_EQ((*build)[6].value("name", ""), "Transportation");
    EXPECT_EQ((*build)[6].value("path", ""), "scenes/Transportation.json");

    const std::filesystem::path dir = std::filesystem::path(RRS_BINARY_DIR) / "supply_run";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "drive.png").string();
    std::ofstream(dir / "script.json")
        << R"([{"wait": 0.5}, {"click": {"path": "Canvas/PnlMission/Panel/BtnStart"}},
        {"wait": 0.3}, {"down": {"path": "Canvas/BtnRight"}}, {"wait": 2.5}, {"screenshot": ")" +
               shot + R"("}])";
    const std::string cmd =
        "timeout 120 '" + std::string(RRS_BINARY_DIR) + "/app/redriversky' --headless --strict " +
        "--size 640x360 --mode 3 --level 4 --seconds 4 --data-dir '" + (dir / "data").string() +
        "' --script '" + (dir / "script.json").string() + "' 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_regular_file(shot)) << out;
}

TEST(SupplyRunScene, EachDifficultyHasOneSoundRow) {
    SupplyRun run(1);
    ASSERT_NE(run.mode, nullptr);
    EXPECT_EQ(run.log.Errors(), 0);
    std::map<int, int> rows;
    float lastEnd = 0, lastPace = 0;
    for (const TransportationModeDataMap& row : run.mode->transportationModeDataMaps) {
        const int level = static_cast<int>(row.level);
        ++rows[level];
        EXPECT_GT(row.xEndpoint, lastEnd) << "level " << level << " is a longer drive";
        lastEnd = row.xEndpoint;
        // Seconds allowed per unit of road, a little less with each level.
        const float pace = row.maxTime / row.xEndpoint;
        if (lastPace > 0) {
            EXPECT_LE(pace, lastPace) << "level " << level;
        }
        lastPace = pace;
        EXPECT_GT(row.timeTurn, BombTiming::FUSE_MIN) << "level " << level;
        EXPECT_GE(row.amountBombMinTurn, 1);
        EXPECT_GE(row.amountBombMaxTurn, row.amountBombMinTurn);
        EXPECT_FALSE(row.dataRewardTransportations.empty());
        for (const DataRewardTransportation& r : row.dataRewardTransportations) {
            EXPECT_TRUE(IsStockItem(r.weaponType));
            EXPECT_GT(r.maxValue, r.minValue) << "level " << level;
            EXPECT_GE(r.minValue, 1);
            EXPECT_FALSE(run.mode->weaponItemConfig->Get(r.weaponType).nameStr.empty());
        }
    }
    EXPECT_EQ(rows, (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
}

class EveryDifficulty : public ::testing::TestWithParam<int> {};

TEST_P(EveryDifficulty, IsWonByACarefulDriverOverSeveralBombPatterns) {
    const int level = GetParam();
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        engine::Random::InitState(seed * 7919u + static_cast<std::uint32_t>(level));
        SupplyRun run(level);
        ASSERT_NE(run.truck, nullptr);
        const int missiles = engine::PlayerPrefs::GetInt("Sam2Bullet");
        run.Start();
        const float limit = run.mode->currentDataLevel.maxTime + 2;
        const bool won = run.Until([&] { return run.mode->isGameOver; }, limit, [&] { run.CarefulDriver(); });
        ASSERT_TRUE(won) << "level " << level << " seed " << seed << ": undecided at x " << run.TruckX();
        EXPECT_FALSE(run.truck->isDead) << "level " << level << " seed " << seed << ": lost at x "
                                        << run.TruckX() << " with " << run.mode->currentTime << " s left";
        run.Until([] { return false; }, run.clock + 0.5f);
        EXPECT_TRUE(run.Shown("PnlMissionSuccess")) << "level " << level << " seed " << seed;
        EXPECT_GE(run.mode->currentTime, 5) << "level " << level << " seed " << seed << ": too tight";
        if (level >= 2) {
            EXPECT_GT(engine::PlayerPrefs::GetInt("Sam2Bullet"), missiles) << "paid";
        }
        EXPECT_EQ(run.log.Errors(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(SupplyRun, EveryDifficulty, ::testing::Values(1, 2, 3, 4));

TEST(SupplyRunDrive, ScriptedDriveToTheDepotWithScreenshots) {
    engine::Random::InitState(5);
    SupplyRun run(1, true);
    run.Screenshot("transport_briefing.png");
    run.Start();
    run.Until([&] { return run.clock > 6; }, 6, [&] { run.CarefulDriver(); });
    run.Screenshot("transport_drive.png");
    const std::string before = run.mode->txtDistanceEndpoint->text().value_or("");
    ASSERT_TRUE(run.Until([&] { return run.TruckX() > run.EndX() - 30; }, 120, [&] { run.CarefulDriver(); }));
    run.Screenshot("transport_depot.png");
    EXPECT_FALSE(run.mode->isGameOver);
    ASSERT_TRUE(run.Until([&] { return run.mode->isGameOver; }, 120, [&] { run.CarefulDriver(); }));
    EXPECT_FALSE(run.truck->isDead);
    EXPECT_GE(run.TruckX(), run.EndX() - 8) << "its nose in the end zone";
    EXPECT_LT(std::stoi(before), std::stoi(run.mode->txtDistanceEndpoint->text().value_or("0")) + 260);
    run.Until([] { return false; }, run.clock + 0.6f);
    EXPECT_TRUE(run.Shown("PnlMissionSuccess"));
    const std::string reward = run.mode->txtReward->text().value_or("");
    EXPECT_NE(reward.find("AA shells\n"), std::string::npos) << reward;
    EXPECT_NE(reward.find("DShK rounds\n"), std::string::npos) << reward;
    run.Screenshot("transport_arrival.png");
    EXPECT_EQ(run.log.Errors(), 0);
}

TEST(SupplyRunDrive, ADriverWhoParksUnderTheBombsLosesWithScreenshot) {
    engine::Random::InitState(8);
    SupplyRun run(3, true);
    run.Start();
    // Drives on until a bomb lands next to the truck, then waits there.
    bool parked = false;
    ASSERT_TRUE(run.Until([&] { return run.truck->isDead; }, 60,
                          [&] {
                              for (BombTiming* bomb : run.world.FindObjectsOfType<BombTiming>())
                                  if (std::fabs(bomb->transform().position().x - run.TruckX()) < 2)
                                      parked = true;
                              run.Hold(parked ? 0 : 1);
                          }));
    EXPECT_TRUE(run.mode->isGameOver);
    EXPECT_EQ(run.truck->renderers[0]->color, (engine::Color{0, 0, 0, 1})) << "the wreck is black";
    run.Until([] { return false; }, run.clock + 0.5f);
    run.Screenshot("transport_bomb_hit.png");
    EXPECT_FALSE(run.Shown("PnlMissionFail")) << "2000 ms after the blast";
    run.Until([] { return false; }, run.clock + 2.0f);
    EXPECT_TRUE(run.Shown("PnlMissionFail"));
    EXPECT_FALSE(run.Shown("PnlMissionSuccess"));
    run.Screenshot("transport_failed.png");
}

TEST(SupplyRunDrive, ATruckThatNeverMovesRunsOutOfTime) {
    engine::Random::InitState(2);
    SupplyRun run(1);
    run.mode->bombingFollow->SetPlay(false);
    run.Start();
    run.mode->bombingFollow->SetPlay(false);
    run.mode->currentTime = 3; // a short clock; the rest of the drive is as shipped
    ASSERT_TRUE(run.Until([&] { return run.mode->isGameOver; }, 10));
    EXPECT_TRUE(run.truck->isDead);
    EXPECT_FALSE(run.Shown("PnlMissionSuccess"));
    run.Until([] { return false; }, run.clock + 2.2f);
    EXPECT_TRUE(run.Shown("PnlMissionFail"));
}

} // namespace

// The shipped aircraft gun, rocket launcher and homing F-4 templates: each loads and runs without an
// error; the homing F-4 turns onto a MiG-21 with its radar on and opens fire once the MiG-21 is in
// the zone ahead of it; that zone lets the MiG-21's own rounds through.
#include "../Ballistic/BattleFixture.h"

#include "GameScripts/GamePlay/Aircraft/AAMShooter.h"
#include "GameScripts/GamePlay/Aircraft/F4Phantom2D.h"
#include "GameScripts/GamePlay/Aircraft/MIG21.h"
#include "GameScripts/GamePlay/Aircraft/MachineGun.h"
#include "GameScripts/GamePlay/Ballistic/Bullet.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/physics/Physics2D.h"

#include <gtest/gtest.h>

namespace {

using namespace battle_test;

const char* const SHIPPED[] = {"templates/GamePlay/Aircraft/AircraftGun",
                               "templates/GamePlay/Aircraft/AAMLauncher",
                               "templates/GamePlay/Aircraft/F4PhantomAuto"};

// The MiG-21 as the aircraft mission places it: on the player's side.
engine::GameObject& PlaceMig(Battle& b, engine::Vector3 at, float rotation) {
    engine::GameObject* mig =
        engine::Instantiate(*engine::ResolveTemplate("templates/GamePlay/Aircraft/MIG21"), at, rotation);
    mig->name = "Mig21";
    mig->tag = "Weapon";
    return *mig;
}

class ShippedGunTemplate : public testing::TestWithParam<const char*> {};

TEST_P(ShippedGunTemplate, LoadsAndRunsWithoutAnError) {
    engine::LogCapture log;
    Battle b;
    PlaceMig(b, {0, -200, 0}, 0);
    engine::TemplateRef tpl = engine::ResolveTemplate(GetParam());
    ASSERT_TRUE(tpl);
    ASSERT_NE(engine::Instantiate(*tpl, engine::Vector3{0, 40, 0}, 0), nullptr);
    b.Advance(1);
    EXPECT_EQ(log.Errors(), 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);
}

INSTANTIATE_TEST_SUITE_P(All, ShippedGunTemplate, testing::ValuesIn(SHIPPED), [](const auto& info) {
    std::string name = info.param;
    return name.substr(name.rfind('/') + 1);
});

TEST(HomingF4Template, TurnsOntoTheMiG21AndFiresOnceItIsInTheZoneAhead) {
    Battle b;
    b.Load(engine::Json::array({{{"name", "Ledger"}, {"components", {{{"type", "Ammunition"}}}}}}));
    engine::GameObject& mig = PlaceMig(b, {150, 60, 0}, 90);
    mig.GetComponent<MIG21>()->RadarOn = true;
    mig.GetComponent<MIG21>()->ChangeMoveSpeed(0);
    engine::GameObject* f4 = engine::Instantiate(
        *engine::ResolveTemplate("templates/GamePlay/Aircraft/F4PhantomAuto"), engine::Vector3{0, 0, 0}, 0);
    ASSERT_NE(f4, nullptr);
    MachineGun* gun = f4->GetComponentInChildren<MachineGun>();
    ASSERT_NE(gun, nullptr);
    b.Advance(0.5f);
    EXPECT_FALSE(gun->isShooting) << "the MiG-21 is still far off";
    const float firstHeading = f4->transform().rotation();
    EXPECT_LT(firstHeading, -1.0f) << "it turns right, towards the MiG-21";
    bool fired = false;
    for (int i = 0; i < 400 && !fired; ++i) {
        b.world.StepFrames(1, DT);
        for (Bullet* round : b.world.FindObjectsOfType<Bullet>())
            if (round->AllyTag() == "Aircraft") fired = true;
    }
    EXPECT_TRUE(fired) << "the homing F-4 never opened fire";
    // Its rounds pass its own side and hit the MiG-21.
    Aircraft& target = *mig.GetComponent<MIG21>();
    const int healthy = StatsReader::Of(target).healthPoint;
    for (int i = 0; i < 150 && StatsReader::Of(target).healthPoint == healthy && !target.isCrashed; ++i)
        b.world.StepFrames(1, DT);
    EXPECT_LT(StatsReader::Of(target).healthPoint, healthy) << "no round of the F-4 reached the MiG-21";
}

TEST(HomingF4Template, ItsGunZoneDoesNotStopRounds) {
    Battle b;
    engine::Instantiate(*engine::ResolveTemplate("templates/GamePlay/Aircraft/F4PhantomAuto"),
                        engine::Vector3{0, 0, 0}, 0);
    b.world.StepFrames(1, DT);
    // A ray through the zone only, ahead of the F-4's nose.
    auto hit = engine::Physics2D::Raycast({-30, 42}, {1, 0}, 60);
    EXPECT_FALSE(hit.has_value());
    auto body = engine::Physics2D::Raycast({-30, 0}, {1, 0}, 60);
    EXPECT_TRUE(body.has_value()) << "the F-4 itself can be hit";
}

} // namespace

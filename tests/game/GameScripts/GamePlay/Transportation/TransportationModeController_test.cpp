// The supply run's controller: the level's row, the end point, the clock and distance labels, the
// reward, and the drive decided once by the first of arrival, time-out and a bomb.
#include "TransportFixture.h"

#include "GameScripts/CallApi/Admob.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace transport_test;

// A label whose text is unset reads as an empty string, so the comparison fails with a readable
// message instead of an exception.
std::string Shown(const engine::ui::Text* t) {
    return t->text().value_or("");
}

// Minutes do not roll over into hours: 3671 is 61 * 60 + 11 and reads 61:11. The pair 599 and 600
// covers the step from a padded to an unpadded minute.
TEST(TransportationModeController, IntToTimePadsMinutesBelowTenAndSecondsBelowTen) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"},   {9, "00:09"},   {65, "01:05"},   {89, "01:29"},
        {599, "09:59"}, {600, "10:00"}, {3671, "61:11"},
    };
    for (const auto& [t, text] : cases)
        EXPECT_EQ(TransportationModeController::IntToTime(t), text) << t;
}

// Level 2 matches two LevelRage rows, and all expected values come from the second: 90 s, x 250, a
// turn of 7 s and 1 to 3 bombs. The Peak row between them shows that the search goes on past rows
// of other levels.
TEST(TransportationModeController, TheLastRowOfTheLevelPlacesTheEndPointAndArmsTheBomber) {
    Drive d({.level = 2});
    d.AddMode({Row(VanChuyenLevel::Rookie, 60, 100), Row(VanChuyenLevel::LevelRage, 70, 200, 4),
               Row(VanChuyenLevel::Peak, 80, 300), Row(VanChuyenLevel::LevelRage, 90, 250, 7, 1, 3)});
    // The first step starts the controller, which picks the row and hands it to the bomber.
    d.world.Step(DT);
    EXPECT_EQ(d.mode->currentDataLevel.maxTime, 90) << "the last matching row wins";
    EXPECT_EQ(d.endPoint->transform().position(), engine::Vector3(250, 4, 0)) << "x from the row, its own y";
    EXPECT_EQ(d.bomber->currentDataLevel.amountBombMaxTurn, 3);
    EXPECT_EQ(d.bomber->timing, 7) << "first drop one interval ahead";
    EXPECT_FALSE(d.bomber->isPlaying) << "armed but idle until the start";
    EXPECT_FALSE(d.mode->isPlay);
}

// With no matching row the controller works with an empty one: the end point moves to x 0 and the
// clock has no time to give, so the first step after OnPlay is already a time-out.
TEST(TransportationModeController, WithoutARowTheClockRunsOutAtTheFirstFrameOfTheDrive) {
    Drive d({.level = 4});
    // Starts away from 0, so that the x of 0 below must have been written by the controller.
    d.endPoint->transform().SetPosition({77, 4, 0});
    d.AddMode({Row(VanChuyenLevel::Rookie, 60, 100)});
    d.world.Step(DT);
    EXPECT_EQ(d.endPoint->transform().position().x, 0);
    EXPECT_GE(d.log.Count(engine::LogType::Warning, "no row for level 4"), 1);
    d.mode->OnPlay();
    d.world.Step(DT);
    EXPECT_FALSE(d.mode->isPlay);
    EXPECT_TRUE(d.truck->isDead) << "time-out stops the truck for good";
    // The two advances bracket the wait: the panel is still hidden after 1.9 s and shown after 2.1
    // s.
    d.Advance(1.9f);
    EXPECT_FALSE(d.FailShown()) << "the failure panel waits 2000 ms";
    d.Advance(0.2f);
    EXPECT_TRUE(d.FailShown());
    EXPECT_FALSE(d.SuccessShown());
}

TEST(TransportationModeController, DistanceLabelShowsWholeUnitsLeftAndNeverBelowZero) {
    Drive d;
    d.AddMode({Row(VanChuyenLevel::Rookie, 90, 130.7f)});
    d.truckObject->transform().SetPosition({10, 0, 0});
    // OnPlay is not called in this test, so the label must be refreshed on steps outside the drive
    // as well.
    d.world.Step(DT);
    EXPECT_EQ(Shown(d.txtDistance), "120") << "also before the drive starts";
    d.truckObject->transform().SetPosition({130.2f, 0, 0});
    d.world.Step(DT);
    EXPECT_EQ(Shown(d.txtDistance), "0") << "0.5 ahead is 0 whole units";
    d.truckObject->transform().SetPosition({145, 0, 0});
    d.world.Step(DT);
    EXPECT_EQ(Shown(d.txtDistance), "0") << "past the end point";
}

TEST(TransportationModeController, ClockCountsDownFromMaxTimeAndStopsAtZero) {
    Drive d;
    d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100)});
    d.world.Step(DT);
    d.mode->OnPlay();
    EXPECT_TRUE(d.bomber->isPlaying);
    // One step takes 90 to 89.98, and the label cuts that to 89 whole seconds, which is 1 minute
    // 29.
    d.world.Step(DT);
    EXPECT_EQ(Shown(d.txtTime), "01:29") << "89.98 s left";
    // A repeated start during the drive must leave the running clock alone; setting it to maxTime
    // again would make the next check fail.
    d.mode->OnPlay();
    EXPECT_LT(d.mode->currentTime, 90) << "a second start does not wind the clock back";
    // A frame longer than what is left takes the clock below 0: the label stops at 00:00.
    d.mode->currentTime = 0.5f;
    // At scale 8 a step of 0.3 s counts as 2.4 s of game time, so the clock falls from 0.5 to
    // about -1.9. That is more than a whole second below zero, which an unclamped label would show
    // as a negative number.
    engine::Time::SetTimeScale(8);
    d.world.Step(0.3f);
    // The time scale is global and not part of Drive, so it is put back before anything else is
    // stepped.
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(Shown(d.txtTime), "00:00");
    EXPECT_LT(d.mode->currentTime, -1);
    d.world.Step(DT);
    EXPECT_TRUE(d.truck->isDead);
    EXPECT_TRUE(d.mode->isGameOver);
}

// The ranges exclude their upper bound, so 40 to 41 pays exactly 40 and 2 to 3 pays exactly 2.
// Only the first row, 5 to 10, is a real draw, and its result is worked out from the stock.
TEST(TransportationModeController, VictoryPaysEachRowIntoItsStockAndListsItByName) {
    // A fixed seed makes the one real draw the same in each run.
    engine::Random::InitState(3);
    Drive d;
    d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100, 5, 0, 0,
                   {{WeaponType::Sam2Bullet, 5, 10},
                    {WeaponType::DShKBullet, 40, 41},
                    {WeaponType::RocketAAM, 2, 3}})},
              [](TransportationModeController& m) {
                  m.weaponItemConfig =
                      engine::DataRef<WeaponItemConfig>::Resolve("data/Menu/WeaponItemConfig");
              });
    // An ASSERT, because the name table is dereferenced further down.
    ASSERT_TRUE(d.mode->weaponItemConfig) << "the shipped names";
    d.world.Step(DT);
    // A stock that is not zero shows that the reward is added to it and does not replace it: a
    // draw of 6 leaves 13.
    engine::PlayerPrefs::SetInt("Sam2Bullet", 7);
    // The points and the other two stocks are read before the drive ends, so the checks compare
    // changes and do not depend on what the store held.
    const int points = engine::PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point);
    const int dshk = engine::PlayerPrefs::GetInt("DShKBullet");
    const int rockets = engine::PlayerPrefs::GetInt("RocketAAM");
    d.mode->OnPlay();
    d.mode->Victory();
    EXPECT_FALSE(d.mode->isPlay);
    EXPECT_FALSE(d.bomber->isPlaying);
    const int sam = engine::PlayerPrefs::GetInt("Sam2Bullet") - 7;
    EXPECT_GE(sam, 5);
    EXPECT_LE(sam, 9) << "the upper bound is excluded";
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DShKBullet"), dshk + 40);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("RocketAAM"), rockets + 2);
    const WeaponItemConfig& names = *d.mode->weaponItemConfig;
    // Each row makes one line of plus sign, amount, space and name, in row order, and the last
    // line ends with a newline as well.
    EXPECT_EQ(Shown(d.txtReward), "+" + std::to_string(sam) + " " +
                                      names.Get(WeaponType::Sam2Bullet).nameStr + "\n+40 " +
                                      names.Get(WeaponType::DShKBullet).nameStr + "\n+2 " +
                                      names.Get(WeaponType::RocketAAM).nameStr + "\n");
    EXPECT_FALSE(names.Get(WeaponType::Sam2Bullet).nameStr.empty());
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), points)
        << "no points for a supply run";
}

// If the five values are equally likely, the chance that 200 draws miss a given one is 0.8 to the
// power 200, about 4 in 10^20, so the test needs no seed. A 10 in the set would mean that the
// upper bound was drawn.
TEST(TransportationModeController, DrawsCoverTheWholeRewardRange) {
    Drive d;
    d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100, 5, 0, 0, {{WeaponType::Sam2Bullet, 5, 10}})});
    d.world.Step(DT);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        for (const auto& r : d.mode->currentDataLevel.GetRewardRandom())
            seen.insert(r.value);
    }
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9}));
}

// Three of the four rows are refused: a reversed range, the type None and a type number cast from
// 42. The fourth has equal bounds, 1 and 1, which is allowed and pays 1.
TEST(TransportationModeController, RewardRowsThatCannotBePaidAreRefusedAtLoad) {
    Drive d;
    d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100, 5, 0, 0,
                   {{WeaponType::AAABullet, 10, 4},
                    {WeaponType::None, 1, 5},
                    {static_cast<WeaponType>(42), 1, 5},
                    {WeaponType::Sam2Count, 1, 1}})});
    d.world.Step(DT);
    EXPECT_EQ(d.log.Errors(), 3) << "one error per refused row";
    const int aaa = engine::PlayerPrefs::GetInt("AAABullet");
    const int launchers = engine::PlayerPrefs::GetInt("Sam2Count");
    d.mode->OnPlay();
    d.mode->Victory();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("AAABullet"), aaa) << "a reversed range pays nothing";
    // Paying the None row would have created a key of that name in the store.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("None"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sam2Count"), launchers + 1) << "equal bounds give the lower one";
    // The wiring here sets no weaponItemConfig, so the name is empty and the line is the amount
    // followed by a space.
    EXPECT_EQ(Shown(d.txtReward), "+1 \n") << "no name table: the line keeps its amount";
}

// The range 3 to 4 pays exactly 3, so a reward paid twice would show as 6.
TEST(TransportationModeController, TheFirstResultWinsVictoryFirst) {
    Drive d;
    d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100, 5, 0, 0, {{WeaponType::Sam2Bullet, 3, 4}})});
    d.world.Step(DT);
    const int missiles = engine::PlayerPrefs::GetInt("Sam2Bullet");
    d.mode->OnPlay();
    d.mode->Victory();
    d.mode->Victory();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sam2Bullet"), missiles + 3) << "one reward";
    // Forget starts the asynchronous loss without waiting for it; the frames stepped below would
    // carry its 2 s wait to the end.
    d.mode->GameOverAsync().Forget();
    d.Advance(2.5f);
    EXPECT_FALSE(d.FailShown()) << "a loss after the victory changes nothing";
    // A decided drive stays decided: isGameOver is not cleared by another start.
    d.mode->OnPlay();
    EXPECT_FALSE(d.mode->isPlay) << "a decided drive does not start again";
}

// The mirror case: the loss comes first, so the victory after it must neither pay the reward nor
// stop the failure panel from appearing.
TEST(TransportationModeController, TheFirstResultWinsGameOverFirst) {
    Drive d;
    d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100, 5, 0, 0, {{WeaponType::Sam2Bullet, 3, 4}})});
    d.world.Step(DT);
    const int missiles = engine::PlayerPrefs::GetInt("Sam2Bullet");
    d.mode->OnPlay();
    d.mode->GameOverAsync().Forget();
    d.mode->GameOverAsync().Forget();
    // Called while the failure wait is still running, which means the drive has to count as
    // decided from the moment of the loss and not only once the panel is up.
    d.mode->Victory();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Sam2Bullet"), missiles) << "no reward after a loss";
    d.Advance(2.1f);
    EXPECT_TRUE(d.FailShown());
    // Hidden again by hand: a second loss must not bring it (and another advert) back.
    d.failPanel->gameObject().SetActive(false);
    d.Advance(2.5f);
    EXPECT_FALSE(d.FailShown());
}

// The controller is destroyed 1 s into the 2 s wait. The wait must end with it; otherwise it would
// go on to show the panel on behalf of an object that no longer exists.
TEST(TransportationModeController, TheFailureWaitEndsWithTheController) {
    Drive d;
    d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100)});
    d.world.Step(DT);
    d.mode->OnPlay();
    d.mode->GameOverAsync().Forget();
    d.Advance(1.0f);
    engine::Destroy(&d.mode->gameObject());
    // Takes the total to 3 s, well past the moment the panel would have appeared.
    d.Advance(2.0f);
    EXPECT_FALSE(d.FailShown());
    // Destroying the controller also empties the static instance, which leaves room for a later
    // one.
    EXPECT_FALSE(TransportationModeController::instance);
}

TEST(TransportationModeController, RunsWithoutAdvertsAndLogsAMissingGameState) {
    {
        Drive d;
        // The first half only means something when no advertising wrapper is present, so the test
        // stops here if there is one.
        ASSERT_FALSE(Admob::instance);
        d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100)});
        d.world.Step(DT);
        // A missing wrapper is reported as a warning and the row is still applied; a missing game
        // state, in the second half, is an error.
        EXPECT_EQ(d.log.Errors(), 0);
        EXPECT_GE(d.log.Count(engine::LogType::Warning, "no advertising wrapper"), 1);
        EXPECT_EQ(d.endPoint->transform().position().x, 100);
    }
    {
        // The first Drive has left its scope by now, so its destructor has cleared the statics
        // before this one is built.
        Drive d({.withGameState = false});
        d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100)});
        d.world.Step(DT);
        EXPECT_GE(d.log.Count(engine::LogType::Error, "no central game state"), 1);
        EXPECT_EQ(d.endPoint->transform().position().x, 0) << "no level, no row";
        d.mode->OnPlay();
        d.mode->OnPlayAgain(); // no game state to change scenes with: nothing
        // With no row the clock runs out on the first frame, and the rest of the 2.2 s covers the
        // 2 s wait for the panel.
        d.Advance(2.2f);
        EXPECT_TRUE(d.FailShown());
    }
}

TEST(TransportationModeController, TheFirstControllerStaysTheInstance) {
    Drive d;
    auto& first = d.AddMode({Row(VanChuyenLevel::Rookie, 90, 100)});
    // This object is active when the component is added, so its creation step runs with an
    // instance already set and has to leave it in place.
    auto& second = d.world.CreateGameObject("Second").AddComponent<TransportationModeController>();
    EXPECT_EQ(TransportationModeController::instance.Get(), &first);
    EXPECT_NE(TransportationModeController::instance.Get(), &second);
}

} // namespace

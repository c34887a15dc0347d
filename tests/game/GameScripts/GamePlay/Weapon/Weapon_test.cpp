// The ground weapons on the battle strip: who stands at the first frame, aim limits, bursts, the
// machine gun's loop, travel, and destruction with its countdown or removal.
#include "WeaponBattle.h"

#include "GameScripts/GamePlay/Controller/WeaponManager.h"
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "engine/core/Log.h"

#include <optional>
#include <vector>

using namespace weapontest;

namespace {

TEST(Templates, TheBattleStripWithEveryWeaponAndTheConsoleLoadsWithoutAnError) {
    Battle b;
    StoreAll(10);
    // The capture starts before the load, so errors raised while the templates are being built are
    // collected along with those of the first frames.
    engine::LogCapture log;
    b.Load();
    b.Frames(3);
    for (const auto& e : log.Entries())
        if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception)
            ADD_FAILURE() << e.message;
    // The other tests address the weapons by these names. With 10 of each kind in stock, none of
    // them is removed at the first frame.
    for (const char* name : {"AAA1", "AAA100mm1", "DShK1", "Sam1", "BattleConsole"})
        EXPECT_NE(b.Find(name), nullptr);
}

// ---- deploy test ---------------------------------------------------------------------------------

struct DeployCase {
    const char* weapon;
    // The component type that the override patches; it has to be the one the weapon carries, such
    // as Artillery for both guns.
    const char* type;
    const char* key;
    int stock;
    // The weapon's number within its kind. It stands while this is not above the stock: serial 3
    // with 3 in stock stays, serial 4 goes.
    int seri;
    bool stands;
};
// Names the case in googletest's failure messages; the same holds for the other PrintTo functions
// below.
void PrintTo(const DeployCase& c, std::ostream* os) {
    *os << c.weapon << " seri " << c.seri << " with " << c.key << " " << c.stock;
}

class Deploy : public testing::TestWithParam<DeployCase> {};

TEST_P(Deploy, ACopyStandsOnlyWhileTheStockCoversItsSerial) {
    const DeployCase& c = GetParam();
    Battle b;
    StoreAll(10);
    // Only the kind under test is made short, after StoreAll has filled the rest, so a removal can
    // come only from this key.
    engine::PlayerPrefs::SetInt(c.key, c.stock);
    engine::Json scene = BattleJson();
    Override(scene, c.weapon, c.type, {{"seri", c.seri}});
    b.Load(scene);
    // Loading alone removes nothing. The stock is compared with the serial during the first
    // frames, so the weapon must still be there at this point.
    ASSERT_NE(b.Find(c.weapon), nullptr);
    b.Frames(2);
    EXPECT_EQ(b.Find(c.weapon) != nullptr, c.stands);
    // The test never spends stock.
    EXPECT_EQ(Stock(c.key), c.stock);
}

INSTANTIATE_TEST_SUITE_P(ByStockAndSerial, Deploy,
                         testing::Values(DeployCase{"AAA1", "Artillery", "AAACount", 3, 4, false},
                                         DeployCase{"AAA1", "Artillery", "AAACount", 3, 3, true},
                                         DeployCase{"AAA1", "Artillery", "AAACount", 0, 1, false},
                                         DeployCase{"AAA100mm1", "Artillery", "AAACount100mm", 2, 2, true},
                                         DeployCase{"AAA100mm1", "Artillery", "AAACount100mm", 1, 2, false},
                                         DeployCase{"DShK1", "DShK", "DShKCount", 1, 1, true},
                                         DeployCase{"DShK1", "DShK", "DShKCount", 0, 1, false},
                                         DeployCase{"Sam1", "Sam", "Sam2Count", 5, 5, true},
                                         DeployCase{"Sam1", "Sam", "Sam2Count", 4, 5, false},
                                         // A serial of 0 stands even without stock.
                                         DeployCase{"Sam1", "Sam", "Sam2Count", 0, 0, true}));

TEST(Deploy, FourGunsWithThreeInStockLeaveTheFourthOut) {
    Battle b;
    StoreAll(10);
    engine::PlayerPrefs::SetInt("AAACount", 3);
    engine::Json scene = BattleJson();
    for (int s = 2; s <= 4; ++s) {
        // A copy by value, taken afresh in each pass: Entry returns a reference into the object
        // list, and the push_back below may move that list's elements.
        engine::Json copy = Entry(scene, "AAA1");
        copy["name"] = "AAA" + std::to_string(s);
        copy["position"] = {-40.0 - 8 * s, 0, 0};
        // Replaces the whole override list instead of adding to it, so the copy carries its own
        // serial and no other edit.
        copy["overrides"] = {{{"path", ""}, {"component", "Artillery"}, {"fields", {{"seri", s}}}}};
        scene["objects"].push_back(copy);
    }
    b.Load(scene);
    b.Frames(2);
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(b.Find("AAA" + std::to_string(s)) != nullptr, s <= 3) << "serial " << s;
}

// ---- aim limits ------------------------------------------------------------------------------------

struct AimCase {
    const char* weapon;
    const char* type;
    // The ends of the allowed arc in degrees. The highest may be the smaller number when the arc
    // crosses 0, as with 20 and 340.
    float highest, lowest;
    float start; // barrel angle, degrees (may lie outside 0..360)
    float input; // stick value
    // Written straight to the weapon without starting a burst, so nothing clears it while the case
    // runs.
    bool shooting;
    Turn turn;
};
void PrintTo(const AimCase& c, std::ostream* os) {
    *os << c.weapon << " at " << c.start << " input " << c.input << (c.shooting ? " shooting" : "");
}

class Aim : public testing::TestWithParam<AimCase> {};

// Sets the barrel, the flag and the stick by hand and then runs a single fixed step, so the turn
// is either nothing or exactly one step of spinSpeed.
TEST_P(Aim, TurnsWithinItsLimits) {
    const AimCase& c = GetParam();
    Battle b;
    StoreAll(10);
    engine::Json scene = BattleJson();
    Override(
        scene, c.weapon, c.type,
        {{"stats", {{"shootAngleHighest", c.highest}, {"shootAngleLowest", c.lowest}, {"spinSpeed", 50}}}});
    b.Load(scene);
    // The weapon's first frame runs before the barrel is placed, so its start-up cannot disturb
    // the angle under test.
    b.Frames(1);
    Weapon& w = b.WeaponOf(c.weapon);
    b.Barrel(c.weapon).SetLocalRotation(c.start);
    w.isShooting = c.shooting;
    w.ChangeShootingAngleValue(c.input);
    const float before = b.BarrelAngle(c.weapon);
    // Called directly and not through Frames, which keeps the expected turn at 50 degrees a second
    // times one fixed step.
    w.FixedUpdate();
    const float moved = b.BarrelAngle(c.weapon) - before;
    switch (c.turn) {
    case Turn::Up:
        EXPECT_NEAR(moved, 50 * engine::Time::fixedDeltaTime(), 1e-3);
        break;
    case Turn::Down:
        EXPECT_NEAR(moved, -50 * engine::Time::fixedDeltaTime(), 1e-3);
        break;
    case Turn::None:
        EXPECT_FLOAT_EQ(moved, 0);
        break;
    }
}

// A limit blocks only the way out of the arc: at 165 input 1 does nothing but -1 turns back. In
// the last case -190 reads as 170, which is above 165, so raising is refused.
INSTANTIATE_TEST_SUITE_P(
    Guns, Aim,
    testing::Values(AimCase{"AAA1", "Artillery", 165, 15, 90, 1, false, Turn::Up},
                    AimCase{"AAA1", "Artillery", 165, 15, 90, -0.5f * 2, false, Turn::Down},
                    AimCase{"AAA1", "Artillery", 165, 15, 165, 1, false, Turn::None},
                    AimCase{"AAA1", "Artillery", 165, 15, 165, -1, false, Turn::Down},
                    AimCase{"AAA1", "Artillery", 165, 15, 15, -1, false, Turn::None},
                    AimCase{"AAA1", "Artillery", 165, 15, 15, 1, false, Turn::Up},
                    // Shooting holds the aim of every weapon but the machine gun.
                    AimCase{"AAA1", "Artillery", 165, 15, 90, 1, true, Turn::None},
                    AimCase{"AAA100mm1", "Artillery", 150, 20, 150, 1, false, Turn::None},
                    AimCase{"AAA100mm1", "Artillery", 150, 20, 100, 1, true, Turn::None},
                    // A barrel turned past a full circle is read in 0..360.
                    AimCase{"AAA1", "Artillery", 165, 15, 90 + 360, 1, false, Turn::Up},
                    AimCase{"AAA1", "Artillery", 165, 15, -190, 1, false, Turn::None}));

// The machine gun turns against the sign of the input, and firing does not hold its aim. Its
// limits go by the sign of the input, as for the other guns: 1 is refused at or above the upper
// limit, -1 at or below the lower one.
INSTANTIATE_TEST_SUITE_P(MachineGunMirrored, Aim,
                         testing::Values(AimCase{"DShK1", "DShK", 170, 10, 90, 1, false, Turn::Down},
                                         AimCase{"DShK1", "DShK", 170, 10, 90, -1, false, Turn::Up},
                                         AimCase{"DShK1", "DShK", 170, 10, 90, 1, true, Turn::Down},
                                         AimCase{"DShK1", "DShK", 170, 10, 170, 1, false, Turn::None},
                                         AimCase{"DShK1", "DShK", 170, 10, 170, -1, false, Turn::Up},
                                         AimCase{"DShK1", "DShK", 170, 10, 10, -1, false, Turn::None},
                                         AimCase{"DShK1", "DShK", 170, 10, 10, 1, false, Turn::Down},
                                         // Across 0/360: -5 is 355 (at or above the upper limit), 365 is 5.
                                         AimCase{"DShK1", "DShK", 170, 10, -5, 1, false, Turn::None},
                                         AimCase{"DShK1", "DShK", 170, 10, -5, -1, false, Turn::Up},
                                         AimCase{"DShK1", "DShK", 170, 10, 365, -1, false, Turn::None},
                                         AimCase{"DShK1", "DShK", 170, 10, 365, 1, false, Turn::Down},
                                         // An arc that wraps: upper limit 20, lower limit 340.
                                         AimCase{"DShK1", "DShK", 20, 340, 0, 1, false, Turn::Down},
                                         AimCase{"DShK1", "DShK", 20, 340, 30, 1, false, Turn::None},
                                         AimCase{"DShK1", "DShK", 20, 340, 330, -1, false, Turn::None}));

// The launcher follows the guns: a positive input raises it, both limits hold, and shooting
// freezes the aim.
INSTANTIATE_TEST_SUITE_P(Launcher, Aim,
                         testing::Values(AimCase{"Sam1", "Sam", 80, 20, 50, 1, false, Turn::Up},
                                         AimCase{"Sam1", "Sam", 80, 20, 80, 1, false, Turn::None},
                                         AimCase{"Sam1", "Sam", 80, 20, 20, -1, false, Turn::None},
                                         AimCase{"Sam1", "Sam", 80, 20, 50, 1, true, Turn::None}));

// ---- bursts ------------------------------------------------------------------------------------------

struct BurstCase {
    int bulletsPerShot;
    // Seconds between two shots, and also the length of the last wait before the burst ends.
    float attackSpeed;
    int shells; // stock of shells
};
void PrintTo(const BurstCase& c, std::ostream* os) {
    *os << c.bulletsPerShot << " shots " << c.attackSpeed << " s apart, " << c.shells << " shells";
}

class Burst : public testing::TestWithParam<BurstCase> {};

// Watches the gun frame by frame, noting when the stock falls, when a projectile appears and when
// isShooting clears. Three shots 0.5 s apart take four waits, so the burst ends at about 2 s and
// not at 1 s with the last shot.
TEST_P(Burst, NShotsLastNPlusOneIntervals) {
    const BurstCase& c = GetParam();
    Battle b;
    StoreAll(10);
    engine::PlayerPrefs::SetInt("AAABullet", c.shells);
    engine::Json scene = BattleJson();
    Override(scene, "AAA1", "Artillery",
             {{"stats",
               {{"bulletsPerShot", c.bulletsPerShot}, {"attackSpeed", c.attackSpeed}, {"moveSpeed", 5}}}});
    b.Load(scene);
    b.Frames(1);
    Weapon& gun = b.WeaponOf("AAA1");
    const float start = engine::Time::time();
    b.Send("AAA1", "OnAttack");
    std::vector<float> spends, shots;
    // Both baselines are read after the attack was sent. The first shell is already spent by then,
    // but its projectile comes out in a later frame and is counted in the loop.
    int stock = Stock("AAABullet"), out = b.ProjectilesOut();
    float stopped = -1;
    int warnings = 0; // each copy goes 2 s after it came, so the most seen at once
    // The first spend happens inside the message itself, before any frame, so the loop could not
    // see it.
    if (stock < c.shells) spends.push_back(0);
    // 400 frames are 8 s, far longer than the longest burst here; the bound only ends the loop if
    // the flag never clears.
    for (int f = 0; f < 400 && stopped < 0; ++f) {
        b.Frames(1);
        warnings = std::max(warnings, b.Warnings());
        const float t = engine::Time::time() - start;
        if (Stock("AAABullet") < stock) spends.push_back(t);
        if (b.ProjectilesOut() > out) shots.push_back(t);
        stock = Stock("AAABullet");
        out = b.ProjectilesOut();
        if (!gun.isShooting) stopped = t;
    }
    // With too few shells the burst keeps its full length but fires only what the stock allows: 3
    // shots with 1 shell fire once.
    const int fired = std::min(c.bulletsPerShot, c.shells);
    // Each wait ends in the first frame at or after its time: up to one frame late per wait.
    ASSERT_EQ(static_cast<int>(spends.size()), fired);
    // Shot i comes after i waits, so it is between 0 and i frames late. The check centres on half
    // of that: shot 2 at 0.5 s is expected at 1.02 s, give or take 0.031 s.
    for (int i = 0; i < fired; ++i)
        EXPECT_NEAR(spends[i], i * c.attackSpeed + i * DT / 2, (i + 1) * DT / 2 + 1e-3) << "shot " << i;
    ASSERT_EQ(static_cast<int>(shots.size()), fired);
    const int waits = c.bulletsPerShot + 1;
    EXPECT_NEAR(stopped, waits * c.attackSpeed + waits * DT / 2, (waits + 1) * DT / 2 + 1e-3);
    // A refused spend warns once per step of the burst.
    EXPECT_EQ(warnings, c.bulletsPerShot - fired);
}

// The last two cases run short of shells: with 1 the second and third steps are refused, with 0
// all three are, and the burst still lasts four waits.
INSTANTIATE_TEST_SUITE_P(Timing, Burst,
                         testing::Values(BurstCase{3, 0.5f, 10}, BurstCase{1, 0.4f, 10},
                                         BurstCase{4, 0.25f, 10}, BurstCase{3, 0.5f, 1},
                                         BurstCase{3, 0.5f, 0}));

TEST(Burst, TheGunNeitherTurnsNorTravelsUntilTheBurstEnds) {
    Battle b;
    StoreAll(10);
    engine::Json scene = BattleJson();
    Override(scene, "AAA1", "Artillery",
             {{"stats", {{"bulletsPerShot", 3}, {"attackSpeed", 0.5}, {"moveSpeed", 5}, {"spinSpeed", 40}}}});
    b.Load(scene);
    b.Frames(1);
    Weapon& gun = b.WeaponOf("AAA1");
    engine::GameObject& go = b.Get("AAA1");
    // Both inputs are given before the attack. The gun keeps them through the burst and acts on
    // them as soon as it ends, with nothing sent again.
    gun.ChangeMoveFactorValue(0.5f);
    gun.ChangeShootingAngleValue(0.5f);
    b.Send("AAA1", "OnAttack");
    const float x = go.transform().position().x, angle = b.BarrelAngle("AAA1");
    // The burst lasts 2 s, plus up to one frame for each of its four waits. At 1.9 s it is surely
    // still running, and at 2.2 s it is surely over.
    b.Advance(1.9f);
    EXPECT_FLOAT_EQ(go.transform().position().x, x);
    EXPECT_FLOAT_EQ(b.BarrelAngle("AAA1"), angle);
    b.Advance(0.3f);
    EXPECT_LT(go.transform().position().x, x);
    EXPECT_GT(b.BarrelAngle("AAA1"), angle);
}

TEST(Burst, ASecondAttackDuringABurstRunsAParallelChainThatTheFirstOnesEndStops) {
    Battle b;
    StoreAll(20);
    engine::Json scene = BattleJson();
    Override(scene, "AAA1", "Artillery", {{"stats", {{"bulletsPerShot", 4}, {"attackSpeed", 0.5}}}});
    b.Load(scene);
    b.Frames(1);
    // First chain: shots at 0, 0.5, 1.0, 1.5 and the end of the burst at 2.5.
    b.Send("AAA1", "OnAttack");
    // 1.26 s is past the third shot at 1.0 s and before the fourth at 1.5 s, so three shells are
    // gone when the second attack comes.
    b.Advance(1.26f);
    EXPECT_EQ(Stock("AAABullet"), 20 - 3);
    // Second chain: shots at 1.25, 1.75, 2.25; at 2.75 the first chain's end has cleared the flag.
    b.Send("AAA1", "OnAttack");
    // Long enough for both chains to run out. The first fires all 4 shots, the second only 3
    // because it finds the shared flag cleared before its fourth, so 7 shells are spent.
    b.Advance(3.0f);
    EXPECT_EQ(Stock("AAABullet"), 20 - 4 - 3);
    EXPECT_FALSE(b.WeaponOf("AAA1").isShooting);
}

// ---- machine gun loop ---------------------------------------------------------------------------

TEST(MachineGun, FiresEveryIntervalWhileHeldAndTurnsMeanwhile) {
    Battle b;
    StoreAll(100);
    engine::Json scene = BattleJson();
    Override(
        scene, "DShK1", "DShK",
        {{"stats",
          {{"attackSpeed", 0.2}, {"spinSpeed", 30}, {"shootAngleHighest", 170}, {"shootAngleLowest", 10}}}});
    b.Load(scene);
    b.Frames(1);
    Weapon& gun = b.WeaponOf("DShK1");
    // The firing loop must stay idle for a whole second, in which a held button would have spent
    // about five shells.
    b.Advance(1.0f);
    EXPECT_EQ(Stock("DShKBullet"), 100) << "nothing fires before the button is held";
    gun.ChangeShootingAngleValue(-1); // mirrored: raises the barrel
    const float angle = b.BarrelAngle("DShK1");
    b.Send("DShK1", "OnAttack");
    b.Advance(1.0f);
    // One second at 0.2 s a shot makes 5 shells; one more or less is allowed because the shots
    // fall on frame boundaries.
    EXPECT_NEAR(100 - Stock("DShKBullet"), 5, 1);
    // At 30 degrees a second the barrel could gain about 30, so more than 20 shows that it turned
    // during the firing and not just at one end of it.
    EXPECT_GT(b.BarrelAngle("DShK1"), angle + 20);
    b.Send("DShK1", "OnStopAttack");
    // Read right after the stop, with no frame between, so a single shot fired later would show.
    const int after = Stock("DShKBullet");
    b.Advance(1.0f);
    EXPECT_EQ(Stock("DShKBullet"), after);
}

// ---- travel ---------------------------------------------------------------------------------------

struct TravelCase {
    float input;
    float startX;
    bool shooting;
    // Minus the clamped input times moveSpeed: 0.5 gives -0.5 * 4 = -2, and 3 is clamped to 0.5
    // and gives the same.
    float dx;    // expected world x change over 1 s with moveSpeed 4
    // Kept apart from dx because the two can differ: a shooting gun stands still while its wheels
    // go on turning.
    bool wheels; // wheels turned
};
void PrintTo(const TravelCase& c, std::ostream* os) {
    *os << "input " << c.input << " from x " << c.startX << (c.shooting ? " shooting" : "");
}

class Travel : public testing::TestWithParam<TravelCase> {};

TEST_P(Travel, PositiveInputMovesLeftWithinLimits) {
    const TravelCase& c = GetParam();
    Battle b;
    StoreAll(10);
    engine::Json scene = BattleJson();
    Override(scene, "AAA1", "Artillery",
             {{"stats", {{"moveSpeed", 4}}}, {"limitMoveL", -30}, {"limitMoveR", 30}});
    // Set in the scene and not after loading, so that a gun placed beyond a limit starts there
    // from its first frame.
    Entry(scene, "AAA1")["position"] = {c.startX, 0, 0};
    b.Load(scene);
    b.Frames(1);
    Weapon& gun = b.WeaponOf("AAA1");
    engine::Transform& wheel = b.Get("AAA1/Wheel1").transform();
    gun.ChangeMoveFactorValue(c.input);
    gun.isShooting = c.shooting;
    const float x = b.Get("AAA1").transform().position().x, turn = wheel.rotation();
    b.Advance(1.0f);
    // At 2 units a second a frame moves the gun 0.04, so the tolerance of 0.1 covers a frame or
    // two at either end.
    EXPECT_NEAR(b.Get("AAA1").transform().position().x - x, c.dx, 0.1f);
    EXPECT_EQ(wheel.rotation() != turn, c.wheels);
}

// The limits are -30 and 30. From -31 an input of 0.5 would go further left, so gun and wheels
// stay still; -0.5 brings it back to about -29.
INSTANTIATE_TEST_SUITE_P(
    Inputs, Travel,
    testing::Values(TravelCase{0.5f, 0, false, -2, true}, TravelCase{-0.5f, 0, false, 2, true},
                    // Clamped to -0.5..0.5.
                    TravelCase{3, 0, false, -2, true}, TravelCase{-1, 0, false, 2, true},
                    TravelCase{0.25f, 0, false, -1, true}, TravelCase{0, 0, false, 0, false},
                    // Standing while shooting, wheels still turning.
                    TravelCase{0.5f, 0, true, 0, true},
                    // Beyond a limit it does not travel further out, but may come back.
                    TravelCase{0.5f, -31, false, 0, false}, TravelCase{-0.5f, -31, false, 2, true},
                    TravelCase{-0.5f, 31, false, 0, false}, TravelCase{0.5f, 31, false, -2, true}));

// ---- destruction -----------------------------------------------------------------------------------

struct DestroyCase {
    const char* weapon;
    const char* key;
    // The stock before the hit. The hit spends one first, and what is left decides: AAA1 with 5
    // keeps 4 and comes back, with 4 it keeps 3 and goes.
    int stock;
    bool comesBack;
};
void PrintTo(const DestroyCase& c, std::ostream* os) {
    *os << c.weapon << " with " << c.key << " " << c.stock;
}

class Destruction : public testing::TestWithParam<DestroyCase> {};

// Follows one hit to its end. The spend, the hidden console and the warning all happen inside the
// message, so they are checked before any frame runs.
TEST_P(Destruction, CountsDownWhileTheStockCoversTheReserveElseGoes) {
    const DestroyCase& c = GetParam();
    Battle b;
    StoreAll(10);
    engine::PlayerPrefs::SetInt(c.key, c.stock);
    b.Load();
    b.Frames(1);
    b.Send(c.weapon, "OnDestroyed");
    EXPECT_EQ(Stock(c.key), c.stock - 1);
    EXPECT_FALSE(b.ConsoleShown(c.weapon));
    EXPECT_EQ(b.Warnings(), c.comesBack ? 0 : 1);
    if (!c.comesBack) {
        EXPECT_EQ(b.Countdown(c.weapon), "");
        // The removal comes 2 s after the hit: the wreck is still there at 1.9 s and gone at 2.1
        // s. It shows no countdown meanwhile.
        b.Advance(1.9f);
        EXPECT_NE(b.Find(c.weapon), nullptr);
        b.Advance(0.2f);
        EXPECT_EQ(b.Find(c.weapon), nullptr);
        return;
    }
    // Frame by frame: each text with the time it appeared, and when the console came back.
    std::vector<std::pair<std::string, float>> texts{{b.Countdown(c.weapon), 0}};
    const float start = engine::Time::time();
    float back = -1;
    // 700 frames are 14 s, enough for the 11 s countdown with its delays; the loop stops as soon
    // as the console is back.
    for (int f = 0; f < 700 && back < 0; ++f) {
        b.Frames(1);
        const float t = engine::Time::time() - start;
        // A text is stored only when it differs from the last one, so the list holds each number
        // once with the time it first appeared.
        if (b.Countdown(c.weapon) != texts.back().first) texts.emplace_back(b.Countdown(c.weapon), t);
        if (b.ConsoleShown(c.weapon)) back = t;
    }
    ASSERT_EQ(texts.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(texts[i].first, std::to_string(10 - i));
        // One second apart, each wait ending in the first frame at or after its time.
        if (i > 0) {
            EXPECT_NEAR(texts[i].second - texts[i - 1].second, 1.0f + DT / 2, DT / 2 + 1e-3);
        }
    }
    // The zero also stays for a second, which makes 11 waits. Each may end up to a frame late, so
    // the console returns between 11 and 11.22 s.
    EXPECT_NEAR(back, 11.0f + 11 * DT / 2, 11 * DT / 2 + 1e-3);
    EXPECT_EQ(b.Countdown(c.weapon), "0");
    // Coming back costs nothing more and refunds nothing: the one unit spent at the hit is the
    // whole price.
    EXPECT_EQ(Stock(c.key), c.stock - 1);
}

INSTANTIATE_TEST_SUITE_P(
    AboveAndBelowTheReserve, Destruction,
    testing::Values(DestroyCase{"AAA1", "AAACount", 5, true}, DestroyCase{"AAA1", "AAACount", 4, false},
                    DestroyCase{"AAA100mm1", "AAACount100mm", 6, true},
                    DestroyCase{"AAA100mm1", "AAACount100mm", 2, false},
                    DestroyCase{"DShK1", "DShKCount", 3, true}, DestroyCase{"DShK1", "DShKCount", 2, false},
                    DestroyCase{"Sam1", "Sam2Count", 6, true}, DestroyCase{"Sam1", "Sam2Count", 4, false}));

TEST(Destruction, ASecondBombOnAWreckIsIgnored) {
    Battle b;
    StoreAll(10);
    b.Load();
    b.Frames(1);
    b.Send("AAA1", "OnDestroyed");
    // Three steps of the countdown have passed, so it reads 7. Had the second hit counted, the
    // text would start again at 10 and the stock would drop to 8.
    b.Advance(3.1f);
    b.Send("AAA1", "OnDestroyed");
    EXPECT_EQ(Stock("AAACount"), 9);
    EXPECT_EQ(b.Countdown("AAA1"), "7");
    // 11.5 s after the first hit, which is past the latest possible return at 11.22 s.
    b.Advance(8.4f);
    EXPECT_TRUE(b.ConsoleShown("AAA1"));
    // Back again, it can be destroyed again.
    b.Send("AAA1", "OnDestroyed");
    EXPECT_EQ(Stock("AAACount"), 8);
    EXPECT_EQ(b.Countdown("AAA1"), "10");
}

TEST(Destruction, AWeaponAwaitingRemovalSpendsNoMore) {
    Battle b;
    StoreAll(10);
    // Two machine guns in stock are too few to come back after a hit, so the first message leads
    // to removal. The second arrives while the weapon still exists, and must neither spend nor
    // warn again.
    engine::PlayerPrefs::SetInt("DShKCount", 2);
    b.Load();
    b.Frames(1);
    b.Send("DShK1", "OnDestroyed");
    b.Send("DShK1", "OnDestroyed");
    EXPECT_EQ(Stock("DShKCount"), 1);
    EXPECT_EQ(b.Warnings(), 1);
}

TEST(Destruction, StopsFiringAndRaisesTheKindsCounter) {
    Battle b;
    StoreAll(10);
    engine::Json scene = BattleJson();
    // The strip has no game manager of its own. This template brings the GMController that the
    // kind's counter depends on.
    scene["objects"].push_back({{"template", "templates/GameManager"}});
    b.Load(scene);
    b.Frames(1);
    ASSERT_TRUE(GMController::instance);
    // The counter is compared with its earlier value, so the test does not rely on it starting
    // from zero.
    const int before = engine::PlayerPrefs::GetInt("DShKDestroyed");
    b.Send("DShK1", "OnAttack");
    b.Send("DShK1", "OnDestroyed");
    EXPECT_FALSE(b.WeaponOf("DShK1").isShooting);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("DShKDestroyed"), before + 1);
}

TEST(Destruction, WithoutAGameManagerTheCounterStaysButStockIsSpent) {
    Battle b;
    StoreAll(10);
    b.Load();
    b.Frames(1);
    b.Send("Sam1", "OnDestroyed");
    // The key is never written at all, which is stricter than a counter that reads zero.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("Sam2Destroy"));
    EXPECT_EQ(Stock("Sam2Count"), 9);
}

TEST(Destruction, WithoutAWeaponManagerItStillCountsDown) {
    Battle b;
    StoreAll(10);
    engine::Json scene = BattleJson();
    // The weapon manager goes with the console, and the check after the first frame makes sure
    // that no instance is left from elsewhere.
    Remove(scene, "BattleConsole");
    b.Load(scene);
    b.Frames(1);
    ASSERT_FALSE(WeaponManager::instance);
    engine::LogCapture log;
    b.Send("AAA1", "OnDestroyed");
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
    EXPECT_EQ(b.Countdown("AAA1"), "10");
    EXPECT_EQ(Stock("AAACount"), 9);
}

// Every spend goes through the ledger. Without it the hit takes no stock, and neither the
// countdown nor the removal begins.
TEST(Destruction, WithoutALedgerTheWeaponStaysDestroyed) {
    Battle b;
    StoreAll(10);
    engine::Json scene = BattleJson();
    Remove(scene, "Ledger");
    b.Load(scene);
    b.Frames(1);
    b.Send("AAA1", "OnDestroyed");
    // 12 s is longer than both the 2 s removal and the 11 s countdown, so either of them would
    // have finished by now.
    b.Advance(12);
    EXPECT_EQ(Stock("AAACount"), 10);
    EXPECT_EQ(b.Countdown("AAA1"), "");
    EXPECT_NE(b.Find("AAA1"), nullptr);
    // Nor does it fire.
    b.Send("AAA100mm1", "OnAttack");
    // Time enough for the fire event, so a count of zero means that the attack was refused and not
    // just late.
    b.Advance(3);
    EXPECT_EQ(b.ProjectilesOut(), 0);
}

} // namespace

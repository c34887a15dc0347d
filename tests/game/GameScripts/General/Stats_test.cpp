// The tuning records are filled from scene and template data through the reflection registry, and each
// copy of an object carries its own record.
#include "GameScripts/General/StatsAircraft.h"
#include "GameScripts/General/StatsBallistic.h"
#include "GameScripts/General/StatsWeapon.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Stands in for the weapon, projectile and aircraft components that embed the records.
class StatsOwner : public engine::Behaviour {
public:
    Stats::StatsWeapon weapon;
    Stats::StatsBallistic ballistic;
    Stats::StatsAircraft aircraft;
};

// Registration happens as a side effect of initialising this constant, so the type name is known
// before any test loads a scene. The bool itself is not read again.
const bool registered =
    engine::RegisterType<StatsOwner>("StatsTestOwner", [](engine::TypeBuilder<StatsOwner>& t) {
        t.Base<engine::Behaviour>();
        // The three names are looked up as text, so they must match the keys in FullRecords and
        // the record names in BadField.
        t.Field("weapon", &StatsOwner::weapon);
        t.Field("ballistic", &StatsOwner::ballistic);
        t.Field("aircraft", &StatsOwner::aircraft);
    });

// No value here is zero or empty, so a field that was not loaded cannot pass for a filled one.
// Fields that share a name differ between records, such as healthPoint 300 and 1000, so a mix-up
// shows as well.
engine::Json FullRecords() {
    return engine::Json::parse(R"({
        "weapon": {"keyWeaponCrashed": "AAADestroyed", "nameWeapon": "Artillery", "keyWeapon": "AAACount",
                   "keyWeaponBallistic": "AAABullet", "attackSpeed": 0.25, "shootAngleHighest": 170,
                   "shootAngleLowest": 10, "spinSpeed": 45, "isMove": 1, "moveSpeed": 2.5,
                   "healthPoint": 300, "bulletsPerShot": 3, "cooldown": 1.5},
        "ballistic": {"keyBallisticUsed": "AAABulletUsed", "damage": 12, "orbit": 4, "speed": 30},
        "aircraft": {"keyAircraftCrashed": "B52Dropped", "moveSpeed": 1.75, "orbitHeight": 9,
                     "healthPoint": 1000, "bombPerDrop": 6}
    })");
}

// Works on a copy of the fields and adds the type name to it, which turns the three records into
// one component of a single object called Owner. The caller's data stays unchanged.
engine::Json SceneWith(const engine::Json& fields) {
    engine::Json component = fields;
    component["type"] = "StatsTestOwner";
    return engine::Json{{"objects", engine::Json::array({{{"name", "Owner"}, {"components", {component}}}})}};
}

// The returned reference points at a component that lives in the given world, so it may be used
// only while that world exists.
StatsOwner& LoadOwner(engine::World& world, const engine::Json& fields) {
    world.LoadSceneFromJson(SceneWith(fields), "Stats");
    auto* owner = world.FindObjectOfType<StatsOwner>();
    EXPECT_NE(owner, nullptr);
    return *owner;
}

// Shared by the loading and the copying test. The numbers mirror FullRecords by hand, so a change
// in one needs the same change in the other.
void ExpectFull(const StatsOwner& o) {
    EXPECT_EQ(o.weapon.keyWeaponCrashed, "AAADestroyed");
    EXPECT_EQ(o.weapon.nameWeapon, "Artillery");
    EXPECT_EQ(o.weapon.keyWeapon, "AAACount");
    EXPECT_EQ(o.weapon.keyWeaponBallistic, "AAABullet");
    EXPECT_FLOAT_EQ(o.weapon.attackSpeed, 0.25f);
    EXPECT_FLOAT_EQ(o.weapon.shootAngleHighest, 170);
    EXPECT_FLOAT_EQ(o.weapon.shootAngleLowest, 10);
    EXPECT_FLOAT_EQ(o.weapon.spinSpeed, 45);
    EXPECT_FLOAT_EQ(o.weapon.isMove, 1);
    EXPECT_FLOAT_EQ(o.weapon.moveSpeed, 2.5f);
    EXPECT_EQ(o.weapon.healthPoint, 300);
    EXPECT_EQ(o.weapon.bulletsPerShot, 3);
    EXPECT_FLOAT_EQ(o.weapon.cooldown, 1.5f);
    EXPECT_EQ(o.ballistic.keyBallisticUsed, "AAABulletUsed");
    EXPECT_EQ(o.ballistic.damage, 12);
    EXPECT_FLOAT_EQ(o.ballistic.orbit, 4);
    EXPECT_FLOAT_EQ(o.ballistic.speed, 30);
    EXPECT_EQ(o.aircraft.keyAircraftCrashed, "B52Dropped");
    EXPECT_FLOAT_EQ(o.aircraft.moveSpeed, 1.75f);
    EXPECT_FLOAT_EQ(o.aircraft.orbitHeight, 9);
    EXPECT_EQ(o.aircraft.healthPoint, 1000);
    EXPECT_EQ(o.aircraft.bombPerDrop, 6);
}

TEST(StatsRecords, SceneDataFillsEveryFieldOfEachRecord) {
    engine::World world;
    // The capture is created before the load because the errors it has to count are raised while
    // the scene data is read.
    engine::LogCapture cap;
    ExpectFull(LoadOwner(world, FullRecords()));
    EXPECT_EQ(cap.Errors(), 0);
}

TEST(StatsRecords, FieldsLeftOutOfTheDataAreZeroOrEmpty) {
    engine::World world;
    engine::LogCapture cap;
    // Covers three ways of leaving data out: weapon has one field set, aircraft is an empty
    // object, and ballistic is not mentioned at all.
    auto& o = LoadOwner(world, engine::Json::parse(R"({"weapon": {"nameWeapon": "DShK"}, "aircraft": {}})"));
    EXPECT_EQ(o.weapon.nameWeapon, "DShK");
    EXPECT_EQ(o.weapon.keyWeapon, "");
    EXPECT_EQ(o.weapon.bulletsPerShot, 0);
    EXPECT_EQ(o.weapon.cooldown, 0.0f);
    EXPECT_EQ(o.ballistic.keyBallisticUsed, "");
    EXPECT_EQ(o.ballistic.damage, 0);
    EXPECT_EQ(o.ballistic.orbit, 0.0f);
    EXPECT_EQ(o.aircraft.healthPoint, 0);
    EXPECT_EQ(o.aircraft.moveSpeed, 0.0f);
    EXPECT_EQ(cap.Errors(), 0);
}

// One fault to plant: record and field pick the entry of FullRecords to overwrite, and logNeedle
// is the text to look for in the logged error.
struct BadField {
    const char* record;
    const char* field;
    engine::Json value;
    const char* logNeedle;
};

class StatsBadData : public testing::TestWithParam<BadField> {};

// A bad entry is logged and skipped; the record's other fields still load.
TEST_P(StatsBadData, IsLoggedAndTheOtherFieldsLoad) {
    const BadField& bad = GetParam();
    engine::Json fields = FullRecords();
    // Assigning by key replaces an entry that exists and adds one that does not. The aircraft case
    // relies on the second, since FullRecords has no "speed" there.
    fields[bad.record][bad.field] = bad.value;
    engine::World world;
    engine::LogCapture cap;
    auto& o = LoadOwner(world, fields);
    EXPECT_GE(cap.Count(engine::LogType::Error, bad.logNeedle), 1) << bad.record << "." << bad.field;
    // No case touches these three keys, so they must hold whichever record carries the fault.
    EXPECT_EQ(o.weapon.keyWeapon, "AAACount");
    EXPECT_EQ(o.ballistic.keyBallisticUsed, "AAABulletUsed");
    EXPECT_EQ(o.aircraft.keyAircraftCrashed, "B52Dropped");
}

// In order: text for a number, a number for text, 3000000000 where a 32-bit integer ends at
// 2147483647, a name the record does not have, and a list for a single number.
INSTANTIATE_TEST_SUITE_P(Faults, StatsBadData,
                         testing::Values(BadField{"weapon", "healthPoint", "lots", "healthPoint"},
                                         BadField{"weapon", "nameWeapon", 7, "nameWeapon"},
                                         BadField{"ballistic", "damage", 3000000000.0, "damage"},
                                         BadField{"aircraft", "speed", 4, "unknown field of StatsAircraft"},
                                         BadField{"ballistic", "orbit", engine::Json::array({1, 2}),
                                                  "orbit"}));

TEST(StatsRecords, OutOfRangeIntegerKeepsZeroInsteadOfWrapping) {
    engine::Json fields = FullRecords();
    // The limit is converted to double before 1 is added, because the sum 2147483648 does not fit
    // the integer type. A double holds it exactly, so the value is the first one out of range.
    fields["aircraft"]["healthPoint"] = static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0;
    engine::World world;
    engine::LogCapture cap;
    auto& o = LoadOwner(world, fields);
    EXPECT_EQ(o.aircraft.healthPoint, 0);
    EXPECT_EQ(o.aircraft.bombPerDrop, 6);
}

TEST(StatsRecords, EachCopyCarriesItsOwnRecord) {
    engine::World world;
    auto& original = LoadOwner(world, FullRecords());
    auto* copyObject = engine::Instantiate(original.gameObject());
    ASSERT_NE(copyObject, nullptr);
    auto* copy = copyObject->GetComponent<StatsOwner>();
    ASSERT_NE(copy, nullptr);
    ExpectFull(*copy);
    // A hit on one aircraft must not take hit points from its copies.
    original.aircraft.healthPoint -= 400;
    // The key is changed along with the number, so shared text between the two records would be
    // noticed too.
    original.ballistic.keyBallisticUsed = "changed";
    EXPECT_EQ(copy->aircraft.healthPoint, 1000);
    EXPECT_EQ(copy->ballistic.keyBallisticUsed, "AAABulletUsed");
}

} // namespace

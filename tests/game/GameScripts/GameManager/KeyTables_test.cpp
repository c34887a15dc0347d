/*
 * Pins down the constant tables that the game looks things up by: stored keys, level unlock keys,
 * shop prices and stock item names. The two tests that walk the stored keys share one hand-written
 * list pairing each constant's identifier with its value, so a constant left out of that list
 * escapes both the duplicate check and the spelling check. The other tests carry their own rows of
 * input and expected output and pass them to the function under test. Nothing here builds a world
 * or saves a value, so no test needs another to run first.
 */
#include "GameScripts/GameManager/GameStateKeys.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GameManager/WeaponInfo.h"
#include "GameScripts/GameManager/WeaponType.h"
#include "GameScripts/Ultils/NumberUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

// A pair of texts. AllConstantKeys fills it with identifier and stored value, and the spelling
// test reuses it for identifier and expected value.
struct NamedKey {
    std::string name;
    std::string value;
};

// The identifier is stringified, so each row pairs a constant's real name with its real value.
#define KEY_ROW(ns, c)                                                                                       \
    NamedKey {                                                                                               \
#c, ns::c                                                                                            \
    }

// The list is kept by hand because the language offers no way to walk the members of a scope: a
// new constant must be added here to be checked. PPKey::PlayerData::Tesmar_Point is not in it and
// has its own checks below.
std::vector<NamedKey> AllConstantKeys() {
    // The scope goes only into the value lookup. The name holds the bare identifier, so a failure
    // message shows "AAA_Count" without PPKey::PlayerData in front.
    return {
        KEY_ROW(PPKey::SystemSetting, Effect_Sound),
        KEY_ROW(PPKey::SystemSetting, BackGR_Sound),
        KEY_ROW(PPKey::SystemSetting, Voice_Sound),
        KEY_ROW(PPKey::SystemSetting, Follow_Weapon),
        KEY_ROW(PPKey::PlayerData, Name_Player),
        KEY_ROW(PPKey::PlayerData, AAA_Count),
        KEY_ROW(PPKey::PlayerData, Sam2_Count),
        KEY_ROW(PPKey::PlayerData, DShK_Count),
        KEY_ROW(PPKey::PlayerData, AAA_Bullet),
        KEY_ROW(PPKey::PlayerData, Sam2_Bullet),
        KEY_ROW(PPKey::PlayerData, DShK_Bullet),
        KEY_ROW(PPKey::PlayerData, Mig21_Count),
        KEY_ROW(PPKey::PlayerData, Rocket_AAM),
        KEY_ROW(PPKey::PlayerData, Bullet_23mm),
        KEY_ROW(PPKey::PlayerData, Bullet_100mm),
        KEY_ROW(PPKey::PlayerData, AAA_100mm_Count),
        KEY_ROW(PPKey::Achivements, AAA_Destroyed),
        KEY_ROW(PPKey::Achivements, AAA_Bullet_Used),
        KEY_ROW(PPKey::Achivements, DShK_Destroyed),
        KEY_ROW(PPKey::Achivements, DShK_Bullet_Used),
        KEY_ROW(PPKey::Achivements, Sam2_Destroyed),
        KEY_ROW(PPKey::Achivements, Sam2_Bullet_Used),
        KEY_ROW(PPKey::Achivements, Mig21_Dropped),
        KEY_ROW(PPKey::Achivements, Rocket_AAM_Used),
        KEY_ROW(PPKey::Achivements, Bullet_23mm_Used),
        KEY_ROW(PPKey::Achivements, B52_Dropped),
        KEY_ROW(PPKey::Achivements, F111_Dropped),
        KEY_ROW(PPKey::Achivements, F4_Dropped),
        KEY_ROW(PPKey::Achivements, Bomb_Dropped),
        KEY_ROW(PPKey::Achivements, AAA_100mm_Destroyed),
        KEY_ROW(PPKey::Achivements, AAA_Bullet_100mm_Used),
        KEY_ROW(PPKey::LevelData, LongBienBridge_Percent),
        KEY_ROW(GameStateKeys, KEY_TESMAR_POINT),
        KEY_ROW(GameStateKeys, THE_FIRST_TIME_INSTALL),
        KEY_ROW(GameStateKeys, INIT_LANGUAGE),
        KEY_ROW(GameStateKeys, LB_INIT),
        KEY_ROW(GameStateKeys, INIT_ACHIVEMENTS),
        KEY_ROW(GameStateKeys, LONG_BIEN_REWARD_AMMUNITION),
        KEY_ROW(GameStateKeys, REWARD_MODE_OSTRA_MODE),
        KEY_ROW(GameStateKeys, REWARD_MODE_VN_AIRCRAFT),
    };
}

// Removes underscores and keeps letter case and digits, so "AAA_100mm_Destroyed" becomes
// "AAA100mmDestroyed".
std::string RunTogether(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c != '_') out += c;
    }
    return out;
}

} // namespace

// Two tables sharing one stored key would silently merge a stock or a counter with another.
TEST(KeyTables, EveryStoredKeyIsDistinct) {
    std::set<std::string> seen;
    for (const NamedKey& key : AllConstantKeys()) {
        EXPECT_FALSE(key.value.empty()) << key.name;
        // insert() reports false in its second member when the value was already in the set, so
        // the later of two equal keys is the one named in the message.
        EXPECT_TRUE(seen.insert(key.value).second) << key.name << " reuses \"" << key.value << "\"";
    }
    // The balance key is outside the list, so it is looked up in the finished set. A count of 0
    // means no listed key has the same text.
    EXPECT_EQ(seen.count(PPKey::PlayerData::Tesmar_Point), 0u);
}

// PPKey values are their constant's words run together; these three are stored as the game has
// always spelled them.
TEST(KeyTables, PPKeyValuesAreTheirNamesRunTogether) {
    // Matched by identifier. By the plain rule these would be "Sam2Destroyed", "Bullet100mm" and
    // "AAA100mmCount", so removing a row here makes the test expect those instead.
    const std::vector<NamedKey> spelledSo = {
        {"Sam2_Destroyed", "Sam2Destroy"},
        {"Bullet_100mm", "AAABullet100mm"},
        {"AAA_100mm_Count", "AAACount100mm"},
    };
    for (const NamedKey& key : AllConstantKeys()) {
        // Skips identifiers without a lowercase letter, such as LB_INIT, whose values do not
        // follow the rule. The filter goes by spelling and not by scope, so a PPKey constant
        // written wholly in capitals would be skipped too.
        if (key.name.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) continue; // markers
        auto exception = std::find_if(spelledSo.begin(), spelledSo.end(),
                                      [&](const NamedKey& e) { return e.name == key.name; });
        const std::string expected = exception != spelledSo.end() ? exception->value : RunTogether(key.name);
        EXPECT_EQ(key.value, expected) << key.name;
    }
}

TEST(KeyTables, BalanceKeyStartsAtItsLoadTimeName) {
    EXPECT_EQ(PPKey::PlayerData::Tesmar_Point, "TesmarPoint");
}

// Whatever the function's name suggests, no separator is expected: 1234567 gives "1234567".
// INT_MIN is included because its magnitude does not fit in an int, so code that negates the
// number before printing it would overflow.
TEST(NumberUtils, NumberWithCommasIsPlainDecimal) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {1000, "1000"},
        {1234567, "1234567"},
        {-1, "-1"},
        {-1234567, "-1234567"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberUtils::NumberWithCommas(c.number), c.text) << c.number;
    }
}

// Both numbers appear as plain decimals with no padding, no spaces and a doubled ampersand.
// Negative input is formatted like the rest: mode -2 and level 10 give "mode=-2&&level=10".
TEST(GameStateKeys, LevelUnlockKeyFormatsModeAndLevel) {
    const struct {
        int mode;
        int level;
        const char* key;
    } cases[] = {
        {1, 7, "mode=1&&level=7"},
        {2, 5, "mode=2&&level=5"},
        {0, 1, "mode=0&&level=1"},
        {0, 12, "mode=0&&level=12"},
        {3, 4, "mode=3&&level=4"},
        {-2, 10, "mode=-2&&level=10"},
        {INT_MIN, INT_MAX, "mode=-2147483648&&level=2147483647"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameStateKeys::LevelUnlockKey(c.mode, c.level), c.key);
    }
}

// The shop rows as printed in the collection's price table: name, points per step, units per step.
TEST(WeaponInfo, ShopPriceRowsMatchThePriceTable) {
    // A price covers the whole step and not one unit: 55 points buy 50 of AAABullet.
    const struct {
        const char* name;
        int price;
        int units;
    } rows[] = {
        {"AAA", 300, 1},       {"AAA100mm", 350, 1},       {"DShK", 200, 1},        {"Sam", 450, 1},
        {"AAABullet", 55, 50}, {"AAABullet100mm", 65, 40}, {"DShKBullet", 55, 150}, {"Bullet23mm", 55, 100},
        {"SamBullet", 300, 4}, {"RocketAAM", 270, 6},      {"Mig21Count", 1300, 2},
    };
    for (const auto& row : rows) {
        const auto price = WeaponInfo::FindShopPrice(row.name);
        // Must stop the test on a miss, because the next lines dereference the optional.
        ASSERT_TRUE(price.has_value()) << row.name;
        EXPECT_EQ(price->price, row.price) << row.name;
        EXPECT_EQ(price->unitsPerStep, row.units) << row.name;
    }
}

// A few names serve as both stock key and price name, such as Mig21Count and AAABullet, but
// Sam2Count finds no row. A stock key therefore cannot be passed to FindShopPrice without checking
// which case it is.
TEST(WeaponInfo, ShopNamesMatchExactly) {
    // Stock keys are not price names, and case and spaces count.
    for (const char* name : {"", "aaa", "AAA ", "Sam2Count", "Sam2Bullet", "Mig21", "AAACount", "dshk"}) {
        EXPECT_FALSE(WeaponInfo::FindShopPrice(name).has_value()) << '"' << name << '"';
    }
}

// Ties the enum to the stored keys. The words can come in a different order on each side:
// AAABullet100mm goes with the constant Bullet_100mm.
TEST(WeaponType, EachStockItemIsNamedByItsStockKey) {
    const struct {
        WeaponType type;
        const char* key;
    } rows[] = {
        {WeaponType::Sam2Count, PPKey::PlayerData::Sam2_Count},
        {WeaponType::Sam2Bullet, PPKey::PlayerData::Sam2_Bullet},
        {WeaponType::AAACount100mm, PPKey::PlayerData::AAA_100mm_Count},
        {WeaponType::AAABullet100mm, PPKey::PlayerData::Bullet_100mm},
        {WeaponType::AAACount, PPKey::PlayerData::AAA_Count},
        {WeaponType::AAABullet, PPKey::PlayerData::AAA_Bullet},
        {WeaponType::DShKCount, PPKey::PlayerData::DShK_Count},
        {WeaponType::DShKBullet, PPKey::PlayerData::DShK_Bullet},
        {WeaponType::Mig21Count, PPKey::PlayerData::Mig21_Count},
        {WeaponType::RocketAAM, PPKey::PlayerData::Rocket_AAM},
        {WeaponType::Bullet23mm, PPKey::PlayerData::Bullet_23mm},
    };
    // Collects the names actually returned. Two types with the same name would leave fewer than
    // eleven entries and fail the last comparison.
    std::set<std::string> names;
    for (const auto& row : rows) {
        EXPECT_TRUE(IsStockItem(row.type)) << row.key;
        EXPECT_EQ(WeaponTypeName(row.type), row.key);
        names.insert(std::string(WeaponTypeName(row.type)));
    }
    // Together they are the ledger's eleven keys, each once.
    const std::set<std::string> ledgerKeys = {"AAACount",   "Sam2Count",      "DShKCount",    "AAABullet",
                                              "Sam2Bullet", "DShKBullet",     "Mig21Count",   "RocketAAM",
                                              "Bullet23mm", "AAABullet100mm", "AAACount100mm"};
    // Comparing whole sets catches a missing name as well as an extra one. The expected texts are
    // written out, so a changed PPKey value fails here even though the rows above would change
    // along with it.
    EXPECT_EQ(names, ledgerKeys);
}

TEST(WeaponType, NoneAndUnknownValuesAreNotStockItems) {
    EXPECT_EQ(WeaponTypeName(WeaponType::None), "None");
    EXPECT_FALSE(IsStockItem(WeaponType::None));
    for (int raw : {-1, 12, 100, INT_MIN, INT_MAX}) {
        // A cast can produce a number that no enumerator has. Such a value must give an empty
        // name, which sets it apart from None, whose name is "None".
        const auto type = static_cast<WeaponType>(raw);
        EXPECT_TRUE(WeaponTypeName(type).empty()) << raw;
        EXPECT_FALSE(IsStockItem(type)) << raw;
    }
}

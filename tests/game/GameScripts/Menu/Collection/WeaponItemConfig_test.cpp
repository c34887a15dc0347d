// The stock-item name table: first row wins, an unknown item gives the empty record, and the shipped
// table names every stock item once.
#include "GameScripts/Menu/Collection/WeaponItemConfig.h"

#include "engine/assets/DataAsset.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(WeaponItemConfig, GetReturnsTheFirstMatchingRowOrTheEmptyRecord) {
    WeaponItemConfig config;
    // Two rows share Sam2Bullet, so the lookup's answer shows that it stops at the first match.
    config.weaponItemData = {{WeaponType::DShKBullet, "rounds"},
                             {WeaponType::Sam2Bullet, "missiles"},
                             {WeaponType::Sam2Bullet, "second missiles"}};
    EXPECT_EQ(config.Get(WeaponType::Sam2Bullet).nameStr, "missiles");
    // This item has no row. Get returns an empty record, not an error, so callers have to ask
    // IsEmpty.
    const WeaponItemData none = config.Get(WeaponType::Mig21Count);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.nameStr, "");
    EXPECT_TRUE(WeaponItemConfig{}.Get(WeaponType::None).IsEmpty());
}

TEST(WeaponItemData, SetDefaultEmptiesTheItemAndKeepsTheName) {
    WeaponItemData row{WeaponType::Sam2Bullet, "SAM-2 missiles"};
    EXPECT_FALSE(row.IsEmpty());
    // SetDefault changes the row itself and also returns the result; both are checked. IsEmpty
    // goes by the item type alone, for the name is still there.
    const WeaponItemData copy = row.SetDefault();
    EXPECT_EQ(copy.weaponType, WeaponType::None);
    EXPECT_EQ(copy.nameStr, "SAM-2 missiles");
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_TRUE(row.IsEmpty()) << "the record itself is reset, not only the copy";
}

TEST(WeaponItemConfig, TheShippedTableNamesEveryStockItemOnce) {
    auto config = engine::DataRef<WeaponItemConfig>::Resolve("data/Menu/WeaponItemConfig");
    // The table is dereferenced below, so a failed load must end the test here.
    ASSERT_TRUE(config);
    std::set<WeaponType> seen;
    for (const WeaponItemData& row : config->weaponItemData) {
        EXPECT_TRUE(IsStockItem(row.weaponType)) << static_cast<int>(row.weaponType);
        EXPECT_FALSE(row.nameStr.empty());
        // insert reports false in `second` when the item is already in the set, which exposes a
        // repeated row.
        EXPECT_TRUE(seen.insert(row.weaponType).second) << "named twice: " << WeaponTypeName(row.weaponType);
    }
    // With repeats excluded above, eleven entries mean eleven different stock items.
    EXPECT_EQ(seen.size(), 11u);
}

} // namespace

// The reward of one opened box: which row, how much, the text, and where it is stored.
#include "GameScripts/Menu/LuckyWheel/GiftItem.h"

#include "../../../GameTestFolder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::PlayerPrefs;

// Unit draws in order: first the row, then the amount.
struct Draws {
    // Replaces the global random source with a fixed list. The lambda owns its copy of the list
    // and its own index and starts over at the end, so the list must not be empty.
    explicit Draws(std::vector<double> units) {
        engine::Random::SetSource([units, i = size_t{0}]() mutable { return units[i++ % units.size()]; });
    }
    // Hands back an empty source, so the fixed numbers don't reach tests that run later.
    ~Draws() { engine::Random::SetSource({}); }
};

// A reward display without its prefab. The rows and the text are filled in after the component is
// added but before the first frame, because that frame is when it pays.
struct RewardRun {
    GameTestFolder folder;
    engine::World world;
    GiftItem* item = nullptr;

    explicit RewardRun(std::vector<GiftItemType> rows) {
        engine::runtime::InstallServices(world);
        engine::GameObject& go = world.CreateGameObject("GiftReward");
        item = &go.AddComponent<GiftItem>();
        item->listGiftItem = std::move(rows);
        item->txtContent =
            &world.CreateGameObject("Content", &go.transform()).AddComponent<engine::ui::Text>();
        // A marker text: if it is still there after some frames, no reward was written.
        item->txtContent->SetText("before");
    }
    std::string Text() const { return item->txtContent->TextOrEmpty(); }
};

// A draw u picks row floor(u * rows), so with two rows 0.49 gives the first and 0.5 the second.
// The amount is min + floor(u * (max - min)), which never reaches the upper bound: 10 to 20 with
// 0.5 gives 15, and with 0.99999 it gives 19.
TEST(GiftItem, PaysARowsAmountFromItsRangeIntoItsKey) {
    struct Case {
        std::vector<GiftItemType> rows;
        std::vector<double> draws;
        const char* key;
        int stored; // after 40 already there
        const char* text;
    };
    const GiftItemType shells{"AAABullet", "đạn pháo 37mm", 10, 20};
    const GiftItemType missiles{"Sam2Bullet", "tên lửa SAM-2", 2, 6};
    const std::vector<Case> cases = {
        {{shells}, {0.0, 0.0}, "AAABullet", 50, "Bạn nhận được 10 đạn pháo 37mm"},
        {{shells}, {0.0, 0.5}, "AAABullet", 55, "Bạn nhận được 15 đạn pháo 37mm"},
        {{shells}, {0.0, 0.99999}, "AAABullet", 59, "Bạn nhận được 19 đạn pháo 37mm"},
        {{shells, missiles}, {0.49, 0.0}, "AAABullet", 50, "Bạn nhận được 10 đạn pháo 37mm"},
        {{shells, missiles}, {0.5, 0.99999}, "Sam2Bullet", 45, "Bạn nhận được 5 tên lửa SAM-2"},
        // Equal and reversed bounds give the lower one.
        {{{"AAACount", "khẩu pháo 37mm", 1, 1}},
         {0.0, 0.7},
         "AAACount",
         41,
         "Bạn nhận được 1 khẩu pháo 37mm"},
        {{{"AAACount", "khẩu pháo 37mm", 7, 3}},
         {0.0, 0.7},
         "AAACount",
         47,
         "Bạn nhận được 7 khẩu pháo 37mm"},
    };
    for (const Case& c : cases) {
        RewardRun run(c.rows);
        // With 40 in the key beforehand, the result shows that the amount is added and not written
        // over: 40 + 15 is 55.
        PlayerPrefs::SetInt(c.key, 40);
        Draws draws(c.draws);
        run.world.StepFrames(1);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.stored) << c.text;
        EXPECT_EQ(run.Text(), c.text);
        // Once: a display pays at its first frame only.
        run.world.StepFrames(3);
        EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.stored) << c.text;
    }
}

// The range 4 to 5 leaves 4 as the single possible amount, so no fixed draws are needed. The
// default of -1 would show a key that was never written.
TEST(GiftItem, AnAbsentKeyCountsAsZero) {
    RewardRun run({{"RocketAAM", "tên lửa không đối không", 4, 5}});
    ASSERT_FALSE(PlayerPrefs::HasKey("RocketAAM"));
    run.world.StepFrames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("RocketAAM", -1), 4);
}

TEST(GiftItem, NoRowsOrARowWithoutAKeyGivesNothing) {
    {
        engine::LogCapture log;
        RewardRun run({});
        // Two frames but one expected warning: the display reports the problem once and doesn't
        // try again.
        run.world.StepFrames(2);
        EXPECT_EQ(run.Text(), "before");
        EXPECT_EQ(log.Count(engine::LogType::Warning, "no reward rows"), 1);
        EXPECT_EQ(log.Count(engine::LogType::Exception, ""), 0);
    }
    {
        engine::LogCapture log;
        RewardRun run({{"", "đạn", 5, 6}});
        run.world.StepFrames(2);
        EXPECT_EQ(run.Text(), "before");
        EXPECT_FALSE(PlayerPrefs::HasKey(""));
        // Reported as an error, where the empty list above is a warning.
        EXPECT_EQ(log.Count(engine::LogType::Error, "names no key"), 1);
    }
}

} // namespace

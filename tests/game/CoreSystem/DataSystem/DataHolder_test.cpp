// The save-file holder: "<fileName>.dat" in the data folder, a load that only reads, a failed write
// that fails its awaitable.
#include "CoreSystem/DataSystem/LocalDataHolder.h"
#include "GameScripts/GameManager/CurrencyDataModel.h"

#include "../../GameTestFolder.h"

#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using TesmarGames::CoreSystem::LocalDataHolder;

// Gives the holder template a concrete type to test. LoadDataAsync stays empty because the tests
// await SaveDataLocal and LoadDataLocal themselves.
class Inventory : public LocalDataHolder<CurrencyDataModel> {
public:
    void LoadDataAsync() override {}
    void ClearData() override { data = {}; }
};

// Gives up silently after 5000 frames, so callers check their own flag or result afterwards.
template <class Pred> void StepUntil(engine::World& world, Pred done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        world.Step(1 / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Returns nullopt if the task throws or does not finish within StepUntil's bound, which is why
// callers ASSERT on the result before reading through it.
template <class T> std::optional<T> Await(engine::World& world, engine::Task<T> task) {
    std::optional<T> out;
    bool done = false;
    // The closure is a named local because a suspended coroutine reaches its captures through the
    // closure object; a temporary one would be gone at the first resume.
    auto run = [&]() -> engine::Task<void> {
        out = co_await std::move(task);
        done = true;
    };
    run().Forget();
    StepUntil(world, [&] { return done; });
    return out;
}

TEST(LocalDataHolder, SavesToAndLoadsFromItsFileNameWithDat) {
    GameTestFolder folder;
    engine::World world;
    engine::runtime::InstallServices(world);
    Inventory saved;
    saved.fileName = "inventory";
    saved.data.Quantity = 321;
    bool written = false;
    auto save = [&]() -> engine::Task<void> {
        co_await saved.SaveDataLocal();
        written = true;
    };
    save().Forget();
    StepUntil(world, [&] { return written; });
    ASSERT_TRUE(written);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.path / "inventory.dat"));

    Inventory loaded;
    loaded.fileName = "inventory";
    const auto record = Await(world, loaded.LoadDataLocal());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Quantity, 321);
    // A fresh holder starts at 0, so a load that also filled `data` would show 321 here.
    EXPECT_EQ(loaded.data.Quantity, 0) << "loading only reads";
    EXPECT_FALSE(loaded.IsDoneLoad());
    // Loading and marking as loaded are separate steps: the flag stays false after LoadDataLocal
    // until this call.
    loaded.DoneLoadData();
    EXPECT_TRUE(loaded.IsDoneLoad());
}

TEST(LocalDataHolder, AMissingFileGivesTheDefaultAndLeavesTheHolderAlone) {
    GameTestFolder folder;
    engine::World world;
    engine::runtime::InstallServices(world);
    Inventory holder;
    holder.fileName = "nothing-here";
    // 9 differs from the default 0, so the record returned and the holder's own data can be told
    // apart below.
    holder.data.Quantity = 9;
    const auto record = Await(world, holder.LoadDataLocal());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Quantity, 0);
    EXPECT_EQ(holder.Data().Quantity, 9);
    EXPECT_FALSE(holder.IsDoneLoad());
}

TEST(LocalDataHolder, AFailedWriteFailsTheAwaitable) {
    GameTestFolder folder;
    engine::World world;
    engine::runtime::InstallServices(world);
    Inventory holder;
    holder.fileName = "no-such-folder/deeper/inventory";
    bool failed = false, done = false;
    auto save = [&]() -> engine::Task<void> {
        try {
            co_await holder.SaveDataLocal();
        } catch (const TesmarGames::CoreSystem::SaveDataError&) {
            failed = true;
        }
        // Reached after a success and after a SaveDataError alike, so `failed` alone tells which
        // happened. Another exception type would skip it and let the wait run to its bound.
        done = true;
    };
    save().Forget();
    StepUntil(world, [&] { return done; });
    EXPECT_TRUE(failed);
}

} // namespace

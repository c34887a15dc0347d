/*
 * Checks the start of the game from inside, by calling StartGame on a world and looking at its
 * objects and preferences, and from outside, by running the built program and reading its
 * preference dump. Both follow the balance, which has no fixed name: "KeyTesmarPoint" holds the
 * name of the entry that holds the amount. A run of the program changes that name and must carry
 * the amount over.
 */
#include "game/StartGame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "ExecutableRun.h"
#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/TesmarGames.LanguageSystem/LanguageManager.h"
#include "GameTestFolder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/runtime/Runtime.h"

TEST(StartGame, CreatesTheKeptGameManagerFromItsTemplate) {
    GameTestFolder dir;
    engine::World world;
    engine::runtime::InstallServices(world);
    engine::LogCapture cap;
    StartGame(world);
    world.StepFrames(2);
    EXPECT_EQ(cap.Errors(), 0);
    ASSERT_TRUE(GMController::instance);
    engine::GameObject& go = GMController::instance->gameObject();
    EXPECT_EQ(go.name, "GameManager");
    EXPECT_EQ(go.scene(), &world.DontDestroyScene());
    // Read after the start, when the launch name "TesmarPoint" has been replaced by a generated
    // one.
    const std::string key = PPKey::PlayerData::Tesmar_Point;
    EXPECT_TRUE(GMController::IsGuidText(key));
    EXPECT_EQ(engine::PlayerPrefs::GetString("KeyTesmarPoint"), key);
    // The default of -1 tells a missing entry from a balance of 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(key, -1), 1300); // the starter grants' points
    EXPECT_TRUE(LanguageManager::instance);
    // The selector sits on the kept object itself, so it lives as long as the game manager.
    EXPECT_EQ(&LanguageManager::instance->gameObject(), &go);
    EXPECT_TRUE(Admob::instance);
}

// The shipped program on an empty folder: two headless frames leave the renewed balance key.
TEST(StartGame, HeadlessRunOnAnEmptyFolderLeavesTheRenewedBalanceKey) {
    const std::string exe = std::string(RRS_BINARY_DIR) + "/app/redriversky";
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << exe << " is not built (target redriversky)";
    GameTestFolder dir;
    // The programs started below keep their own preferences; the store of this process is not
    // needed.
    engine::PlayerPrefs::Close();
    // Does not exist yet, so the program has to create it.
    const std::string data = dir.Folder() + "/fresh";
    int status = 0;
    RunCommand("'" + exe + "' --headless --data-dir '" + data + "' --frames 2 2>&1", status);
    ASSERT_EQ(status, 0);
    // Standard error is left out here, unlike in the runs, because this output is parsed.
    const auto first = ParseDump(RunCommand("'" + exe + "' --data-dir '" + data + "' --dump-prefs", status));
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(first.contains("KeyTesmarPoint"));
    EXPECT_EQ(first.at("KeyTesmarPoint")["type"], "string");
    const std::string key = first.at("KeyTesmarPoint")["value"].template get<std::string>();
    EXPECT_TRUE(GMController::IsGuidText(key)) << key;
    ASSERT_TRUE(first.contains(key));
    EXPECT_EQ(first.at(key)["type"], "int");
    // The amount must not be left under the launch name as well.
    EXPECT_FALSE(first.contains("TesmarPoint"));

    // A second run moves the balance on: the old name is gone, a new one holds it.
    RunCommand("'" + exe + "' --headless --data-dir '" + data + "' --frames 2 2>&1", status);
    ASSERT_EQ(status, 0);
    const auto second = ParseDump(RunCommand("'" + exe + "' --data-dir '" + data + "' --dump-prefs", status));
    const std::string renewed = second.at("KeyTesmarPoint")["value"].template get<std::string>();
    EXPECT_NE(renewed, key);
    EXPECT_FALSE(second.contains(key));
    // The amount is compared with the first run's, so a second run that granted points again or
    // lost them would fail.
    EXPECT_EQ(second.at(renewed)["value"], first.at(key)["value"]);
}

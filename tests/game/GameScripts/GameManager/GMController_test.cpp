/*
 * Runs GMController against a store in a test folder and checks the balance key it renews at
 * creation, the arithmetic on balances and counters, the unlock keys and the scene changes. A test
 * makes its GameTestFolder first, seeds PlayerPrefs with the state an earlier run would have left,
 * then builds a Launch, whose constructor already performs the key renewal. After that the balance
 * is reached through the global PPKey::PlayerData::Tesmar_Point, which holds a different name
 * after each launch, so it must be read after the Launch exists. Stepping the world comes last
 * where it matters, because the first frame of a first launch adds starter points. Results are
 * read back through PlayerPrefs, through a second store connection, or from the backup file.
 */
#include "GameScripts/GameManager/GMController.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "../../GameTestFolder.h"
#include "CoreSystem/DataSystem/LocalStorage.h"
#include "GameScripts/GameManager/CurrencyDataModel.h"
#include "GameScripts/GameManager/PPKey.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/Runtime.h"

using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using TesmarGames::CoreSystem::LocalStorage;

namespace {

// The name is written out instead of using GMController::BACKUP_FILE. If the file is renamed
// there, BackupQuantity returns nullopt and the ChangeTesmarPoint rows that expect a backup fail.
constexpr const char* BACKUP = "466e5b9cd57fa4ddd58d05c.dat";

// One launch of the game: a World with its services and a game manager created in it.
struct Launch {
    engine::World world;
    engine::GameObject* holder = nullptr;

    // The order matters: state kept from an earlier launch is reset first and the services are
    // installed before the component is added, because adding GMController renews the balance key
    // at once, without waiting for a frame. Anything a test wants the launch to find must
    // therefore be in PlayerPrefs before this runs.
    Launch() {
        GameTestFolder::ResetLaunchState();
        engine::runtime::InstallServices(world);
        holder = &world.CreateGameObject("GameManager");
        holder->AddComponent<GMController>();
    }
    GMController& gm() { return *GMController::instance; }
};

// Keys of the store as the file has them, read through a second connection.
std::set<std::string> KeysOnDisk(const GameTestFolder& dir) {
    engine::PrefsStore disk;
    EXPECT_TRUE(disk.Open(dir.Folder()));
    std::set<std::string> keys;
    const std::string dump = disk.DumpJsonLines();
    size_t start = 0;
    while (start < dump.size()) {
        const size_t end = dump.find('\n', start);
        const auto line = engine::json::Parse(std::string_view(dump).substr(start, end - start));
        if (line) keys.insert(line.value["key"].get<std::string>());
        // The last line may lack a newline. Then end is npos, substr above simply stops at the end
        // of the dump, and the loop has to be ended by hand: npos + 1 wraps to 0 and would start
        // the dump again forever.
        start = end == std::string::npos ? dump.size() : end + 1;
    }
    return keys;
}

// Comparing the result with a one-element vector checks two things at once: the expected balance
// key is there, and no older one was left beside it.
std::vector<std::string> GuidKeys(const std::set<std::string>& keys) {
    std::vector<std::string> out;
    for (const auto& k : keys)
        if (GMController::IsGuidText(k)) out.push_back(k);
    return out;
}

// Pending file writes are flushed first, otherwise a backup still queued would look like one that
// was not made. The optional keeps "no file" apart from a stored zero: 250 - 300 is refused and
// gives nullopt, while 300 - 300 gives 0.
std::optional<int> BackupQuantity(const GameTestFolder& dir) {
    engine::io::FlushPendingWrites();
    if (!dir.Exists(BACKUP)) return std::nullopt;
    return LocalStorage::LoadData<CurrencyDataModel>(BACKUP).Quantity;
}

} // namespace

TEST(GMController, FirstLaunchMovesTheZeroBalanceToAFreshKey) {
    GameTestFolder dir;
    // The name is a global that other launches in the same process change, so this also checks
    // that a new test starts from the legacy name.
    EXPECT_EQ(PPKey::PlayerData::Tesmar_Point, "TesmarPoint");
    // What the first-run defaults leave behind.
    PlayerPrefs::SetInt("TesmarPoint", 0);
    Launch run;
    const std::string key = PPKey::PlayerData::Tesmar_Point;
    EXPECT_TRUE(GMController::IsGuidText(key)) << key;
    for (char c : key)
        EXPECT_FALSE(c >= 'A' && c <= 'Z') << key;
    EXPECT_FALSE(PlayerPrefs::HasKey("TesmarPoint"));
    EXPECT_EQ(PlayerPrefs::GetString("KeyTesmarPoint"), key);
    EXPECT_TRUE(PlayerPrefs::HasKey(key));
    // The default of -1 tells a stored zero from a missing value, which a default of 0 would hide.
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0);
    // Committed at once, not at the end of the frame, together with the first-run values before it.
    const auto disk = KeysOnDisk(dir);
    // The whole set is compared, so a leftover legacy key fails here, and a new first-run default
    // must be added to the list. No frame has run yet, so nothing written by the starter grants
    // belongs in it.
    EXPECT_EQ(disk, (std::set<std::string>{"KeyTesmarPoint", key, "TheFirstTimeInstall", "FollowWeapon",
                                           "EffectSound", "BackGRSound", "VoiceSound",
                                           "LongBienBridgePercent", "AAACount", "DShKCount", "AAABullet",
                                           "DShKBullet", "Mig21Count", "RocketAAM", "Bullet23mm"}));
}

TEST(GMController, EachLaunchRenewsTheKeyAndKeepsTheBalance) {
    GameTestFolder dir;
    std::set<std::string> seen;
    int expected = 0;
    // The folder outlives the loop body while the Launch does not, so each pass is a restart on
    // the same store. Launch 0 goes from 0 to 150 and then to 1450 with the grants; launch 1 must
    // start at 1450 and ends at 1601; launch 2 ends at 1753.
    for (int launch = 0; launch < 5; ++launch) {
        Launch run;
        const std::string key = PPKey::PlayerData::Tesmar_Point;
        EXPECT_TRUE(seen.insert(key).second) << "key reused at launch " << launch;
        EXPECT_EQ(run.gm().GetPPInt(key), expected) << "launch " << launch;
        EXPECT_EQ(run.gm().ChangeTesmarPoint(150 + launch), expected + 150 + launch);
        expected += 150 + launch;
        run.world.StepFrames(2);
        if (launch == 0) expected += 1300; // the starter grants, at the first frame of the first launch
        // Only the current balance key exists: the old ones are gone.
        EXPECT_EQ(GuidKeys(KeysOnDisk(dir)), std::vector<std::string>{key}) << "launch " << launch;
    }
}

TEST(GMController, SecondLaunchWith750) {
    GameTestFolder dir;
    const std::string previous = "0d5b2f3c-8a41-4e6b-9c77-2e5f1a9b3c4d";
    // Together these two entries are what an earlier launch leaves: the name of the key, and the
    // balance under that name. There is no TesmarPoint entry, so 750 can only come from following
    // the name.
    PlayerPrefs::SetString("KeyTesmarPoint", previous);
    PlayerPrefs::SetInt(previous, 750);
    Launch run;
    const std::string key = PPKey::PlayerData::Tesmar_Point;
    EXPECT_NE(key, previous);
    EXPECT_FALSE(PlayerPrefs::HasKey(previous));
    EXPECT_EQ(PlayerPrefs::GetString("KeyTesmarPoint"), key);
    EXPECT_EQ(PlayerPrefs::GetInt(key), 750);
}

TEST(GMController, StoreWithoutKeyNameTakesTheLegacyBalance) {
    GameTestFolder dir;
    PlayerPrefs::SetInt("TesmarPoint", 300);
    Launch run;
    EXPECT_FALSE(PlayerPrefs::HasKey("TesmarPoint"));
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), 300);
}

// Whatever is wrong with the name, the launch must warn once, fall back to the 300 points under
// TesmarPoint and write a valid name again.
TEST(GMController, DamagedKeyNameNeverOrphansOrDeletesStoredValues) {
    struct Case {
        const char* name;
        void (*prepare)();
        int balance;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"empty text", [] { PlayerPrefs::SetString("KeyTesmarPoint", ""); }, 300, 1},
        {"stored as an int", [] { PlayerPrefs::SetInt("KeyTesmarPoint", 5); }, 300, 1},
        {"names a stock key",
         [] {
             // This key exists and holds an int, so checking for existence alone would accept it.
             // The launch would then take 12 as the balance and delete the count while renewing
             // the key. The name must also have the form of a GUID.
             PlayerPrefs::SetString("KeyTesmarPoint", "AAACount");
             PlayerPrefs::SetInt("AAACount", 12);
         },
         300, 1},
        {"names a missing key",
         [] { PlayerPrefs::SetString("KeyTesmarPoint", "9f1e8d7c-6b5a-4c3d-8e2f-1a0b9c8d7e6f"); }, 300, 1},
    };
    for (const auto& c : cases) {
        GameTestFolder dir;
        PlayerPrefs::SetInt("TesmarPoint", 300);
        c.prepare();
        // The capture has to exist before the Launch, since the warning is logged inside its
        // constructor.
        LogCapture cap;
        Launch run;
        EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), c.balance) << c.name;
        EXPECT_EQ(PlayerPrefs::GetString("KeyTesmarPoint"), PPKey::PlayerData::Tesmar_Point) << c.name;
        EXPECT_EQ(cap.Count(LogType::Warning, "KeyTesmarPoint"), c.warnings) << c.name;
        if (std::string(c.name) == "names a stock key") {
            EXPECT_EQ(PlayerPrefs::GetInt("AAACount"), 12);
        }
    }
    // A missing name and no balance anywhere: zero, and nothing is lost.
    GameTestFolder dir;
    PlayerPrefs::SetString("KeyTesmarPoint", "9f1e8d7c-6b5a-4c3d-8e2f-1a0b9c8d7e6f");
    Launch run;
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point, -1), 0);
}

// A change is applied only if the exact sum lies between 0 and INT_MAX. Otherwise the result is
// -1, the stored balance stays as it was and no backup is written.
TEST(GMController, ChangeTesmarPoint) {
    struct Case {
        int balance;
        int amount;
        int result;
        int stored;
        std::optional<int> backup; // nullopt: no file written
    };
    // The rows sit on the edges of the range. INT_MAX - 5 + 5 is just accepted and INT_MAX + 1
    // just refused. A change of 0 is accepted and still writes a backup. INT_MAX + INT_MIN is
    // exactly -1, so it is refused as a negative sum.
    const std::vector<Case> cases = {
        {250, -300, -1, 250, std::nullopt},
        {300, -300, 0, 0, 0},
        {500, 0, 500, 500, 500},
        {1250, 4000, 5250, 5250, 5250},
        {INT_MAX, 1, -1, INT_MAX, std::nullopt},
        {INT_MAX - 5, 5, INT_MAX, INT_MAX, INT_MAX},
        {10, INT_MAX, -1, 10, std::nullopt},
        {0, INT_MIN, -1, 0, std::nullopt},
        {INT_MAX, INT_MIN, -1, INT_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        GameTestFolder dir;
        Launch run;
        const std::string key = PPKey::PlayerData::Tesmar_Point;
        // Setting the balance directly bypasses ChangeTesmarPoint, so the setup makes no backup of
        // its own. No frame is stepped either, which keeps the starter points out of the expected
        // numbers.
        PlayerPrefs::SetInt(key, c.balance);
        EXPECT_EQ(run.gm().ChangeTesmarPoint(c.amount), c.result) << c.balance << " + " << c.amount;
        EXPECT_EQ(PlayerPrefs::GetInt(key), c.stored) << c.balance << " + " << c.amount;
        EXPECT_EQ(BackupQuantity(dir), c.backup) << c.balance << " + " << c.amount;
    }
}

TEST(GMController, BalanceWritesGoToTheRenewedKey) {
    GameTestFolder dir;
    Launch run;
    EXPECT_EQ(run.gm().ChangeTesmarPoint(40), 40);
    run.world.StepFrames(1);
    EXPECT_FALSE(PlayerPrefs::HasKey("TesmarPoint"));
    // With the starter grants' 1300 points of the first frame.
    EXPECT_EQ(PlayerPrefs::GetInt(PlayerPrefs::GetString("KeyTesmarPoint")), 40 + 1300);
}

TEST(GMController, SumPPIntHoldsTheSumWithin32Bits) {
    struct Case {
        std::optional<int> stored;
        int add;
        int result;
    };
    const std::vector<Case> cases = {
        {5, 1, 6},
        {std::nullopt, 1, 1},
        {-3, 10, 7},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 1, 5, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {0, INT_MIN, INT_MIN},
    };
    GameTestFolder dir;
    Launch run;
    for (const auto& c : cases) {
        // All rows share one launch, so the previous row's value must go before the row with no
        // stored value can test a missing key.
        PlayerPrefs::DeleteKey("B52Dropped");
        if (c.stored) PlayerPrefs::SetInt("B52Dropped", *c.stored);
        run.gm().SumPPInt("B52Dropped", c.add);
        EXPECT_EQ(PlayerPrefs::GetInt("B52Dropped"), c.result) << c.stored.value_or(-999) << " + " << c.add;
    }
    // The second argument is 64 bits wide, so widening the first one and adding is not enough:
    // INT_MAX + INT64_MAX overflows 64 bits too. The last row does fit in 64 bits and only needs
    // clamping to INT_MAX.
    EXPECT_EQ(GMController::AddClamped(INT_MAX, INT64_MAX), INT_MAX);
    EXPECT_EQ(GMController::AddClamped(INT_MIN, INT64_MIN), INT_MIN);
    EXPECT_EQ(GMController::AddClamped(-1, INT64_MAX), INT_MAX);
}

TEST(GMController, AccessorsReadDefaultsForMissingOrMistypedKeys) {
    GameTestFolder dir;
    Launch run;
    GMController& gm = run.gm();
    // The first-run defaults wrote these two.
    PlayerPrefs::DeleteKey("FollowWeapon");
    PlayerPrefs::DeleteKey("EffectSound");
    EXPECT_EQ(gm.GetPPInt("FollowWeapon"), 0);
    EXPECT_EQ(gm.GetPPFloat("EffectSound"), 0.0f);
    EXPECT_EQ(gm.GetPPStr("NamePlayer"), "");
    gm.SetPPInt("FollowWeapon", 1);
    gm.SetPPFloat("EffectSound", 0.9f);
    gm.SetPPStr("NamePlayer", "Nguyễn");
    EXPECT_EQ(gm.GetPPInt("FollowWeapon"), 1);
    EXPECT_EQ(gm.GetPPFloat("EffectSound"), 0.9f);
    EXPECT_EQ(gm.GetPPStr("NamePlayer"), "Nguyễn");
    // A value read as another type gives that type's default and is not converted: the stored int
    // 1 reads as empty text, not as "1".
    EXPECT_EQ(gm.GetPPInt("EffectSound"), 0);
    EXPECT_EQ(gm.GetPPFloat("NamePlayer"), 0.0f);
    EXPECT_EQ(gm.GetPPStr("FollowWeapon"), "");
}

TEST(GMController, UnlockKeys) {
    GameTestFolder dir;
    Launch run;
    GMController& gm = run.gm();
    gm.SetModeLevelKey(2, 5);
    EXPECT_TRUE(PlayerPrefs::HasKey("mode=2&&level=5"));
    EXPECT_EQ(PlayerPrefs::GetInt("mode=2&&level=5"), 1);

    for (int level = 1; level <= 13; ++level) {
        gm.SetModeLevelKey(0, level);
        gm.SetModeLevelKey(1, level);
    }
    // Only levels 2 to 12 of the given mode are locked again. Level 1 and level 13 keep their
    // keys, and mode 1 is untouched.
    gm.DeleteKeyLevel(0);
    for (int level = 1; level <= 13; ++level) {
        const bool kept = level == 1 || level == 13;
        EXPECT_EQ(PlayerPrefs::HasKey("mode=0&&level=" + std::to_string(level)), kept) << level;
        EXPECT_TRUE(PlayerPrefs::HasKey("mode=1&&level=" + std::to_string(level))) << level;
    }
}

TEST(GMController, DuplicateRemovesItselfAndStillRenewsTheKey) {
    GameTestFolder dir;
    Launch run;
    GMController* first = GMController::instance.Get();
    run.gm().ChangeTesmarPoint(620);
    const std::string firstKey = PPKey::PlayerData::Tesmar_Point;

    engine::GameObject& again = run.world.CreateGameObject("GameManager (2)");
    auto& second = again.AddComponent<GMController>();
    // The Ref is taken while the duplicate still exists. It turns false once the object is
    // destroyed, whereas the plain references to it must not be used after the step below.
    engine::Ref<engine::GameObject> secondObject(&again);
    EXPECT_EQ(GMController::instance.Get(), first);
    EXPECT_NE(&second, first);
    // The duplicate's creation step moved the balance once more.
    EXPECT_NE(PPKey::PlayerData::Tesmar_Point, firstKey);
    EXPECT_FALSE(PlayerPrefs::HasKey(firstKey));
    // This is checked before the first frame, whose starter grants would raise the 620.
    EXPECT_EQ(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point), 620);

    run.world.Step(1 / 60.f);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(GMController::instance.Get(), first);
    EXPECT_EQ(run.world.FindObjectsOfType<GMController>().size(), 1u);
}

TEST(GMController, SceneChangesGoThroughLoadingAndKeepTheGameManager) {
    GameTestFolder dir;
    Launch run;
    const std::string data = std::string(RRS_TEST_DIR) + "/data";
    run.world.SetBuildList({{"Menu", data + "/Menu.json"}, {"Loading", data + "/Loading.json"}});
    run.world.LoadSceneAsync("Menu");
    // A requested scene becomes active only when the world steps, so each scene check here follows
    // a Step.
    run.world.Step(1 / 60.f);
    ASSERT_EQ(run.world.ActiveScene()->name, "Menu");
    GMController* gm = GMController::instance.Get();
    ASSERT_NE(gm, nullptr);

    gm->level = 12;
    // A zero time scale stands for a paused game. OnNextLevel must set it back to 1 as well as
    // raise the level.
    engine::Time::SetTimeScale(0);
    gm->OnNextLevel();
    EXPECT_EQ(gm->level, 13);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    run.world.Step(1 / 60.f);
    EXPECT_EQ(run.world.ActiveScene()->name, "Loading");
    EXPECT_EQ(GMController::instance.Get(), gm);

    // "Play again" through the name a result panel's button binds.
    engine::Time::SetTimeScale(0.5f);
    gm->level = 4;
    ASSERT_NE(run.world.Find("LoadingStub"), nullptr);
    // The new copy of the scene has an object of the same name, so finding it by name would prove
    // nothing. The Ref follows the old object itself.
    engine::Ref<engine::GameObject> oldStub(run.world.Find("LoadingStub"));
    EXPECT_TRUE(run.world.CallMethod(*gm, "OnPlayAgain"));
    run.world.Step(1 / 60.f);
    EXPECT_FALSE(oldStub); // a fresh copy of the scene replaced it
    EXPECT_EQ(run.world.ActiveScene()->name, "Loading");
    EXPECT_EQ(gm->level, 4);
    // A replay keeps a time scale that is slow but not zero; only a stopped clock is set back to
    // 1, as the next block checks.
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    EXPECT_EQ(GMController::instance.Get(), gm);

    // From a paused screen: the replay must not wait forever on game-time delays.
    engine::Time::SetTimeScale(0);
    gm->OnPlayAgain();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    run.world.Step(1 / 60.f);
    EXPECT_EQ(run.world.ActiveScene()->name, "Loading");
    engine::Time::SetTimeScale(1);

    // The level stays at its maximum, because adding 1 to INT_MAX is undefined behaviour for a
    // signed int.
    gm->level = INT_MAX;
    gm->OnNextLevel();
    EXPECT_EQ(gm->level, INT_MAX);
}

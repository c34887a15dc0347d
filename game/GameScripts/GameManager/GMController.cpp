/*
 * Prepares the stored game state at creation, then serves balance, unlock and scene-change
 * requests while the game runs. Creation publishes the instance, fills first-run values, moves the
 * balance to a fresh key and then sets up levels and statistics; the first frame adds the starter
 * grants on top of those values. Nearly all state lives in the preference store, while mode and
 * level stay in memory on the surviving object. Balance access goes through the shared key name
 * that the renewal replaces, so the renewal has to come before any code that reads or changes
 * points.
 */
#include "GameScripts/GameManager/GMController.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "CoreSystem/DataSystem/LocalStorage.h"
#include "GameScripts/GameManager/CurrencyDataModel.h"
#include "GameScripts/GameManager/LongLived.h"
#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/TesmarGames.LanguageSystem/LanguageManager.h"
#include "UINavigator/Application/Monitor/ApplicationGraphicManager.h"
#include "UINavigator/Application/Orientation/ApplicationOrientation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/crypto/Guid.h"
#include "engine/device/Device.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsTransaction.h"

using engine::PlayerPrefs;

engine::Ref<GMController> GMController::instance;

namespace {

const bool registered =
    engine::RegisterType<GMController>("GMController", [](engine::TypeBuilder<GMController>& t) {
        t.Base<engine::Behaviour>();
        t.Method("OnNextLevel", &GMController::OnNextLevel);
        t.Method("OnPlayAgain", &GMController::OnPlayAgain);
    });

} // namespace

GMController* GMController::Required(std::string_view action) {
    if (GMController* gm = instance.Get()) return gm;
    engine::Log::Warning("GMController: no game state is running; " + std::string(action) + " is refused");
    return nullptr;
}

void GMController::Awake() {
    // Creation step. Every copy runs all of it, a duplicate that has just removed itself too. All of
    // it is synchronous (no co_await): each marker and its values then commit together.
    SetInstance();
    // Before the key renewal, which picks up the balance stored under "TesmarPoint" here.
    TheFirstTimeInstall();
    InitTesmarPointKey();
    // Uses fixed key names, so unlike the grants in Start it does not depend on the renewed
    // balance key.
    InitLevelData();
    InitAchivements();
    const char* bridge = PPKey::LevelData::LongBienBridge_Percent;
    // Limits the top end alone: a stored 130 becomes 100, while a missing key reads 0 and stays
    // missing.
    if (PlayerPrefs::GetInt(bridge, 0) > BRIDGE_FULL) PlayerPrefs::SetInt(bridge, BRIDGE_FULL);
    engine::Device::Main().SetScreenSleep(engine::ScreenSleep::Never);
}

void GMController::Start() {
    // A duplicate's removal waits for the end of the frame, so it still gets here.
    if (instance.Get() != this) return;
    TesmarGames::Core::UINavigator::ApplicationGraphicManager::SetFPS(
        PlayerPrefs::GetInt(FPS_SETTING_KEY, DEFAULT_FPS));
    // The grants follow the creation step, so points are added under the renewed key and stock on
    // top of the first-run zeros. On a new store the balance goes 0, 100, 1200 + 100 = 1300, and
    // AAA_Count ends at 12.
    RewardModeLongBienBridge();
    RewardModeOstraMode();
    RewardModeVNAircraft();
    mode = 0;
}

// A duplicate waiting for its removal must not steer the orientation as well, so only the
// published copy passes.
void GMController::LateUpdate() {
    if (instance.Get() == this) ApplicationOrientation::FollowDevice();
}

// Works in three stages, told apart by two markers. Without the install marker the defaults are
// filled in and the language is left alone. With it but without the language marker, the next pass
// resets the language to index 0 once. With both present nothing happens.
void GMController::TheFirstTimeInstall() {
    if (PlayerPrefs::HasKey(GameStateKeys::THE_FIRST_TIME_INSTALL)) {
        if (PlayerPrefs::HasKey(GameStateKeys::INIT_LANGUAGE)) return;
        PlayerPrefs::SetInt(GameStateKeys::INIT_LANGUAGE, 0);
        if (LanguageManager* languages = LanguageManager::Instance())
            languages->OnChangeLanguage(0);
        else
            engine::Log::Error("GMController: no language selector; the language is not reset");
        return;
    }
    // A store that lost only its marker still holds the player's stock and balance: the defaults fill
    // what is missing and never overwrite what is there.
    int kept = 0;
    // Counts the values it finds, which tells a new store (0 kept, no warning) from one that lost
    // its marker.
    auto setInt = [&](const std::string& key, int value) {
        if (PlayerPrefs::HasKey(key))
            ++kept;
        else
            PlayerPrefs::SetInt(key, value);
    };
    auto setFloat = [&](const char* key, float value) {
        if (PlayerPrefs::HasKey(key))
            ++kept;
        else
            PlayerPrefs::SetFloat(key, value);
    };
    PlayerPrefs::SetInt(GameStateKeys::THE_FIRST_TIME_INSTALL, 0);
    setInt(PPKey::SystemSetting::Follow_Weapon, 1);
    setFloat(PPKey::SystemSetting::Effect_Sound, 0.9f);
    setFloat(PPKey::SystemSetting::BackGR_Sound, 0.9f);
    setFloat(PPKey::SystemSetting::Voice_Sound, 0.9f);
    setInt(PPKey::LevelData::LongBienBridge_Percent, BRIDGE_FULL);
    // The balance may already live under a renewed key that KeyTesmarPoint names.
    if (PlayerPrefs::HasKey(KeyTesmarPoint))
        ++kept;
    else
        setInt(PPKey::PlayerData::Tesmar_Point, 0);
    // The 100 mm and Sam2 stocks are not seeded here; their grant in RewardModeOstraMode reads a
    // missing key as 0 and creates them.
    for (const char* key :
         {PPKey::PlayerData::AAA_Count, PPKey::PlayerData::DShK_Count, PPKey::PlayerData::AAA_Bullet,
          PPKey::PlayerData::DShK_Bullet, PPKey::PlayerData::Mig21_Count, PPKey::PlayerData::Rocket_AAM,
          PPKey::PlayerData::Bullet_23mm})
        setInt(key, 0);
    if (kept > 0)
        engine::Log::Warning(std::string("GMController: \"") + GameStateKeys::THE_FIRST_TIME_INSTALL +
                             "\" was missing from a store that holds " + std::to_string(kept) +
                             " of the first-run values; those are kept");
}

void GMController::InitLevelData() {
    if (PlayerPrefs::HasKey(GameStateKeys::LB_INIT)) return;
    PlayerPrefs::SetInt(GameStateKeys::LB_INIT, 1);
    // Creates "mode=0&&level=1", "mode=1&&level=1" and "mode=2&&level=1". Mode 3 gets no key,
    // because its level is a difficulty.
    for (int m = 0; m <= 2; ++m)
        SetModeLevelKey(m, 1);
}

void GMController::InitAchivements() {
    if (PlayerPrefs::HasKey(GameStateKeys::INIT_ACHIVEMENTS)) return;
    PlayerPrefs::SetInt(GameStateKeys::INIT_ACHIVEMENTS, 0);
    namespace A = PPKey::Achivements;
    // Written without a presence test, unlike the first-run defaults: whatever these counters hold
    // when the marker is missing is replaced by 0.
    for (const char* key :
         {A::AAA_Destroyed, A::AAA_Bullet_Used, A::AAA_Bullet_100mm_Used, A::AAA_100mm_Destroyed,
          A::DShK_Destroyed, A::DShK_Bullet_Used, A::Sam2_Destroyed, A::Sam2_Bullet_Used, A::Mig21_Dropped,
          A::Rocket_AAM_Used, A::Bullet_23mm_Used, A::B52_Dropped, A::F111_Dropped, A::F4_Dropped})
        PlayerPrefs::SetInt(key, 0);
}

// A missing key counts as 0, so a grant also works on stock that was never stored.
void GMController::AddToStored(const std::string& key, std::int64_t amount) {
    PlayerPrefs::SetInt(key, AddClamped(PlayerPrefs::GetInt(key, 0), amount));
}

void GMController::RewardModeLongBienBridge() {
    if (PlayerPrefs::HasKey(GameStateKeys::LONG_BIEN_REWARD_AMMUNITION)) return;
    PlayerPrefs::SetInt(GameStateKeys::LONG_BIEN_REWARD_AMMUNITION, 0);
    AddToStored(PPKey::PlayerData::AAA_Count, 12);
    AddToStored(PPKey::PlayerData::DShK_Count, 12);
    AddToStored(PPKey::PlayerData::AAA_Bullet, 1200);
    AddToStored(PPKey::PlayerData::DShK_Bullet, 5000);
    AddToStored(PPKey::PlayerData::Tesmar_Point, 100);
}

void GMController::RewardModeOstraMode() {
    if (PlayerPrefs::HasKey(GameStateKeys::REWARD_MODE_OSTRA_MODE)) return;
    PlayerPrefs::SetInt(GameStateKeys::REWARD_MODE_OSTRA_MODE, 0);
    AddToStored(PPKey::PlayerData::AAA_100mm_Count, 20);
    AddToStored(PPKey::PlayerData::Bullet_100mm, 1200);
    AddToStored(PPKey::PlayerData::Sam2_Count, 15);
    AddToStored(PPKey::PlayerData::Sam2_Bullet, 70);
    AddToStored(PPKey::PlayerData::Tesmar_Point, 1200);
}

void GMController::RewardModeVNAircraft() {
    if (PlayerPrefs::HasKey(GameStateKeys::REWARD_MODE_VN_AIRCRAFT)) return;
    PlayerPrefs::SetInt(GameStateKeys::REWARD_MODE_VN_AIRCRAFT, 0);
    AddToStored(PPKey::PlayerData::Mig21_Count, 7);
    AddToStored(PPKey::PlayerData::Rocket_AAM, 100);
    AddToStored(PPKey::PlayerData::Bullet_23mm, 5000);
}

// The returned flag is not needed: the creation step goes on for both outcomes, and Start and
// LateUpdate compare against the instance themselves.
void GMController::SetInstance() {
    PublishOrRemove(*this, instance);
}

bool GMController::IsGuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // Hex digits of either case pass. The cast is required because isxdigit is undefined for
        // negative char values.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Prefers the key named in the store and falls back to the name held in memory when that entry is
// absent, malformed or points at a missing key while the one in memory exists. If neither key
// exists, the named one is returned and the caller reads a balance of 0.
std::string GMController::StoredBalanceKey() {
    const std::string current = PPKey::PlayerData::Tesmar_Point;
    if (!PlayerPrefs::HasKey(KeyTesmarPoint)) return current;
    // Empty when stored as another type.
    const std::string named = PlayerPrefs::GetString(KeyTesmarPoint);
    // Only a balance key name may be taken: anything else would move (and delete) an unrelated key, or
    // read 0 and leave the real balance behind.
    if (!IsGuidText(named) && named != INITIAL_BALANCE_KEY) {
        engine::Log::Warning(std::string("GMController: \"") + KeyTesmarPoint +
                             "\" holds no balance key name (\"" + named +
                             "\"); the balance is taken from \"" + current + "\"");
        return current;
    }
    if (!PlayerPrefs::HasKey(named) && named != current && PlayerPrefs::HasKey(current)) {
        engine::Log::Warning(std::string("GMController: \"") + KeyTesmarPoint +
                             "\" names the missing key \"" + named + "\"; the balance is taken from \"" +
                             current + "\"");
        return current;
    }
    return named;
}

void GMController::InitTesmarPointKey() {
    const std::string fresh = engine::crypto::NewGuid();
    const std::string old = StoredBalanceKey();
    // Must be read before the delete below: 250 points under "TesmarPoint" end up as 250 under the
    // new GUID.
    const std::int32_t balance = PlayerPrefs::GetInt(old, 0);
    // The old key goes before the new one is written: both must land in one commit, or a crash in
    // between loses the balance.
    engine::PrefsTransaction move;
    PlayerPrefs::DeleteKey(old);
    // From here on the old name is dead. Every creation step renews it, a duplicate's included, so
    // other code must read this variable at each use and not keep a copy of its text.
    PPKey::PlayerData::Tesmar_Point = fresh;
    PlayerPrefs::SetString(KeyTesmarPoint, fresh);
    PlayerPrefs::SetInt(fresh, balance);
    if (!move.Commit())
        engine::Log::Warning(
            "GMController: the renewed balance key is not on disk yet; the next commit retries");
}

// Both bounds are computed in 64 bits, so the subtractions cannot overflow either. With value
// 2147483600 and amount 100, the room left is 47, and the result stops at 2147483647.
std::int32_t GMController::AddClamped(std::int32_t value, std::int64_t amount) {
    constexpr std::int64_t LOW = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t HIGH = std::numeric_limits<std::int32_t>::max();
    // Clamping the step to what is left on each side keeps the sum in range without overflow.
    return static_cast<std::int32_t>(value + std::clamp<std::int64_t>(amount, LOW - value, HIGH - value));
}

// Refuses where AddClamped would limit, so a purchase is never partly paid: a balance of 50 with
// amount -80 gives -30, and the call returns -1 with 50 still stored. A return of 0 is a success
// that emptied the balance.
int GMController::ChangeTesmarPoint(int amount) {
    const std::int64_t n =
        static_cast<std::int64_t>(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point)) + amount;
    // The sum is 64-bit, so a result past the 32-bit range is seen here before the narrowing cast.
    if (n < 0 || n > std::numeric_limits<std::int32_t>::max()) return -1;
    const auto balance = static_cast<std::int32_t>(n);
    PlayerPrefs::SetInt(PPKey::PlayerData::Tesmar_Point, balance);
    TesmarGames::CoreSystem::LocalStorage::SaveData(BACKUP_FILE, CurrencyDataModel{balance});
    return balance;
}

void GMController::SetModeLevelKey(int mode, int level) {
    PlayerPrefs::SetInt(GameStateKeys::LevelUnlockKey(mode, level), 1);
}

void GMController::DeleteKeyLevel(int mode) {
    // For mode 1 this covers "mode=1&&level=2" up to "mode=1&&level=12", eleven keys. They are
    // deleted, not set to 0, because presence alone unlocks a level.
    for (int l = FIRST_DELETABLE_LEVEL; l <= LAST_LEVEL; ++l)
        PlayerPrefs::DeleteKey(GameStateKeys::LevelUnlockKey(mode, l));
}

int GMController::GetPPInt(const std::string& key) {
    return PlayerPrefs::GetInt(key, 0);
}
void GMController::SetPPInt(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
}
float GMController::GetPPFloat(const std::string& key) {
    return PlayerPrefs::GetFloat(key, 0.0f);
}
void GMController::SetPPFloat(const std::string& key, float value) {
    PlayerPrefs::SetFloat(key, value);
}
std::string GMController::GetPPStr(const std::string& key) {
    return PlayerPrefs::GetString(key, "");
}
void GMController::SetPPStr(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
}

// There is no floor at 0: a stored 5 with i = -8 becomes -3. Callers that must not go negative
// have to check first.
void GMController::SumPPInt(const std::string& key, int i) {
    PlayerPrefs::SetInt(key, AddClamped(PlayerPrefs::GetInt(key, 0), i));
}

void GMController::OnNextLevel() {
    engine::Time::SetTimeScale(1);
    // Changed before the load is requested, so the next scene finds the new number. The mode is
    // kept, and LAST_LEVEL is not applied: 12 becomes 13.
    level = AddClamped(level, 1);
    // A single-mode load replaces the open scenes, but the published copy is marked to survive it,
    // which is how mode and level reach the next mission.
    engine::SceneManager::LoadSceneAsync(LOADING_SCENE, engine::LoadSceneMode::Single);
}

void GMController::OnPlayAgain() {
    // A replay asked for from a paused screen would otherwise wait forever on game-time delays.
    if (engine::Time::timeScale() == 0) engine::Time::SetTimeScale(1);
    engine::SceneManager::LoadSceneAsync(LOADING_SCENE, engine::LoadSceneMode::Single);
}

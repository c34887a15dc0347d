#include "GameScripts/GameManager/GMController.h"

#include <cctype>
#include <algorithm>
#include <limits>

#include "CoreSystem/DataSystem/LocalStorage.h"
#include "GameScripts/GameManager/CurrencyDataModel.h"
#include "GameScripts/GameManager/PPKey.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/crypto/Guid.h"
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

void GMController::Awake() {
    // Creation step. Every copy runs all of it, a duplicate that has just removed itself too.
    SetInstance();

    // >>> First-run defaults ("TheFirstTimeInstall", the one-time language reset) go here: they must
    //     run before the key renewal, which picks up the balance they store under "TesmarPoint".

    InitTesmarPointKey();

    // >>> The remaining one-time steps go here, in this order: level-1 unlocks ("LBInit"), statistics
    //     zeroed ("InitAchivements"), bridge health clamped to 100, screen kept awake.
    // >>> The first-frame step (Start: frame rate, starter grants, mode = 0) and the orientation
    //     follow (LateUpdate) come with them. Start must test `instance == this`: a duplicate's
    //     removal waits for the end of the frame, so it still gets its Start.
    // Keep all of these synchronous (no co_await): each marker and its values then commit together.
}

void GMController::SetInstance() {
    const GMController* live = instance.Get();
    if (live && live != this && !live->IsDestroyRequested() && !live->gameObject().IsDestroyRequested()) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

bool GMController::IsGuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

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
    const std::int32_t balance = PlayerPrefs::GetInt(old, 0);
    // The old key goes before the new one is written: both must land in one commit, or a crash in
    // between loses the balance.
    engine::PrefsTransaction move;
    PlayerPrefs::DeleteKey(old);
    PPKey::PlayerData::Tesmar_Point = fresh;
    PlayerPrefs::SetString(KeyTesmarPoint, fresh);
    PlayerPrefs::SetInt(fresh, balance);
    if (!move.Commit())
        engine::Log::Warning(
            "GMController: the renewed balance key is not on disk yet; the next commit retries");
}

std::int32_t GMController::AddClamped(std::int32_t value, std::int64_t amount) {
    constexpr std::int64_t LOW = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t HIGH = std::numeric_limits<std::int32_t>::max();
    // Clamping the step to what is left on each side keeps the sum in range without overflow.
    return static_cast<std::int32_t>(value + std::clamp<std::int64_t>(amount, LOW - value, HIGH - value));
}

int GMController::ChangeTesmarPoint(int amount) {
    const std::int64_t n =
        static_cast<std::int64_t>(PlayerPrefs::GetInt(PPKey::PlayerData::Tesmar_Point)) + amount;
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

void GMController::SumPPInt(const std::string& key, int i) {
    PlayerPrefs::SetInt(key, AddClamped(PlayerPrefs::GetInt(key, 0), i));
}

void GMController::OnNextLevel() {
    engine::Time::SetTimeScale(1);
    level = AddClamped(level, 1);
    engine::SceneManager::LoadSceneAsync(LOADING_SCENE, engine::LoadSceneMode::Single);
}

void GMController::OnPlayAgain() {
    engine::SceneManager::LoadSceneAsync(LOADING_SCENE, engine::LoadSceneMode::Single);
}

#pragma once
// The central game state: mode and level carried from the menu through "Loading" into a mission and
// back, the points balance (under a key renamed at every launch, backed up in an enciphered file),
// level unlocks, thin accessors of the preference store, and the scene changes after a mission.
//
// The first copy publishes itself in `instance`, survives every scene change and is never destroyed;
// a later copy removes its own object. Every copy still runs the whole creation step, which touches
// only stored preferences and the shared balance key. Frame-loop thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "GameScripts/GameManager/GameStateKeys.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GMController : public engine::Behaviour {
public:
    // Stored text: the name of the key that holds the balance now.
    static constexpr const char* KeyTesmarPoint = GameStateKeys::KEY_TESMAR_POINT;
    // The live copy; empty until the first copy ran its creation step, never cleared after.
    static engine::Ref<GMController> instance;
    // The live copy, or null with one warning that `action` is refused: a press that needs the game
    // state must not vanish without a trace.
    static GMController* Required(std::string_view action);

    // 0 bridge, 1 campaign, 2 Vietnamese aircraft, 3 transport, -2 back to the menu; "Loading" opens
    // scene mode + 3. Not bounded here.
    std::int32_t mode = 0;
    // Counted from 1 (a difficulty 1 to 4 in mode 3); 0 until one is chosen. Not bounded here.
    std::int32_t level = 0;

    static constexpr const char* BACKUP_FILE = "466e5b9cd57fa4ddd58d05c.dat";
    static constexpr const char* LOADING_SCENE = "Loading";
    // Legacy name of the balance key, before any renewal.
    static constexpr const char* INITIAL_BALANCE_KEY = "TesmarPoint";
    // Lowest and highest level whose unlock key DeleteKeyLevel removes; level 1 stays unlocked.
    static constexpr int FIRST_DELETABLE_LEVEL = 2;
    static constexpr int LAST_LEVEL = 12;

    // Stored int: the player's frame-rate choice, applied at the first frame (60 when missing).
    static constexpr const char* FPS_SETTING_KEY = "FPSGraphicSetting";
    static constexpr int DEFAULT_FPS = 60;
    static constexpr int BRIDGE_FULL = 100;

    // Creation step: first-run defaults, the one-time language reset (second launch), the balance key
    // renewal, level-1 unlocks, statistics zeroed once, bridge health clamped, screen kept awake.
    void Awake() override;
    // First frame of the live copy: stored frame rate, one-time starter grants, mode 0.
    void Start() override;
    // After each frame's updates: the screen follows the device between the two landscapes.
    void LateUpdate() override;

    // One-time steps, each guarded by its marker key (stored before its values).
    void TheFirstTimeInstall();
    void InitLevelData();
    void InitAchivements();
    void RewardModeLongBienBridge();
    void RewardModeOstraMode();
    void RewardModeVNAircraft();

    // Adds a signed amount to the balance and returns the new balance. A result below 0 or past the
    // largest 32-bit value returns -1 and changes nothing (no file either). Otherwise the new balance
    // is stored and backed up in BACKUP_FILE, without waiting for the write.
    int ChangeTesmarPoint(int amount);

    void SetModeLevelKey(int mode, int level);
    // Removes the unlock keys of levels 2 to 12 of the mode.
    void DeleteKeyLevel(int mode);

    // A missing key reads 0, 0.0 or the empty text.
    int GetPPInt(const std::string& key);
    void SetPPInt(const std::string& key, int value);
    float GetPPFloat(const std::string& key);
    void SetPPFloat(const std::string& key, float value);
    std::string GetPPStr(const std::string& key);
    void SetPPStr(const std::string& key, const std::string& value);
    // Stores (stored integer + i), held within the 32-bit range.
    void SumPPInt(const std::string& key, int i);

    // Time scale 1, next level, then "Loading" replaces the open scenes.
    void OnNextLevel();
    // "Loading" replaces the open scenes; level and a running time scale stay, a paused one (0)
    // becomes 1.
    void OnPlayAgain();

    // The single-instance rule: the first live copy becomes `instance` and is kept across scenes; any
    // other copy removes its own object.
    void SetInstance();
    // Moves the balance to a fresh GUID key and stores that name under KeyTesmarPoint, in one
    // preference transaction.
    void InitTesmarPointKey();

    // value + amount held within [INT32_MIN, INT32_MAX]; for every read-add-store of a stored counter,
    // stock or balance.
    static std::int32_t AddClamped(std::int32_t value, std::int64_t amount);
    // 36 characters, 8-4-4-4-12 hex digits: the form every renewed balance key has.
    static bool IsGuidText(const std::string& text);

private:
    // Stored integer + amount, held within the 32-bit range.
    static void AddToStored(const std::string& key, std::int64_t amount);
    // The key the balance lives under now, as the store says, guarding against a damaged store.
    static std::string StoredBalanceKey();
};

#pragma once
// Fixed stored keys of the central game state that are not in the PPKey tables: the name of the
// balance key, the level-unlock keys and the one-time markers. Markers are tested for presence
// only; what they hold means nothing.
#include <string>

namespace GameStateKeys {

// Text: the name of the key that holds the points balance now.
inline constexpr const char* KEY_TESMAR_POINT = "KeyTesmarPoint";

inline constexpr const char* THE_FIRST_TIME_INSTALL = "TheFirstTimeInstall";
inline constexpr const char* INIT_LANGUAGE = "InitLanguage";
inline constexpr const char* LB_INIT = "LBInit";
inline constexpr const char* INIT_ACHIVEMENTS = "InitAchivements";
inline constexpr const char* LONG_BIEN_REWARD_AMMUNITION = "LongBienRewardAmmunition";
inline constexpr const char* REWARD_MODE_OSTRA_MODE = "RewardModeOstraMode";
inline constexpr const char* REWARD_MODE_VN_AIRCRAFT = "RewardModeVNAircraft";

// Key whose presence unlocks a level: "mode={0}&&level={1}" with both numbers in plain decimal,
// e.g. "mode=1&&level=7". Its value is always 1.
std::string LevelUnlockKey(int mode, int level);

} // namespace GameStateKeys

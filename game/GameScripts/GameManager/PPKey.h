#pragma once
// Names of the stored-preference keys. Constant names are words joined by underscores, the stored
// texts are the same words run together; the few that differ are spelled as the store has them.
#include <string>

namespace PPKey {

namespace SystemSetting {
// Volumes, floats from 0 to 1.
inline constexpr const char* Effect_Sound = "EffectSound";
inline constexpr const char* BackGR_Sound = "BackGRSound";
inline constexpr const char* Voice_Sound = "VoiceSound";
// Int flag: 1 makes the battle camera follow the selected weapon.
inline constexpr const char* Follow_Weapon = "FollowWeapon";
} // namespace SystemSetting

namespace PlayerData {
// Reserved; nothing reads or writes it.
inline constexpr const char* Name_Player = "NamePlayer";
// Name of the key that holds the points balance right now. It is renewed at every launch, so it is
// the one mutable entry: always read it at the moment of use, never cache it, and never read it from
// a static initialiser (it starts as "TesmarPoint" only until the central game state has started).
inline std::string Tesmar_Point = "TesmarPoint";
// Stock, integers counting units the player owns.
inline constexpr const char* AAA_Count = "AAACount";
inline constexpr const char* Sam2_Count = "Sam2Count";
inline constexpr const char* DShK_Count = "DShKCount";
inline constexpr const char* AAA_Bullet = "AAABullet";
inline constexpr const char* Sam2_Bullet = "Sam2Bullet";
inline constexpr const char* DShK_Bullet = "DShKBullet";
inline constexpr const char* Mig21_Count = "Mig21Count";
inline constexpr const char* Rocket_AAM = "RocketAAM";
inline constexpr const char* Bullet_23mm = "Bullet23mm";
inline constexpr const char* Bullet_100mm = "AAABullet100mm";
inline constexpr const char* AAA_100mm_Count = "AAACount100mm";
} // namespace PlayerData

// Statistics counters, integers raised by 1.
namespace Achivements {
inline constexpr const char* AAA_Destroyed = "AAADestroyed";
inline constexpr const char* AAA_Bullet_Used = "AAABulletUsed";
inline constexpr const char* DShK_Destroyed = "DShKDestroyed";
inline constexpr const char* DShK_Bullet_Used = "DShKBulletUsed";
inline constexpr const char* Sam2_Destroyed = "Sam2Destroy";
inline constexpr const char* Sam2_Bullet_Used = "Sam2BulletUsed";
inline constexpr const char* Mig21_Dropped = "Mig21Dropped";
inline constexpr const char* Rocket_AAM_Used = "RocketAAMUsed";
inline constexpr const char* Bullet_23mm_Used = "Bullet23mmUsed";
inline constexpr const char* B52_Dropped = "B52Dropped";
inline constexpr const char* F111_Dropped = "F111Dropped";
inline constexpr const char* F4_Dropped = "F4Dropped";
inline constexpr const char* Bomb_Dropped = "BombDropped";
inline constexpr const char* AAA_100mm_Destroyed = "AAA100mmDestroyed";
inline constexpr const char* AAA_Bullet_100mm_Used = "AAABullet100mmUsed";
} // namespace Achivements

namespace LevelData {
// Int 0 to 100: bridge health in percent, carried from mission to mission.
inline constexpr const char* LongBienBridge_Percent = "LongBienBridgePercent";
} // namespace LevelData

} // namespace PPKey

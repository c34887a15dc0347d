/*
 * Decides whether a name taken from a remote document may serve as a preference key. The public
 * check runs from cheap to costly: length, then shape, then the list of fixed names, and last the
 * names that the preference store itself points to. One match is enough to refuse the name, and
 * nothing is written here.
 */
#include "GameScripts/CallApi/RemoteKeys.h"

#include "GameScripts/GameManager/GameStateKeys.h"
#include "GameScripts/GameManager/PPKey.h"

#include "engine/prefs/PlayerPrefs.h"

#include <array>
#include <cctype>

namespace {

// 8-4-4-4-12 hexadecimal digits: the shape of the generated balance and gift-box keys.
bool LooksLikeGuid(std::string_view key) {
    // Checked first, so the loop sees exactly 32 digits and 4 dashes.
    if (key.size() != 36) return false;
    for (size_t i = 0; i < key.size(); ++i) {
        // The dashes follow from the group lengths: 8, then 8+1+4 = 13, 18 and 23.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast matters: isxdigit is undefined for a negative char, which a non-ASCII byte can
        // be.
        if (dash ? key[i] != '-' : !std::isxdigit(static_cast<unsigned char>(key[i]))) return false;
    }
    return true;
}

// Holds the keys whose names are fixed when the program is built. It is kept by hand: a new fixed
// key is accepted as a remote name until it is added here. The balance key is renamed at run time,
// so IsSafeRemoteKey compares that one separately.
bool IsFixedGameKey(std::string_view key) {
    using namespace PPKey;
    static constexpr std::array fixed{SystemSetting::Effect_Sound,
                                      SystemSetting::BackGR_Sound,
                                      SystemSetting::Voice_Sound,
                                      SystemSetting::Follow_Weapon,
                                      PlayerData::Name_Player,
                                      PlayerData::AAA_Count,
                                      PlayerData::Sam2_Count,
                                      PlayerData::DShK_Count,
                                      PlayerData::AAA_Bullet,
                                      PlayerData::Sam2_Bullet,
                                      PlayerData::DShK_Bullet,
                                      PlayerData::Mig21_Count,
                                      PlayerData::Rocket_AAM,
                                      PlayerData::Bullet_23mm,
                                      PlayerData::Bullet_100mm,
                                      PlayerData::AAA_100mm_Count,
                                      Achivements::AAA_Destroyed,
                                      Achivements::AAA_Bullet_Used,
                                      Achivements::DShK_Destroyed,
                                      Achivements::DShK_Bullet_Used,
                                      Achivements::Sam2_Destroyed,
                                      Achivements::Sam2_Bullet_Used,
                                      Achivements::Mig21_Dropped,
                                      Achivements::Rocket_AAM_Used,
                                      Achivements::Bullet_23mm_Used,
                                      Achivements::B52_Dropped,
                                      Achivements::F111_Dropped,
                                      Achivements::F4_Dropped,
                                      Achivements::Bomb_Dropped,
                                      Achivements::AAA_100mm_Destroyed,
                                      Achivements::AAA_Bullet_100mm_Used,
                                      LevelData::LongBienBridge_Percent,
                                      GameStateKeys::KEY_TESMAR_POINT,
                                      GameStateKeys::THE_FIRST_TIME_INSTALL,
                                      GameStateKeys::INIT_LANGUAGE,
                                      GameStateKeys::LB_INIT,
                                      GameStateKeys::INIT_ACHIVEMENTS,
                                      GameStateKeys::LONG_BIEN_REWARD_AMMUNITION,
                                      GameStateKeys::REWARD_MODE_OSTRA_MODE,
                                      GameStateKeys::REWARD_MODE_VN_AIRCRAFT,
                                      "KeyGiftBoxCount",
                                      "TesmarPoint"};
    for (const char* k : fixed)
        if (key == k) return true;
    return false;
}

} // namespace

bool RemoteKeys::IsSafeRemoteKey(std::string_view key) {
    // A name of exactly 512 characters still passes this test.
    if (key.empty() || key.size() > 512) return false;
    // Refusing the GUID shape itself also covers balance keys from earlier or later launches,
    // which no lookup could list. "mode=" is refused anywhere in the name, so "mode=1&&level=12"
    // fails, and so does an address with "?mode=2" in its query.
    if (LooksLikeGuid(key) || key.find("mode=") != std::string_view::npos) return false;
    // Tesmar_Point is read at each call because its value changes when the balance key is renewed.
    if (IsFixedGameKey(key) || key == PPKey::PlayerData::Tesmar_Point) return false;
    // The names stored under the pointer keys (the current balance and gift-box keys).
    for (const char* pointer : {GameStateKeys::KEY_TESMAR_POINT, "KeyGiftBoxCount"})
        if (engine::PlayerPrefs::HasKey(pointer) && engine::PlayerPrefs::GetString(pointer) == key)
            return false;
    return true;
}

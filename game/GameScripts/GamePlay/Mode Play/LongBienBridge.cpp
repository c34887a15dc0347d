/*
 * Keeps the bridge condition in step between the stored percentage, the bar and the label. Awake
 * loads the value before Start draws it; a hit then clamps, stores and redraws it, and at 0
 * reports the defeat to LongBienBridgeMode.
 */
#include "GameScripts/GamePlay/Mode Play/LongBienBridge.h"

#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/GamePlay/Mode Play/LongBienBridgeMode.h"

#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <string>

namespace {
// Takes 64 bits so that the caller's subtraction cannot overflow before the clamp: 30 - 45 = -15
// becomes 0.
std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, LongBienBridge::MAX_HP));
}
} // namespace

void LongBienBridge::Awake() {
    hp = Clamped(engine::PlayerPrefs::GetInt(PPKey::LevelData::LongBienBridge_Percent));
}

void LongBienBridge::Start() {
    ChangeHP();
}

void LongBienBridge::ChangeHP() {
    if (engine::Transform* bar = tfHP.Get()) {
        const engine::Vector3 scale = bar->localScale();
        // hpMax is a float, so the integer MAX_HP does not truncate the division: hpMax 1.0 and hp
        // 73 give a scale of 0.73.
        bar->SetLocalScale({hpMax / MAX_HP * static_cast<float>(hp), scale.y, 1.0f});
    }
    if (engine::ui::Text* label = txtHP.Get())
        label->SetText(std::to_string(hp) + "/" + std::to_string(MAX_HP));
}

void LongBienBridge::OnDamage(int damage) {
    hp = Clamped(std::int64_t{hp} - damage);
    // Stored before the defeat is reported, because the mode reads this key to refuse a replay.
    engine::PlayerPrefs::SetInt(PPKey::LevelData::LongBienBridge_Percent, hp);
    ChangeHP();
    if (hp <= 0) {
        if (LongBienBridgeMode* mode = LongBienBridgeMode::instance.Get())
            mode->OnDefeat(TurnRaidMode::Localized("str_title_bridge_broken_nottoplay"), false);
    }
}

namespace {
const bool registered =
    engine::RegisterType<LongBienBridge>("LongBienBridge", [](engine::TypeBuilder<LongBienBridge>& t) {
        t.Base<engine::Behaviour>();
        t.Field("tfHP", &LongBienBridge::tfHP);
        t.Field("txtHP", &LongBienBridge::txtHP);
        t.Field("hpMax", &LongBienBridge::hpMax);
        t.Method("OnDamage", &LongBienBridge::OnDamage);
        t.Method("ChangeHP", &LongBienBridge::ChangeHP);
    });
} // namespace

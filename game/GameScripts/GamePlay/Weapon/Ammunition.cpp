/*
 * Spends and checks stock held in the preference store, and keeps the counter labels in step with
 * it. The slot number ties everything together: it indexes the key table, the label list and the
 * remembered values in `shown`. OnDecrease writes the store and refreshes its label at once, while
 * LateUpdate compares every slot with the store to catch writes made elsewhere. The Check methods
 * only read, and share one test and one warning.
 */
#include "GameScripts/GamePlay/Weapon/Ammunition.h"

#include "GameScripts/GameManager/PPKey.h"
#include "GameScripts/Ultils/NumberUtils.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <limits>

namespace PD = PPKey::PlayerData;

// The order is a contract with the label list set in the scene: moving a key here would show its
// count on another label. Awake's refresh order also names these positions.
const char* const Ammunition::SLOT_KEYS[SLOT_COUNT] = {
    PD::AAA_Count,   PD::Sam2_Count, PD::DShK_Count,  PD::AAA_Bullet,   PD::Sam2_Bullet,     PD::DShK_Bullet,
    PD::Mig21_Count, PD::Rocket_AAM, PD::Bullet_23mm, PD::Bullet_100mm, PD::AAA_100mm_Count,
};

int Ammunition::SlotOf(std::string_view key) {
    for (int i = 0; i < SLOT_COUNT; ++i)
        if (key == SLOT_KEYS[i]) return i;
    // ShowSlot ignores -1, so a key without a counter can still be spent; it just has no label to
    // refresh.
    return -1;
}

int Ammunition::ReserveOf(std::string_view key) {
    if (key == PD::DShK_Count) return 2;
    if (key == PD::AAA_Count || key == PD::Sam2_Count || key == PD::AAA_100mm_Count) return 4;
    return 0;
}

void Ammunition::Awake() {
    if (!instance) instance = engine::Ref<Ammunition>(this);
    // Slot 10 before slot 9, as the counters have always been refreshed.
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9})
        ShowSlot(slot);
}

void Ammunition::LateUpdate() {
    // A scene opened in the frame the game state is created sees its starter grants only at Start.
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        ShowSlot(slot);
}

bool Ammunition::OnDecrease(const std::string& key, int value) {
    if (value < 0) {
        engine::Log::Error("Ammunition: refused a spend of " + std::to_string(value) + " '" + key +
                           "'; the ledger never adds stock");
        return false;
    }
    // 64-bit: a damaged store may hold values near the 32-bit limit.
    const std::int64_t remaining = std::int64_t{engine::PlayerPrefs::GetInt(key)} - value;
    // The spend is stored even when the answer turns out to be false. The store gets the clamped
    // amount but the test below uses the unclamped one: 3 in stock minus 5 stores 0, yet -2 fails
    // even a reserve of 0, where the clamped 0 would have passed.
    engine::PlayerPrefs::SetInt(key, static_cast<std::int32_t>(std::max<std::int64_t>(remaining, 0)));
    ChangeTextAmmunition(key);
    // For DShK_Count the reserve is 2: going from 3 to 2 is allowed, while going from 2 to 1
    // stores 1, warns and returns false.
    const bool allowed = remaining >= ReserveOf(key);
    if (!allowed) SpawnTextWarning();
    return allowed;
}

void Ammunition::ChangeTextAmmunition(const std::string& key) {
    ShowSlot(SlotOf(key));
}

void Ammunition::ShowSlot(int slot) {
    // Covers both the -1 of an unknown key and a label list shorter than the key table.
    if (slot < 0 || slot >= static_cast<int>(txtAmmunition.size())) return;
    engine::ui::Text* label = txtAmmunition[static_cast<size_t>(slot)].Get();
    if (!label) return;
    const std::int32_t value = engine::PlayerPrefs::GetInt(SLOT_KEYS[slot]);
    // LateUpdate comes through here for every slot in every frame, so the text is rebuilt only on
    // a change. An empty entry equals no number, so the first pass writes the label even for a
    // stock of 0.
    if (shown[static_cast<size_t>(slot)] == value) return;
    shown[static_cast<size_t>(slot)] = value;
    label->SetText(NumberUtils::NumberWithCommas(value));
}

void Ammunition::SpawnTextWarning() {
    engine::Transform* parent = tfTextNoMoreBullet.Get();
    if (!txtNoMoreBullet || !parent) {
        // Logged once per ledger; otherwise each failed shot or spend would repeat the same error.
        if (!missingWarningLogged)
            engine::Log::Error("Ammunition on " + gameObject().Path() +
                               ": txtNoMoreBullet or tfTextNoMoreBullet is not set; no warning is shown");
        missingWarningLogged = true;
        return;
    }
    engine::GameObject* warning = engine::Instantiate(*txtNoMoreBullet, parent);
    if (warning) engine::Destroy(warning, WARNING_SECONDS);
}

// Looks only for something above 0 and ignores the reserve that OnDecrease applies.
bool Ammunition::CheckStock(std::string_view key) {
    const std::int32_t stock = engine::PlayerPrefs::GetInt(key);
    if (stock <= 0) SpawnTextWarning();
    return stock > 0;
}

// The caller names the key here, while the checks below each have a fixed one.
bool Ammunition::CheckBulletAAA(const std::string& key) {
    return CheckStock(key);
}
bool Ammunition::CheckBulletDShKBullet() {
    return CheckStock(PD::DShK_Bullet);
}
bool Ammunition::CheckBullet23mm() {
    return CheckStock(PD::Bullet_23mm);
}
bool Ammunition::CheckAAMRocket() {
    return CheckStock(PD::Rocket_AAM);
}
bool Ammunition::CheckSamBullet() {
    return CheckStock(PD::Sam2_Bullet);
}

namespace {
const bool registered =
    engine::RegisterType<Ammunition>("Ammunition", [](engine::TypeBuilder<Ammunition>& t) {
        t.Base<engine::Behaviour>();
        t.Field("txtAmmunition", &Ammunition::txtAmmunition);
        t.Field("txtNoMoreBullet", &Ammunition::txtNoMoreBullet);
        t.Field("tfTextNoMoreBullet", &Ammunition::tfTextNoMoreBullet);
        t.Method("SpawnTextWarning", &Ammunition::SpawnTextWarning);
        t.Method("CheckBulletDShKBullet", &Ammunition::CheckBulletDShKBullet);
        t.Method("CheckBullet23mm", &Ammunition::CheckBullet23mm);
        t.Method("CheckAAMRocket", &Ammunition::CheckAAMRocket);
        t.Method("CheckSamBullet", &Ammunition::CheckSamBullet);
        t.Method("CheckBulletAAA", &Ammunition::CheckBulletAAA);
    });
} // namespace

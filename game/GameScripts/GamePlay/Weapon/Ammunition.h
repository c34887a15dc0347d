#pragma once
// The stock ledger of a battle scene: the only battle code that spends stock. Stock lives in the
// preference store under the stock keys and is read anew on every call, so what the collection,
// rewards or gift boxes write meanwhile is seen by the next spend. One counter label per stock key
// follows the stored value: at once on a spend, and by the end of any frame in which something else
// (the first start's grants, a reward, a purchase) wrote it. Running short shows a "no more" warning
// copy that removes itself 2 s of game time later. It never adds stock.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Ammunition : public engine::Behaviour {
public:
    // The ledger of the running scene: the first one created; a later one takes over only once the
    // held one is gone.
    inline static engine::Ref<Ammunition> instance;

    // Counter labels in slot order (SLOT_KEYS); a slot may be empty and the list may be shorter.
    std::vector<engine::Ref<engine::ui::Text>> txtAmmunition;
    // The warning shown when stock runs short, and the parent each copy is placed under.
    engine::TemplateRef txtNoMoreBullet;
    engine::Ref<engine::Transform> tfTextNoMoreBullet;

    static constexpr int SLOT_COUNT = 11;
    // The stock key of each counter slot.
    static const char* const SLOT_KEYS[SLOT_COUNT];
    static constexpr float WARNING_SECONDS = 2.0f;

    // Slot of a stock key (exact match), -1 for any other key.
    static int SlotOf(std::string_view key);
    // Units that must stay in stock for a spend of `key` to count as allowed: weapons standing in
    // the battle are part of their count.
    static int ReserveOf(std::string_view key);

    void Awake() override;
    void LateUpdate() override;

    // Spends `value` units of `key` (never storing less than 0) and says whether the remaining stock,
    // before that clamp, still covers the key's reserve; warns when it does not. A negative value is
    // refused: it would add stock.
    bool OnDecrease(const std::string& key, int value);
    // Shows one warning copy.
    void SpawnTextWarning();

    // Each reads one key without changing it; warns and returns false at 0 or less.
    bool CheckBulletAAA(const std::string& key);
    bool CheckBulletDShKBullet();
    bool CheckBullet23mm();
    bool CheckAAMRocket();
    bool CheckSamBullet();

private:
    void ChangeTextAmmunition(const std::string& key);
    // Writes the slot's label when the stored value differs from the one it shows.
    void ShowSlot(int slot);
    bool CheckStock(std::string_view key);

    bool missingWarningLogged = false;
    // The value each slot's label shows; empty before the first write.
    std::array<std::optional<std::int32_t>, SLOT_COUNT> shown;
};

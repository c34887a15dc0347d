#pragma once
// The menu's gift-box panel: the stored box count, three free boxes once every `timeReward` hours
// with a live countdown until the next claim, three more for every watched rewarded advert, and the
// opening of one box at a time with a shake, after which a fresh reward display (a GiftItem from
// `giftItemPrefab`) pays and shows its reward.
//
// The count lives under a key whose name changes at every menu start (renewed in one preference
// transaction, like the points balance); between starts it is held in `giftBoxCount` and written on
// every change. The free claim compares calendar time (engine::Clock, UTC) with the stamp of the
// last claim; the countdown steps once a second of game time. A damaged stamp counts as due.
// An advert's reward may arrive after the panel is gone: it is credited to the store all the same.
// Frame-loop thread only.
#include "GameScripts/Events/EventAdLoadedAction.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LuckyGiftController : public engine::Behaviour {
public:
    // Stored text: the time of the last free claim, UTC, in KeyTimeFormat.
    static constexpr const char* KeyTimeRewardOpening = "KeyTimeRewardOpening";
    // Month, day, four-digit year, 12-hour clock and AM or PM: 03/07/2026 01:05:09 PM.
    static constexpr const char* KeyTimeFormat = "MM/dd/yyyy hh:mm:ss tt";
    // Stored text: the name of the key under which the count lives now.
    static constexpr const char* KeyGiftBoxCount = "KeyGiftBoxCount";

    static constexpr int BOXES_PER_CLAIM = 3;
    static constexpr float PANEL_SECONDS = 0.15f;
    static constexpr const char* DIALOG_TEMPLATE = "prefab_dialog";

    engine::DataRef<EventAdLoadedAction> eventAdLoadedAction;
    engine::Ref<engine::ui::CanvasGroup> luckyGiftPanel;
    engine::Ref<engine::Transform> theGiftBox;
    engine::Ref<engine::ui::Button> openBoxButton;
    engine::Ref<engine::ui::Button> receiveBoxButton;
    engine::Ref<engine::ui::Button> receiveAdBoxButton;
    engine::Ref<engine::ui::Button> luckyGiftButton;
    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::ui::Image> iconLuckyGift;
    engine::Ref<engine::ui::Image> iconNotification;
    engine::Ref<engine::ui::Text> txtTimeCountReward;
    engine::Ref<engine::ui::Text> txtGiftBoxCurrent;
    static constexpr double DEFAULT_REWARD_HOURS = 10;
    // Beyond this the claim time would leave the clock's range.
    static constexpr double MAX_REWARD_HOURS = 24.0 * 366 * 100;
    // Hours between free claims.
    double timeReward = DEFAULT_REWARD_HOURS;
    std::int32_t giftBoxCount = 0;
    // The gift icon's wobble while a free claim is due.
    engine::Sequence sequence;
    // Seconds left until the next free claim.
    double timeCount = 0;
    // When the next free claim becomes due, and when the last one was made.
    engine::Clock::TimePoint timeSpanReward{};
    engine::Clock::TimePoint timeLastActive{};

    // The reward display made for each opened box, under `giftItemParent`. Its root carries a
    // CanvasGroup (kept hidden until the shake ends) and a Button that closes it.
    engine::TemplateRef giftItemPrefab;
    engine::Ref<engine::Transform> giftItemParent;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnActiveLuckyGiftPanel();
    engine::Task<void> InactiveLuckyGiftPanel();
    void OnReceiveBoxFree();
    void OnPressRewardBox();
    void AcceptAdbmobReward();
    void OnOpenBox();

    // Moves the count to a fresh GUID key, in one preference transaction.
    void InitGiftBox();
    // Reads the last claim's stamp and starts the countdown or the wobble.
    void InitData();
    void OnCheckTime();
    engine::Task<void> CountDown();
    void SetTimeRewardCountStart();
    void PlayingAnimationLuckyGift();
    void PauseAnimationLuckyGift();

    void SetGiftBoxCount(int count);
    // The stored count under the current key (0 when none).
    int GetGiftBoxCount() const;
    void OnUpdateTextGiftBoxCurrent();

    // The next free claim's time has passed (strictly).
    bool IsReadyReward() const;
    void AdRewardActive(bool x);

    // The stamp text of a UTC time (whole seconds).
    static std::string FormatTime(engine::Clock::TimePoint utc);
    // The UTC time of a stamp text in KeyTimeFormat exactly; nullopt when it is not one. An hour of
    // 00 reads like 12.
    static std::optional<engine::Clock::TimePoint> ParseTime(const std::string& text);
    // "HH:MM:SS" of the whole seconds left; past a day the hours run on ("34:05:09").
    static std::string CountdownText(double seconds);
    // "Bạn còn 5 Hộp quà".
    static std::string GiftBoxText(int count);
    // Adds boxes to the stored count, through the live panel when there is one.
    static void CreditGiftBoxes(int boxes);

private:
    // The current count key, or empty when the stored name is not one this panel made.
    static std::string StoredCountKey();
    void CloseGiftItem(engine::Ref<engine::GameObject> display);

    std::vector<std::pair<engine::Ref<engine::ui::Button>, engine::ui::UIEvent<>::Token>> wired;
};

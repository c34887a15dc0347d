/*
 * Runs the gift box panel: a timed free claim, boxes paid by an advert, and the opening of one box
 * at a time. The count is held in giftBoxCount and mirrored to the preference store under a random
 * key, whose name is itself stored under KeyGiftBoxCount. InitGiftBox renews that key at each
 * start. The free claim rests on a stored UTC stamp plus timeReward; OnCheckTime and CountDown
 * call each other once a second until it is due. Start sets up the count before the timer, and
 * OnDestroy undoes the listeners and the endless wobble.
 */
#include "GameScripts/Menu/LuckyWheel/LuckyGiftController.h"

#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/GameManager/GMController.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/crypto/Guid.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsTransaction.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UITweens.h"

#include <chrono>
#include <cmath>
#include <cstdio>

using engine::PlayerPrefs;

namespace {

const bool registered = engine::RegisterType<LuckyGiftController>(
    "LuckyGiftController", [](engine::TypeBuilder<LuckyGiftController>& t) {
        t.Base<engine::Behaviour>();
        t.Field("eventAdLoadedAction", &LuckyGiftController::eventAdLoadedAction);
        t.Field("luckyGiftPanel", &LuckyGiftController::luckyGiftPanel);
        t.Field("theGiftBox", &LuckyGiftController::theGiftBox);
        t.Field("openBoxButton", &LuckyGiftController::openBoxButton);
        t.Field("receiveBoxButton", &LuckyGiftController::receiveBoxButton);
        t.Field("receiveAdBoxButton", &LuckyGiftController::receiveAdBoxButton);
        t.Field("luckyGiftButton", &LuckyGiftController::luckyGiftButton);
        t.Field("backButton", &LuckyGiftController::backButton);
        t.Field("iconLuckyGift", &LuckyGiftController::iconLuckyGift);
        t.Field("iconNotification", &LuckyGiftController::iconNotification);
        t.Field("txtTimeCountReward", &LuckyGiftController::txtTimeCountReward);
        t.Field("txtGiftBoxCurrent", &LuckyGiftController::txtGiftBoxCurrent);
        t.Field("timeReward", &LuckyGiftController::timeReward);
        t.Field("giftItemPrefab", &LuckyGiftController::giftItemPrefab);
        t.Field("giftItemParent", &LuckyGiftController::giftItemParent);
        t.Method("OnActiveLuckyGiftPanel", &LuckyGiftController::OnActiveLuckyGiftPanel);
        t.Method("OnReceiveBoxFree", &LuckyGiftController::OnReceiveBoxFree);
        t.Method("OnPressRewardBox", &LuckyGiftController::OnPressRewardBox);
        t.Method("OnOpenBox", &LuckyGiftController::OnOpenBox);
        t.Method("AdRewardActive", &LuckyGiftController::AdRewardActive);
    });

constexpr const char* CLAIM_TEXT = "Nhận free";
// The number is part of the text, so a change of BOXES_PER_CLAIM does not reach it.
constexpr const char* CLAIM_TITLE = "Bạn nhận được +3 hộp quà";
constexpr const char* CLAIM_CONTENT = "Yeah!";

// The icon starts tilted by 30 degrees and is punched by -60, so the swing aims at 30 - 60 = -30,
// the mirrored tilt.
constexpr float WOBBLE_START_DEGREES = 30;
constexpr float WOBBLE_PUNCH_DEGREES = -60;
constexpr float WOBBLE_SECONDS = 0.25f;
constexpr int WOBBLE_VIBRATO = 4;

constexpr int FIRST_YEAR = 1900;
constexpr int LAST_YEAR = 2200;

// Reads `count` digits from `at`; "2024" builds up as 2, 20, 202, 2024. The caller must make sure
// that the text is long enough, and `out` holds a partial number after a failure.
bool ParseDigits(const std::string& text, size_t at, size_t count, int& out) {
    out = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

void LuckyGiftController::Awake() {
    // Written as a negated range so that a NaN, for which both comparisons are false, would also
    // fall back to the default. This has to happen before Start, where InitData turns the hours
    // into a due time.
    if (!(timeReward >= 0 && timeReward <= MAX_REWARD_HOURS)) {
        engine::Log::Error("LuckyGiftController: timeReward must be 0 to " +
                           std::to_string(MAX_REWARD_HOURS) + " hours, not " + std::to_string(timeReward) +
                           "; using " + std::to_string(DEFAULT_REWARD_HOURS));
        timeReward = DEFAULT_REWARD_HOURS;
    }
    if (eventAdLoadedAction) eventAdLoadedAction->Sub(*this, &LuckyGiftController::AdRewardActive);
}

void LuckyGiftController::Start() {
    auto wire = [this](const engine::Ref<engine::ui::Button>& button, std::function<void()> action) {
        if (!button) return;
        // The token is kept beside its button so that OnDestroy can remove exactly these listeners
        // and leave others on the same button alone.
        wired.emplace_back(button, button->onClick.AddListener(*this, std::move(action)));
    };
    wire(luckyGiftButton, [this] { OnActiveLuckyGiftPanel(); });
    wire(backButton, [this] { InactiveLuckyGiftPanel().Forget(); });
    wire(receiveBoxButton, [this] { OnReceiveBoxFree(); });
    wire(receiveAdBoxButton, [this] { OnPressRewardBox(); });
    wire(openBoxButton, [this] { OnOpenBox(); });
    InitGiftBox();
    InitData();
    // Without the wrapper or a loaded advert the button keeps its scene state.
    if (Admob* ads = Admob::instance.Get(); ads && ads->CheckRewardIsLoaded() && receiveAdBoxButton)
        receiveAdBoxButton->SetInteractable(true);
}

void LuckyGiftController::OnDestroy() {
    if (eventAdLoadedAction) eventAdLoadedAction->UnSub(*this, &LuckyGiftController::AdRewardActive);
    for (auto& [button, token] : wired)
        if (engine::ui::Button* b = button.Get()) b->onClick.RemoveListener(token);
    wired.clear();
    // The wobble loops without end, so it would not stop by itself once the panel is gone.
    sequence.Kill();
}

void LuckyGiftController::OnActiveLuckyGiftPanel() {
    if (!luckyGiftPanel) return;
    luckyGiftPanel->gameObject().SetActive(true);
    engine::DOFade(*luckyGiftPanel, 1, PANEL_SECONDS);
    engine::DOScale(luckyGiftPanel->transform(), 1.0f, PANEL_SECONDS);
}

engine::Task<void> LuckyGiftController::InactiveLuckyGiftPanel() {
    if (!luckyGiftPanel) co_return;
    engine::DOFade(*luckyGiftPanel, 0, PANEL_SECONDS);
    // Fade and scale take the same time, so waiting for one covers both. The panel is tested again
    // afterwards because it may be destroyed during the wait.
    co_await engine::DOScale(luckyGiftPanel->transform(), 0.0f, PANEL_SECONDS);
    if (luckyGiftPanel) luckyGiftPanel->gameObject().SetActive(false);
}

// First step of a two-step lookup: KeyGiftBoxCount holds a GUID, and the count is stored under
// that GUID. Gives an empty string when nothing is stored or when the text is not a GUID, and
// callers must then not touch any count.
std::string LuckyGiftController::StoredCountKey() {
    if (!PlayerPrefs::HasKey(KeyGiftBoxCount)) return {};
    // Empty when stored as another type.
    const std::string named = PlayerPrefs::GetString(KeyGiftBoxCount);
    return GMController::IsGuidText(named) ? named : std::string();
}

// Moves the count to a new random key. If the old key holds 7, then giftBoxCount becomes 7, the
// old key is deleted, KeyGiftBoxCount names the new key and the new key holds 7. On a first run
// there is no old key, so the count starts at 0 without a warning.
void LuckyGiftController::InitGiftBox() {
    const std::string fresh = engine::crypto::NewGuid();
    std::string old;
    if (PlayerPrefs::HasKey(KeyGiftBoxCount)) {
        old = StoredCountKey();
        // Only a name this panel made may be read and deleted: anything else could be a stock key.
        if (old.empty())
            engine::Log::Warning(std::string("LuckyGiftController: \"") + KeyGiftBoxCount +
                                 "\" holds no count key name (\"" + PlayerPrefs::GetString(KeyGiftBoxCount) +
                                 "\"); the count starts at 0");
    }
    giftBoxCount = old.empty() ? 0 : PlayerPrefs::GetInt(old, 0);
    // The old key goes before the new one is written: both must land in one commit, or a crash in
    // between loses the boxes.
    engine::PrefsTransaction move;
    if (!old.empty()) PlayerPrefs::DeleteKey(old);
    PlayerPrefs::SetString(KeyGiftBoxCount, fresh);
    PlayerPrefs::SetInt(fresh, giftBoxCount);
    if (!move.Commit())
        engine::Log::Warning(
            "LuckyGiftController: the renewed count key is not on disk yet; the next commit retries");
    OnUpdateTextGiftBoxCurrent();
}

void LuckyGiftController::InitData() {
    // No stamp means that no free claim was made yet: the claim button and the dot keep their
    // scene state and no countdown runs.
    if (!PlayerPrefs::HasKey(KeyTimeRewardOpening)) return;
    const std::string stamp = PlayerPrefs::GetString(KeyTimeRewardOpening);
    if (std::optional<engine::Clock::TimePoint> last = ParseTime(stamp)) {
        timeLastActive = *last;
    } else {
        // A stamp that cannot be read must not lock the free boxes away.
        engine::Log::Warning(std::string("LuckyGiftController: \"") + KeyTimeRewardOpening + "\" holds \"" +
                             stamp + "\", not a time; the free boxes are due");
        // The default time point is the clock's epoch, so the due time computed below lies far in
        // the past.
        timeLastActive = engine::Clock::TimePoint{};
    }
    // Goes through a double so that fractions of an hour survive: 1.5 hours become 5400 seconds,
    // and a stamp of 10:00 is due at 11:30.
    timeSpanReward = timeLastActive + std::chrono::duration_cast<engine::Clock::TimePoint::duration>(
                                          std::chrono::duration<double, std::ratio<3600>>(timeReward));
    if (!IsReadyReward()) {
        if (receiveBoxButton) receiveBoxButton->SetInteractable(false);
        // The scene shows the dot for a first claim; a countdown hides it.
        if (iconNotification) iconNotification->gameObject().SetActive(false);
    }
    OnCheckTime();
}

void LuckyGiftController::OnCheckTime() {
    if (IsReadyReward()) {
        PlayingAnimationLuckyGift();
        return;
    }
    // The remaining time is taken from the clock at each pass instead of being counted down, so
    // late wake-ups do not add up. The loop ends when OnCheckTime finds the claim due and starts
    // no further CountDown.
    timeCount = std::chrono::duration<double>(timeSpanReward - engine::Clock::UtcNow()).count();
    CountDown().Forget();
}

engine::Task<void> LuckyGiftController::CountDown() {
    if (txtTimeCountReward) txtTimeCountReward->SetText(CountdownText(timeCount));
    co_await engine::DelayMs(1000);
    OnCheckTime();
}

// Restarts the waiting time after a claim. The stamp must be stored before InitData, which reads
// it back to compute the due time and starts the countdown. FormatTime drops fractions of a
// second, so the claim can fall due up to a second early.
void LuckyGiftController::SetTimeRewardCountStart() {
    if (receiveBoxButton) receiveBoxButton->SetInteractable(false);
    PauseAnimationLuckyGift();
    PlayerPrefs::SetString(KeyTimeRewardOpening, FormatTime(engine::Clock::UtcNow()));
    InitData();
}

void LuckyGiftController::PlayingAnimationLuckyGift() {
    if (receiveBoxButton) receiveBoxButton->SetInteractable(true);
    if (txtTimeCountReward) txtTimeCountReward->SetText(CLAIM_TEXT);
    if (iconNotification) iconNotification->gameObject().SetActive(true);
    if (!iconLuckyGift) return;
    // A paused wobble of an earlier due time would otherwise stay in the tween manager for good.
    sequence.Kill();
    engine::Transform& icon = iconLuckyGift->transform();
    // Set anew each time, because a wobble that was paused or killed midway leaves the icon at
    // some other angle.
    icon.SetLocalRotation(WOBBLE_START_DEGREES);
    sequence = engine::Sequence::Create();
    sequence.Append(engine::DOPunchRotation(icon, WOBBLE_PUNCH_DEGREES, WOBBLE_SECONDS, WOBBLE_VIBRATO, 1));
    sequence.SetLoops(-1, engine::LoopType::Yoyo);
}

void LuckyGiftController::PauseAnimationLuckyGift() {
    if (iconNotification) iconNotification->gameObject().SetActive(false);
    sequence.Pause();
}

void LuckyGiftController::OnReceiveBoxFree() {
    // The new count is stored before the timer restarts and the dialog opens, so the boxes do not
    // depend on either.
    giftBoxCount = GMController::AddClamped(giftBoxCount, BOXES_PER_CLAIM);
    SetGiftBoxCount(giftBoxCount);
    SetTimeRewardCountStart();
    TesmarGames::Core::UINavigator::AlertContainer::Alert(DIALOG_TEMPLATE, CLAIM_TITLE, CLAIM_CONTENT,
                                                          nullptr);
}

void LuckyGiftController::OnPressRewardBox() {
    Admob* ads = Admob::instance.Get();
    if (!ads) return;
    // Asked for as the long-lived wrapper, not as this panel: the reward is then paid even when the
    // menu is gone by the time the advert ends.
    engine::World::RunAs(ads, [ads] { ads->ShowReward([] { CreditGiftBoxes(BOXES_PER_CLAIM); }); });
}

void LuckyGiftController::AcceptAdbmobReward() {
    giftBoxCount = GMController::AddClamped(giftBoxCount, BOXES_PER_CLAIM);
    SetGiftBoxCount(giftBoxCount);
}

// Pays boxes whether or not a panel exists, which is why it is static. A live panel must be paid
// through its own count: if it held 2 and only the store were raised to 5, the next opened box
// would write 1 and the credit would be lost. Without a panel the stored count is raised directly,
// and the next InitGiftBox picks it up.
void LuckyGiftController::CreditGiftBoxes(int boxes) {
    engine::World* world = engine::World::Current();
    if (LuckyGiftController* panel = world ? world->FindObjectOfType<LuckyGiftController>(true) : nullptr) {
        // The live panel holds the count and writes it through.
        panel->giftBoxCount = GMController::AddClamped(panel->giftBoxCount, boxes);
        panel->SetGiftBoxCount(panel->giftBoxCount);
        return;
    }
    const std::string key = StoredCountKey();
    if (key.empty()) {
        engine::Log::Error("LuckyGiftController: no count key is stored; " + std::to_string(boxes) +
                           " gift boxes are not credited");
        return;
    }
    PlayerPrefs::SetInt(key, GMController::AddClamped(PlayerPrefs::GetInt(key, 0), boxes));
}

// Takes one box off the count, creates the reward display, shakes the box and then reveals the
// display. With no box left it returns before anything changes.
void LuckyGiftController::OnOpenBox() {
    const int n = giftBoxCount - 1;
    if (n < 0) return;
    giftBoxCount = n;
    SetGiftBoxCount(n);
    // Must follow SetGiftBoxCount, which enables the button again while boxes remain.
    // CloseGiftItem later brings it back in line with the count.
    if (openBoxButton) openBoxButton->SetInteractable(false);
    // Made now, so that it pays at the next frame whatever becomes of the shake; shown when it ends.
    engine::Ref<engine::GameObject> display;
    if (giftItemPrefab)
        display = engine::Instantiate(*giftItemPrefab, giftItemParent.Get());
    else
        engine::Log::Error("LuckyGiftController: no reward display is set; the opened box shows nothing");
    // Holds the display as a reference, so a display destroyed during the shake gives null and
    // nothing is revealed.
    auto reveal = [this, display] {
        engine::GameObject* shown = display.Get();
        if (!shown) return;
        if (auto* group = shown->GetComponent<engine::ui::CanvasGroup>()) {
            group->blocksRaycasts = true;
            engine::DOFade(*group, 1, PANEL_SECONDS);
        }
        if (auto* close = shown->GetComponent<engine::ui::Button>())
            close->onClick.AddListener(*this, [this, display] { CloseGiftItem(display); });
    };
    if (!theGiftBox) {
        reveal();
        return;
    }
    engine::Transform& box = *theGiftBox;
    // The steps run one after another: 0.5 + 1 + 1 = 2.5 seconds pass before the reveal. Without a
    // box to shake, the branch above reveals at once.
    engine::Sequence shake = engine::Sequence::Create();
    shake.Append(engine::DOPunchScale(box, {1, 1.25f, 1}, 0.5f, 5, 1));
    shake.Append(engine::DOPunchRotation(box, -30, 1, 4, 1));
    shake.Append(engine::DOPunchRotation(box, 30, 1, 4, 1));
    shake.AppendCallback(reveal);
}

void LuckyGiftController::CloseGiftItem(engine::Ref<engine::GameObject> display) {
    if (engine::GameObject* shown = display.Get()) engine::Destroy(*shown);
    // The next box may be opened once its reward was seen.
    OnUpdateTextGiftBoxCurrent();
}

// Writes the count through to the store and refreshes the display. The text and button are drawn
// from giftBoxCount, not from `count`, so callers set the member first.
void LuckyGiftController::SetGiftBoxCount(int count) {
    const std::string key = StoredCountKey();
    if (key.empty())
        engine::Log::Error("LuckyGiftController: no count key is stored; the count " + std::to_string(count) +
                           " is kept in memory only");
    else
        PlayerPrefs::SetInt(key, count);
    OnUpdateTextGiftBoxCurrent();
}

// Reads the store and not giftBoxCount, so a count kept in memory only does not show here.
int LuckyGiftController::GetGiftBoxCount() const {
    const std::string key = StoredCountKey();
    return key.empty() ? 0 : PlayerPrefs::GetInt(key, 0);
}

void LuckyGiftController::OnUpdateTextGiftBoxCurrent() {
    if (openBoxButton) openBoxButton->SetInteractable(giftBoxCount > 0);
    if (txtGiftBoxCurrent) txtGiftBoxCurrent->SetText(GiftBoxText(giftBoxCount));
}

bool LuckyGiftController::IsReadyReward() const {
    // Strictly later: at the exact due time the claim is not ready yet, the countdown shows
    // 00:00:00 and one more pass follows.
    return timeSpanReward < engine::Clock::UtcNow();
}

void LuckyGiftController::AdRewardActive(bool x) {
    if (receiveAdBoxButton) receiveAdBoxButton->SetInteractable(x);
}

std::string LuckyGiftController::GiftBoxText(int count) {
    return "Bạn còn " + std::to_string(count) + " Hộp quà";
}

// 2.9996 seconds round to 3000 ms and show 00:00:03, where plain truncation would show 2. 3661
// seconds give 01:01:01. Hours do not wrap into days, so 90000 seconds give 25:00:00; negative and
// non-finite input gives 00:00:00.
std::string LuckyGiftController::CountdownText(double seconds) {
    // Whole seconds, after rounding away the binary fraction of a difference of times.
    const double ms = std::isfinite(seconds) ? std::round(seconds * 1000) : 0;
    const long long total = ms > 0 ? static_cast<long long>(ms) / 1000 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return text;
}

std::string LuckyGiftController::FormatTime(engine::Clock::TimePoint utc) {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(utc);
    const auto day = floor<days>(seconds);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> time{seconds - day};
    const int hour = static_cast<int>(time.hours().count());
    // Twelve-hour clock: hours 0 and 12 are both written as 12, so 00:07:09 becomes "12:07:09 AM"
    // and 13:07:09 becomes "01:07:09 PM". The padding keeps a four-digit year's stamp at the 22
    // characters that ParseTime asks for.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    char text[40];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d %s", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()), hour12,
                  static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                  hour < 12 ? "AM" : "PM");
    return text;
}

// Reverses FormatTime. The length is tested first because the separator tests and ParseDigits
// index fixed positions without checking bounds. Text in another shape gives no value, which
// InitData treats as a claim that is due.
std::optional<engine::Clock::TimePoint> LuckyGiftController::ParseTime(const std::string& text) {
    using namespace std::chrono;
    // MM/dd/yyyy hh:mm:ss tt
    if (text.size() != 22 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':' || text[19] != ' ')
        return std::nullopt;
    int month, dayOfMonth, yearNumber, hour, minute, second;
    if (!ParseDigits(text, 0, 2, month) || !ParseDigits(text, 3, 2, dayOfMonth) ||
        !ParseDigits(text, 6, 4, yearNumber) || !ParseDigits(text, 11, 2, hour) ||
        !ParseDigits(text, 14, 2, minute) || !ParseDigits(text, 17, 2, second))
        return std::nullopt;
    const std::string mark = text.substr(20);
    if ((mark != "AM" && mark != "PM") || hour > 12 || minute > 59 || second > 59) return std::nullopt;
    const year_month_day date{year{yearNumber}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(dayOfMonth)}};
    // The clock's nanoseconds span 1677 to 2262: a year outside [FIRST_YEAR, LAST_YEAR] would overflow.
    if (!date.ok() || yearNumber < FIRST_YEAR || yearNumber > LAST_YEAR) return std::nullopt;
    // hour % 12 turns 12 into 0 before the afternoon's 12 is added: 12 AM gives 0, 12 PM gives 12
    // and 01 PM gives 13.
    const int hour24 = hour % 12 + (mark == "PM" ? 12 : 0);
    return engine::Clock::TimePoint{sys_days{date} + hours{hour24} + minutes{minute} + seconds{second}};
}

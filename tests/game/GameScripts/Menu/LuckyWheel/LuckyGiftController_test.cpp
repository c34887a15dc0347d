// The gift panel of the shipped menu: the count key renewed at every menu start (in one commit),
// the claim stamp's text form, the ten-hour rule and its countdown, the free claim, the advert's
// boxes (also once the panel is gone) and the opening of boxes. The date comes from a set clock.
#include "GameScripts/Menu/LuckyWheel/LuckyGiftController.h"

#include "../../../GameTestFolder.h"
#include "GameScripts/CallApi/Admob.h"
#include "GameScripts/Menu/LuckyWheel/GiftItem.h"
#include "UINavigator/UINavigator/Popup/Alert/Alert.h"
#include "UINavigator/UINavigator/Popup/Alert/AlertContainer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Services.h"
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono;
using engine::PlayerPrefs;
using Time = engine::Clock::TimePoint;

// Holds no number but the name of another key, a GUID text, and that second key holds the box
// count. Reading the count therefore takes two lookups.
constexpr const char* COUNT_NAME = "KeyGiftBoxCount";
// Holds the time of the last free claim as text in UTC, in the form the stamp test below spells
// out.
constexpr const char* STAMP = "KeyTimeRewardOpening";
constexpr const char* CLAIM_TEXT = "Nhận free";

// Builds a UTC time from calendar fields; no time zone enters, so the expected texts are the same
// on any machine.
Time At(int y, unsigned m, unsigned d, int h, int min, int s) {
    return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min} + seconds{s};
}

// The calendar as the test sets it.
struct SetClock {
    Time now;
    explicit SetClock(Time t) : now(t) {
        // The source reads `now` at each call, so assigning to it moves the date for the running
        // game. It keeps `this`, so the object must not be moved while it is installed.
        engine::Clock::SetSource([this] { return now; });
    }
    // Removes the source again, so the set date ends with the test.
    ~SetClock() { engine::Clock::SetSource({}); }
};

// The menu scene over the shipped long-lived objects (game state, adverts, languages); adverts load
// in 0.1 s and close themselves, or never fill. `before` fills the store before the menu starts.
struct GiftRun {
    GameTestFolder folder;
    engine::World world;

    // Order matters here. The services are configured before they are installed, the long-lived
    // objects get a frame before `before` writes to the store, and the menu comes last so that its
    // panel starts from what was written.
    explicit GiftRun(
        const std::function<void()>& before = [] {}, bool adverts = false) {
        engine::Settings settings = engine::Settings::Main();
        // Merged into a copy of the shipped settings, so everything else stays as shipped. A fill
        // rate of 1 lets each request succeed, 0 lets none.
        settings.Merge({{"ads", {{"load_latency_s", 0.1}, {"fill_rate", adverts ? 1.0 : 0.0}}}});
        engine::Services::Configure(settings, /*headless=*/true);
        engine::runtime::InstallServices(world);
        world.SetBuildList({{"Menu", "scenes/Menu.json"}});
        // The instance is static, so one left by an earlier world must be cleared before the
        // GameManager template sets up its own.
        Admob::instance.Reset();
        if (const engine::TemplateRef tpl = engine::ResolveTemplate("templates/GameManager"))
            world.Instantiate(*tpl);
        world.Step(1.0f / 60);
        before();
        StartMenu();
    }
    // The destructor's body runs before the members are destroyed, so the static reference is
    // dropped while the world still exists.
    ~GiftRun() { Admob::instance.Reset(); }
    // Also called again by tests that need another menu start on the same store.
    void StartMenu() {
        world.LoadSceneAsync("Menu");
        Frames(3);
    }
    void Frames(int n) { world.StepFrames(n); }
    // Game time and the calendar move together.
    void Seconds(SetClock& clock, double s) {
        // Moves in steps of 0.05 s, the date first, so each frame sees the new time. The small
        // tolerance keeps rounding in the sum from adding a step: 1.0 s is 20 steps, 1.05 s is 21.
        for (double t = 0; t < s - 1e-9; t += 0.05) {
            clock.now += milliseconds(50);
            world.Step(0.05f);
        }
    }
    // Looked up on each call, since a new menu start brings a new panel.
    LuckyGiftController& Gift() { return *world.FindObjectOfType<LuckyGiftController>(true); }
    // Its buttons answer only while it is open.
    LuckyGiftController& Open() {
        Gift().OnActiveLuckyGiftPanel();
        Frames(1);
        return Gift();
    }
    std::string CountKey() const { return PlayerPrefs::GetString(COUNT_NAME); }
    // Follows the stored name to the count; -1 means that the key it names holds nothing.
    int StoredCount() const { return PlayerPrefs::GetInt(CountKey(), -1); }
    std::string Label() { return Gift().txtTimeCountReward->TextOrEmpty(); }
    // The claim counts as offered when four signs agree: the button answers, the label is the
    // claim text, the dot shows and the icon's animation runs. A negative result means that at
    // least one is missing.
    bool Due() {
        LuckyGiftController& g = Gift();
        return g.receiveBoxButton->interactable() && Label() == CLAIM_TEXT &&
               g.iconNotification->gameObject().activeSelf() && g.sequence.IsPlaying();
    }
};

// The store as the file has it, through a second connection.
struct Disk {
    engine::PrefsStore store;
    // A separate connection sees what has been committed, not what the running game still holds in
    // an open frame.
    explicit Disk(const GameTestFolder& folder) { EXPECT_TRUE(store.Open(folder.Folder())); }
};

// An empty store gets a count of 0 under a new lower-case GUID name, while no claim stamp is
// written: starting the menu is not a claim.
TEST(LuckyGift, FirstStartStoresAFreshKeyHoldingZero) {
    SetClock clock(At(2026, 3, 7, 13, 5, 9));
    GiftRun run;
    LuckyGiftController& g = run.Gift();
    const std::string key = run.CountKey();
    EXPECT_TRUE(GMController::IsGuidText(key)) << key;
    for (char c : key)
        EXPECT_FALSE(c >= 'A' && c <= 'Z') << key;
    EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 0);
    EXPECT_EQ(g.giftBoxCount, 0);
    EXPECT_EQ(g.txtGiftBoxCurrent->TextOrEmpty(), "Bạn còn 0 Hộp quà");
    EXPECT_FALSE(g.openBoxButton->interactable());
    // Never claimed: the free claim, its label and the dot keep the scene's state, which offers it.
    EXPECT_FALSE(PlayerPrefs::HasKey(STAMP));
    EXPECT_TRUE(g.receiveBoxButton->interactable());
    EXPECT_EQ(run.Label(), CLAIM_TEXT);
    EXPECT_TRUE(g.iconNotification->gameObject().activeSelf());
}

// Begins with 5 boxes under a known key and follows them through repeated menu starts. The count
// must survive each move, and none of the earlier keys may be left behind.
TEST(LuckyGift, EveryMenuStartMovesTheCountToAFreshKeyInOneCommit) {
    SetClock clock(At(2026, 3, 7, 13, 5, 9));
    const std::string first = "0d5b2f3c-8a41-4e6b-9c77-2e5f1a9b3c4d";
    GiftRun run([&] {
        PlayerPrefs::SetString(COUNT_NAME, first);
        PlayerPrefs::SetInt(first, 5);
    });
    // Grows by one key per start, so later rounds also check that older names don't come back.
    std::vector<std::string> seen{first};
    for (int start = 0; start < 3; ++start) {
        const std::string key = run.CountKey();
        for (const std::string& old : seen) {
            EXPECT_NE(key, old) << "start " << start;
            EXPECT_FALSE(PlayerPrefs::HasKey(old)) << "start " << start;
        }
        EXPECT_TRUE(GMController::IsGuidText(key));
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 5) << "start " << start;
        EXPECT_EQ(run.Gift().txtGiftBoxCurrent->TextOrEmpty(), "Bạn còn 5 Hộp quà");
        EXPECT_TRUE(run.Gift().openBoxButton->interactable());
        seen.push_back(key);
        run.StartMenu();
    }
    // Mid-frame, before the frame's own commit: the renewal is on disk whole as soon as it returns.
    const std::string before = run.CountKey();
    // Called directly with no frame stepped, so nothing but the call itself can have committed.
    // The new name, the count under it and the removal of the old key must reach the disk
    // together; half of it would lose the boxes or keep them twice.
    run.Gift().InitGiftBox();
    const std::string after = run.CountKey();
    Disk disk(run.folder);
    EXPECT_EQ(disk.store.GetString(COUNT_NAME), after);
    EXPECT_EQ(disk.store.GetInt(after, -1), 5);
    EXPECT_FALSE(disk.store.HasKey(before));
}

// The stored name decides which key is read and then deleted, so it must look like a GUID before
// it is followed. Otherwise the name "AAACount" would turn 12 pieces of stock into boxes and
// delete that key.
TEST(LuckyGift, ADamagedKeyNameStartsAtZeroAndDeletesNothing) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        int warnings;
    };
    const std::vector<Case> cases = {
        {"names a stock key",
         [] {
             PlayerPrefs::SetString(COUNT_NAME, "AAACount");
             PlayerPrefs::SetInt("AAACount", 12);
         },
         1},
        {"stored as an int", [] { PlayerPrefs::SetInt(COUNT_NAME, 7); }, 1},
        {"empty text", [] { PlayerPrefs::SetString(COUNT_NAME, ""); }, 1},
        // A name of ours without its count: simply no boxes.
        {"names a missing key",
         [] { PlayerPrefs::SetString(COUNT_NAME, "9f1e8d7c-6b5a-4c3d-8e2f-1a0b9c8d7e6f"); }, 0},
    };
    for (const Case& c : cases) {
        SetClock clock(At(2026, 3, 7, 13, 5, 9));
        engine::LogCapture log;
        GiftRun run([&] {
            // Set for each case, so the check that the stock is still 12 means something even
            // where the damaged name doesn't point at it.
            PlayerPrefs::SetInt("AAACount", 12);
            c.prepare();
        });
        EXPECT_TRUE(GMController::IsGuidText(run.CountKey())) << c.name;
        EXPECT_EQ(run.StoredCount(), 0) << c.name;
        EXPECT_EQ(run.Gift().giftBoxCount, 0) << c.name;
        EXPECT_EQ(PlayerPrefs::GetInt("AAACount"), 12) << c.name;
        // A name that can't be used gives one warning. A well-formed name without a count is not
        // treated as damage and stays quiet.
        EXPECT_EQ(log.Count(engine::LogType::Warning, COUNT_NAME), c.warnings) << c.name;
    }
}

// The text uses a twelve-hour clock with fixed-width fields: hour 0 is written as 12 AM, 12 as 12
// PM and 13 as 01 PM. Each of the written examples must also read back to the same time.
TEST(LuckyGift, StampTextFormAndReading) {
    struct Case {
        Time utc;
        const char* text;
    };
    const std::vector<Case> written = {
        {At(2026, 3, 7, 13, 5, 9), "03/07/2026 01:05:09 PM"},
        {At(2026, 3, 7, 0, 0, 0), "03/07/2026 12:00:00 AM"},
        {At(2026, 3, 7, 0, 30, 5), "03/07/2026 12:30:05 AM"},
        {At(2026, 3, 7, 12, 0, 0), "03/07/2026 12:00:00 PM"},
        {At(2026, 12, 31, 23, 59, 59), "12/31/2026 11:59:59 PM"},
        {At(2027, 1, 1, 1, 0, 0), "01/01/2027 01:00:00 AM"},
        {At(2028, 2, 29, 11, 59, 59), "02/29/2028 11:59:59 AM"},
    };
    for (const Case& c : written) {
        EXPECT_EQ(LuckyGiftController::FormatTime(c.utc), c.text);
        EXPECT_EQ(LuckyGiftController::ParseTime(c.text), std::optional<Time>(c.utc)) << c.text;
    }
    // Fractions of a second are not written.
    EXPECT_EQ(LuckyGiftController::FormatTime(At(2026, 3, 7, 13, 5, 9) + milliseconds(999)),
              "03/07/2026 01:05:09 PM");

    struct Read {
        const char* text;
        std::optional<Time> utc;
    };
    // Reading is strict: digit counts, separators, the AM or PM mark and the end of the text must
    // fit exactly, and the date must exist, so 30 February is refused. A refused text gives no
    // value instead of a guess.
    const std::vector<Read> read = {
        // 00 reads like 12.
        {"03/07/2026 00:30:00 AM", At(2026, 3, 7, 0, 30, 0)},
        {"03/07/2026 00:30:00 PM", At(2026, 3, 7, 12, 30, 0)},
        {"03/07/2026 13:05:09 PM", std::nullopt},
        {"03/07/2026 01:60:09 PM", std::nullopt},
        {"03/07/2026 01:05:60 PM", std::nullopt},
        {"02/30/2026 01:05:09 PM", std::nullopt},
        {"13/07/2026 01:05:09 PM", std::nullopt},
        {"00/07/2026 01:05:09 PM", std::nullopt},
        {"3/7/2026 01:05:09 PM", std::nullopt},
        {"03/07/2026 01:05:09", std::nullopt},
        {"03/07/2026 01:05:09 XM", std::nullopt},
        {"03-07-2026 01:05:09 PM", std::nullopt},
        {"03/07/2026 01:05:09 PM ", std::nullopt},
        {"03/07/20x6 01:05:09 PM", std::nullopt},
        // Years the clock cannot hold.
        {"03/07/2300 01:05:09 PM", std::nullopt},
        {"03/07/9999 11:59:59 PM", std::nullopt},
        {"03/07/0001 01:05:09 AM", std::nullopt},
        {"01/01/2200 12:00:00 AM", At(2200, 1, 1, 0, 0, 0)},
        {"", std::nullopt},
    };
    for (const Read& r : read)
        EXPECT_EQ(LuckyGiftController::ParseTime(r.text), r.utc) << r.text;
}

// One interval is negative, the other far too large to add to a date. Either is replaced by 10 as
// the component is built from its template, so no later sum sees the bad value.
TEST(LuckyGift, AnUnusableClaimIntervalFallsBackToTenHours) {
    for (const double hours : {-1.0, 1e30}) {
        GameTestFolder folder;
        engine::World world;
        engine::LogCapture log;
        const engine::TemplateRef tpl = engine::Template::FromJson(
            {{"name", "Gift"}, {"components", {{{"type", "LuckyGiftController"}, {"timeReward", hours}}}}},
            "test");
        // No frame is stepped and no services are installed: the check belongs to instantiation
        // itself.
        engine::GameObject* go = world.Instantiate(*tpl);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->GetComponent<LuckyGiftController>()->timeReward, 10) << hours;
        EXPECT_EQ(log.Count(engine::LogType::Error, "timeReward"), 1) << hours;
    }
}

// Whole seconds are cut, so 0.999 shows as zero, but a value a hair below a full second counts as
// that second: 11108.9999999 becomes 11109, which is 3 h, 5 min and 9 s. Hours don't wrap at 24,
// so 123456 s reads 34:17:36, and negative time shows as zero.
TEST(LuckyGift, CountdownText) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case c :
         {Case{0, "00:00:00"}, Case{-5, "00:00:00"}, Case{0.999, "00:00:00"}, Case{1, "00:00:01"},
          Case{11108.9999999, "03:05:09"}, Case{36000, "10:00:00"}, Case{86399, "23:59:59"},
          Case{86400, "24:00:00"}, Case{123456, "34:17:36"}, Case{360000, "100:00:00"}})
        EXPECT_EQ(LuckyGiftController::CountdownText(c.seconds), c.text) << c.seconds;
}

// The limit is strict. At exactly 23:05:09 the countdown reads zero and the claim is still closed;
// one millisecond later it is open. At 20:00:00 the remainder is 3 h, 5 min and 9 s.
TEST(LuckyGift, DueOnlyOnceTenHoursHavePassed) {
    struct Case {
        Time now;
        bool due;
        const char* label;
    };
    // Claimed at 13:05:09 UTC: due after 23:05:09.
    const std::vector<Case> cases = {
        {At(2026, 3, 7, 20, 0, 0), false, "03:05:09"},
        {At(2026, 3, 7, 23, 5, 8), false, "00:00:01"},
        {At(2026, 3, 7, 23, 5, 9), false, "00:00:00"},
        {At(2026, 3, 7, 23, 5, 9) + milliseconds(1), true, CLAIM_TEXT},
        {At(2026, 3, 7, 23, 5, 10), true, CLAIM_TEXT},
        {At(2026, 3, 9, 8, 0, 0), true, CLAIM_TEXT},
    };
    for (const Case& c : cases) {
        SetClock clock(c.now);
        GiftRun run([] { PlayerPrefs::SetString(STAMP, "03/07/2026 01:05:09 PM"); });
        LuckyGiftController& g = run.Gift();
        const std::string at = LuckyGiftController::FormatTime(c.now);
        // The panel keeps both times: the stamp as read, and the end of the wait, which is the
        // stamp plus ten hours.
        EXPECT_EQ(g.timeLastActive, At(2026, 3, 7, 13, 5, 9)) << at;
        EXPECT_EQ(g.timeSpanReward, At(2026, 3, 7, 23, 5, 9)) << at;
        EXPECT_EQ(g.IsReadyReward(), c.due) << at;
        EXPECT_EQ(run.Label(), c.label) << at;
        EXPECT_EQ(g.receiveBoxButton->interactable(), c.due) << at;
        EXPECT_EQ(g.iconNotification->gameObject().activeSelf(), c.due) << at;
        EXPECT_EQ(run.Due(), c.due) << at;
    }
}

// Starts two seconds before the limit. After two steps the label is at zero but the claim isn't
// due, because the limit itself doesn't count; the third step passes it.
TEST(LuckyGift, CountdownStepsEachSecondUntilDue) {
    SetClock clock(At(2026, 3, 7, 23, 5, 7));
    GiftRun run([] { PlayerPrefs::SetString(STAMP, "03/07/2026 01:05:09 PM"); });
    EXPECT_EQ(run.Label(), "00:00:02");
    run.Seconds(clock, 1.0);
    EXPECT_EQ(run.Label(), "00:00:01");
    EXPECT_FALSE(run.Due());
    run.Seconds(clock, 1.0);
    EXPECT_EQ(run.Label(), "00:00:00");
    run.Seconds(clock, 1.0);
    EXPECT_TRUE(run.Due());
    // The icon wobbles about 30 degrees.
    const float start = run.Gift().iconLuckyGift->transform().localRotation();
    run.Seconds(clock, 0.1);
    EXPECT_NE(run.Gift().iconLuckyGift->transform().localRotation(), start);

    // A clock moved forward makes the claim due at the next step.
    SetClock later(At(2026, 3, 7, 14, 0, 0));
    GiftRun jump([] { PlayerPrefs::SetString(STAMP, "03/07/2026 01:05:09 PM"); });
    EXPECT_EQ(jump.Label(), "09:05:09");
    later.now = At(2026, 3, 8, 9, 0, 0);
    // The label is renewed once a second, so slightly more than a second is stepped to be sure of
    // reaching the next renewal after the jump.
    jump.Seconds(later, 1.05);
    EXPECT_TRUE(jump.Due());
}

TEST(LuckyGift, AStampAheadOfTheClockCountsTheWholeHours) {
    // The clock was set back: the claim lies 30 h ahead, so 40 h are left.
    SetClock clock(At(2026, 3, 6, 7, 5, 9));
    GiftRun run([] { PlayerPrefs::SetString(STAMP, "03/07/2026 01:05:09 PM"); });
    // The remainder is not capped at ten hours, so setting the clock back lengthens the wait and
    // doesn't open the claim.
    EXPECT_EQ(run.Label(), "40:00:00");
    run.Seconds(clock, 1.0);
    EXPECT_EQ(run.Label(), "39:59:59");
    EXPECT_FALSE(run.Gift().receiveBoxButton->interactable());
}

// A stamp that can't be read must not lock the claim, so each form of damage, a value of the wrong
// type included, offers it at once with one warning and no exception.
TEST(LuckyGift, ADamagedStampIsDue) {
    const std::vector<std::function<void()>> stamps = {
        [] { PlayerPrefs::SetString(STAMP, "not a time"); },
        [] { PlayerPrefs::SetString(STAMP, ""); },
        [] { PlayerPrefs::SetString(STAMP, "2026-03-07T13:05:09Z"); },
        [] { PlayerPrefs::SetString(STAMP, "02/30/2026 01:05:09 PM"); },
        [] { PlayerPrefs::SetInt(STAMP, 1234); },
    };
    for (size_t i = 0; i < stamps.size(); ++i) {
        SetClock clock(At(2026, 3, 7, 13, 5, 9));
        engine::LogCapture log;
        GiftRun run(stamps[i]);
        EXPECT_TRUE(run.Due()) << i;
        EXPECT_EQ(log.Count(engine::LogType::Warning, STAMP), 1) << i;
        EXPECT_EQ(log.Count(engine::LogType::Exception, ""), 0) << i;
        // Claiming replaces it with a good stamp.
        run.Open().receiveBoxButton->Press();
        EXPECT_EQ(PlayerPrefs::GetString(STAMP), "03/07/2026 01:05:09 PM") << i;
        EXPECT_EQ(run.Label(), "10:00:00") << i;
    }
}

// The last claim lies more than a day back, so the claim is due. Pressing it turns 2 boxes into 5,
// writes the current time as the stamp, and makes the wait end at 23:05:09.
TEST(LuckyGift, FreeClaimGivesThreeBoxesAndStartsTenHours) {
    SetClock clock(At(2026, 3, 7, 13, 5, 9));
    GiftRun run([] {
        const std::string key = "0d5b2f3c-8a41-4e6b-9c77-2e5f1a9b3c4d";
        PlayerPrefs::SetString(COUNT_NAME, key);
        PlayerPrefs::SetInt(key, 2);
        PlayerPrefs::SetString(STAMP, "03/06/2026 01:00:00 AM");
    });
    LuckyGiftController& g = run.Open();
    ASSERT_TRUE(run.Due());
    // The counter is static and runs on between tests, so the difference is checked: the claim
    // opens exactly one dialog.
    const int dialogs = TesmarGames::Core::UINavigator::AlertContainer::OpenRequests();
    g.receiveBoxButton->Press();
    EXPECT_EQ(g.giftBoxCount, 5);
    EXPECT_EQ(run.StoredCount(), 5);
    EXPECT_EQ(g.txtGiftBoxCurrent->TextOrEmpty(), "Bạn còn 5 Hộp quà");
    EXPECT_EQ(PlayerPrefs::GetString(STAMP), "03/07/2026 01:05:09 PM");
    EXPECT_EQ(g.timeSpanReward, At(2026, 3, 7, 23, 5, 9));
    EXPECT_FALSE(g.receiveBoxButton->interactable());
    EXPECT_FALSE(g.iconNotification->gameObject().activeSelf());
    EXPECT_FALSE(g.sequence.IsPlaying());
    EXPECT_EQ(run.Label(), "10:00:00");
    EXPECT_EQ(TesmarGames::Core::UINavigator::AlertContainer::OpenRequests() - dialogs, 1);
    // Gives the dialog time to appear; the request is counted at once, but the object is looked
    // for later.
    run.Seconds(clock, 0.5);
    auto* dialog = run.world.FindObjectOfType<TesmarGames::Core::UINavigator::Alert>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleTxt->TextOrEmpty(), "Bạn nhận được +3 hộp quà");
    EXPECT_EQ(dialog->contentTxt->TextOrEmpty(), "Yeah!");

    // The button stays off for the ten hours, then the claim is due again.
    run.Seconds(clock, 1.55);
    // With the 0.5 s from before, 2.05 s have passed. That is two countdown steps, hence two
    // seconds below ten hours.
    EXPECT_EQ(run.Label(), "09:59:58");
    // Puts the date right on the limit, which isn't due yet; the steps that follow carry it past.
    clock.now = At(2026, 3, 7, 23, 5, 9);
    run.Seconds(clock, 1.05);
    EXPECT_TRUE(run.Due());
    // Becoming due only offers the boxes; the count grows when the button is pressed.
    EXPECT_EQ(run.StoredCount(), 5);
}

// The stamp is set so that the free claim is still waiting. That makes it visible if the advert's
// reward touched the timer as well.
TEST(LuckyGift, AdvertGivesThreeBoxesAndLeavesTheTimerAlone) {
    SetClock clock(At(2026, 3, 7, 20, 0, 0));
    GiftRun run([] { PlayerPrefs::SetString(STAMP, "03/07/2026 01:05:09 PM"); }, /*adverts=*/true);
    LuckyGiftController& g = run.Open();
    ASSERT_TRUE(Admob::instance);
    // Longer than the 0.1 s load latency set for the test, so the rewarded advert is ready and its
    // button is on.
    run.Seconds(clock, 0.3);
    ASSERT_TRUE(Admob::instance->CheckRewardIsLoaded());
    EXPECT_TRUE(g.receiveAdBoxButton->interactable());
    g.receiveAdBoxButton->Press();
    run.Seconds(clock, 0.1);
    EXPECT_FALSE(g.receiveAdBoxButton->interactable()) << "the advert on screen is no longer available";
    EXPECT_EQ(g.giftBoxCount, 0) << "paid only once watched";
    // Long enough for the advert to run and close itself, which is when the boxes are credited.
    run.Seconds(clock, 6.0);
    EXPECT_EQ(g.giftBoxCount, 3);
    EXPECT_EQ(run.StoredCount(), 3);
    EXPECT_EQ(g.txtGiftBoxCurrent->TextOrEmpty(), "Bạn còn 3 Hộp quà");
    EXPECT_TRUE(g.openBoxButton->interactable());
    EXPECT_EQ(PlayerPrefs::GetString(STAMP), "03/07/2026 01:05:09 PM");
    EXPECT_EQ(g.timeSpanReward, At(2026, 3, 7, 23, 5, 9));
    // The last digit is left open because the countdown kept running: about 6.4 s have passed
    // since 03:05:09, which leaves a text starting with 03:05:0.
    EXPECT_EQ(run.Label().substr(0, 7), "03:05:0") << run.Label();
}

// The reward must not depend on the object that asked for the advert. The panel is destroyed while
// the advert is showing, and the boxes still have to reach the store.
TEST(LuckyGift, AnAdvertEndingAfterThePanelIsGoneStillCreditsTheBoxes) {
    SetClock clock(At(2026, 3, 7, 20, 0, 0));
    GiftRun run([] {}, /*adverts=*/true);
    run.Seconds(clock, 0.3);
    ASSERT_TRUE(Admob::instance->CheckRewardIsLoaded());
    run.Open().receiveAdBoxButton->Press();
    // Destruction needs a frame to take effect, so the test steps one and makes sure the panel is
    // gone before it lets the advert end.
    engine::Destroy(run.Gift().gameObject());
    run.Frames(1);
    ASSERT_EQ(run.world.FindObjectOfType<LuckyGiftController>(true), nullptr);
    // Started after the destruction, so it covers just the end of the advert. A warning that the
    // owner is gone would mean that the reward callback had been dropped.
    engine::LogCapture log;
    run.Seconds(clock, 6.0);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "owner is gone"), 0);
    EXPECT_EQ(run.StoredCount(), 3);
    // The next menu start finds them.
    run.StartMenu();
    EXPECT_EQ(run.Gift().giftBoxCount, 3);
}

// Steps until the shake is over and the reward display shows.
engine::GameObject* OpenOne(GiftRun& run, SetClock& clock) {
    // Needs an open panel with at least one box. It checks the display while the box shakes, then
    // after the shake, and returns it so the caller can check the reward and close it.
    LuckyGiftController& g = run.Gift();
    g.openBoxButton->Press();
    // The display is created at the press, not after the shake. The return below is needed because
    // an EXPECT doesn't stop and GetChild needs the child to exist.
    EXPECT_EQ(g.giftItemParent->childCount(), 1);
    if (g.giftItemParent->childCount() != 1) return nullptr;
    engine::GameObject& display = g.giftItemParent->GetChild(0)->gameObject();
    auto* group = display.GetComponent<engine::ui::CanvasGroup>();
    // During the shake the display is invisible and lets clicks through, so it can't be closed
    // before it is seen.
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(group->blocksRaycasts);
    run.Seconds(clock, 2.8);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(group->blocksRaycasts);
    // The box is back as it was.
    EXPECT_NEAR(g.theGiftBox->localRotation(), 0, 1e-3f);
    EXPECT_NEAR(g.theGiftBox->localScale().y, 1, 1e-3f);
    return &display;
}

// Opens both stored boxes in turn. The count is already lower in the store while the reward still
// shows, and the open button stays off until that reward is closed, so two rewards can't overlap.
TEST(LuckyGift, OpeningABoxPaysOneRowAndTheNextOpensAfterTheRewardIsClosed) {
    SetClock clock(At(2026, 3, 7, 20, 0, 0));
    GiftRun run([] {
        const std::string key = "0d5b2f3c-8a41-4e6b-9c77-2e5f1a9b3c4d";
        PlayerPrefs::SetString(COUNT_NAME, key);
        PlayerPrefs::SetInt(key, 2);
    });
    LuckyGiftController& g = run.Gift();
    // The expected key and amount are read from the prefab's own data, so a change to the reward
    // table doesn't break the test.
    const engine::Json* first = nullptr;
    for (const engine::Json& c : g.giftItemPrefab->root["components"])
        if (c.value("type", "") == "GiftItem") first = &c["listGiftItem"][0];
    ASSERT_NE(first, nullptr);
    const std::string rowKey = (*first)["key"].get<std::string>();
    const int rowMin = (*first)["minvalue"].get<int>();
    // Read before the first box is opened, so the sum at the end counts what these two boxes paid
    // and not what was in the store already.
    const int stockBefore = PlayerPrefs::GetInt(rowKey);
    g.OnActiveLuckyGiftPanel();
    run.Seconds(clock, 0.3);
    for (int left = 1; left >= 0; --left) {
        // The first row, at its lowest amount.
        engine::Random::SetSource([] { return 0.0; });
        engine::GameObject* display = OpenOne(run, clock);
        // The reward has been drawn and paid by now, in frames stepped inside OpenOne, so the
        // source can be released.
        engine::Random::SetSource({});
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(g.giftBoxCount, left);
        EXPECT_EQ(run.StoredCount(), left);
        EXPECT_FALSE(g.openBoxButton->interactable()) << "while the reward shows";
        const GiftItemType& row = display->GetComponent<GiftItem>()->listGiftItem.at(0);
        EXPECT_EQ(display->GetComponent<GiftItem>()->txtContent->TextOrEmpty(),
                  "Bạn nhận được " + std::to_string(row.minvalue) + " " + row.name);
        // The display is its own close button. The frame after the press lets it leave its parent
        // before the children are counted.
        display->GetComponent<engine::ui::Button>()->Press();
        run.Frames(1);
        EXPECT_EQ(g.giftItemParent->childCount(), 0);
        // Closing the reward switches the open button on again only while boxes are left: yes
        // after the first, no after the second.
        EXPECT_EQ(g.openBoxButton->interactable(), left > 0);
        EXPECT_EQ(g.txtGiftBoxCurrent->TextOrEmpty(), "Bạn còn " + std::to_string(left) + " Hộp quà");
    }
    // Both boxes paid the first row's lowest amount into its stored key.
    EXPECT_EQ(PlayerPrefs::GetInt(rowKey), stockBefore + 2 * rowMin);

    // With none left, opening does nothing.
    g.OnOpenBox();
    run.Frames(2);
    EXPECT_EQ(g.giftItemParent->childCount(), 0);
    EXPECT_EQ(g.giftBoxCount, 0);
    EXPECT_EQ(run.StoredCount(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(rowKey), stockBefore + 2 * rowMin);
}

// Follows the panel through both animations with real presses: shut at first, open at full alpha
// and scale within 0.2 s, then shut again.
TEST(LuckyGift, TheMenuGiftButtonOpensThePanelAndTheBackButtonClosesIt) {
    SetClock clock(At(2026, 3, 7, 20, 0, 0));
    GiftRun run;
    LuckyGiftController& g = run.Gift();
    engine::GameObject* menuButton = run.world.Find("Canvas/BtnGifts");
    ASSERT_NE(menuButton, nullptr);
    // Makes sure the controller's field refers to the button in the menu scene, so the press below
    // goes the way a player's click does.
    ASSERT_EQ(g.luckyGiftButton.Get(), menuButton->GetComponent<engine::ui::Button>());
    engine::GameObject& panel = g.luckyGiftPanel->gameObject();
    EXPECT_FALSE(panel.activeSelf());
    g.luckyGiftButton->Press();
    EXPECT_TRUE(panel.activeSelf());
    run.Seconds(clock, 0.2);
    EXPECT_FLOAT_EQ(g.luckyGiftPanel->alpha, 1);
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1);
    g.backButton->Press();
    run.Seconds(clock, 0.1);
    // The object has to stay active until the closing animation is over, or the animation would
    // not be seen. That point lies between 0.1 s and 0.2 s after the press.
    EXPECT_TRUE(panel.activeSelf()) << "still closing";
    run.Seconds(clock, 0.1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FLOAT_EQ(g.luckyGiftPanel->alpha, 0);
}

} // namespace

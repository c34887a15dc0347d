/*
 * Exercises the simulated advert provider on a clock the tests move by hand. Calls such as load,
 * show and close change state or queue an event, and listeners hear of it in a later Update, so
 * most tests alternate requests with Advance. A Recorder turns the events into text in arrival
 * order, which lets a test compare the whole sequence and catch extra or missing events too.
 * Latency, fill rate and seed come from the config, which keeps the results repeatable.
 */
#include "engine/core/Log.h"
#include "engine/services/LocalAdService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::AdFormat;
using engine::FullscreenAdKind;
using engine::LocalAdConfig;
using engine::LocalAdService;

namespace {

// Records every event as text, in arrival order, tagged with the format.
struct Recorder {
    std::vector<std::string> events;

    // The callbacks keep a pointer to this recorder, so it must stay in place while the service
    // can deliver events. The tag is captured by value because the argument is gone once this
    // returns.
    engine::AdListener For(const std::string& tag) {
        engine::AdListener l;
        l.loaded = [this, tag] { events.push_back(tag + " loaded"); };
        l.failedToLoad = [this, tag](std::string_view e) {
            events.push_back(tag + " failedToLoad " + std::string(e));
        };
        l.opened = [this, tag] { events.push_back(tag + " opened"); };
        l.closed = [this, tag] { events.push_back(tag + " closed"); };
        l.failedToShow = [this, tag](std::string_view e) {
            events.push_back(tag + " failedToShow " + std::string(e));
        };
        l.rewardEarned = [this, tag](const engine::AdReward& r) {
            events.push_back(tag + " reward " + r.type + " " + std::to_string(r.amount));
        };
        return l;
    }
    void Attach(LocalAdService& ads) {
        ads.SetListener(AdFormat::Banner, For("banner"));
        ads.SetListener(AdFormat::Interstitial, For("interstitial"));
        ads.SetListener(AdFormat::Rewarded, For("rewarded"));
    }
    // Matches whole entries, so the text must include the tag and any message or reward.
    int Count(const std::string& text) const {
        return static_cast<int>(std::count(events.begin(), events.end(), text));
    }
};

// Ten additions of 0.1 come to just under 1.0, and without the small margin an eleventh step would
// run. Steps are not shortened: 0.25 s at the default step makes three updates, 0.3 s in all.
void Advance(LocalAdService& ads, double seconds, double step = 0.1) {
    for (double t = 0; t + 1e-9 < seconds; t += step)
        ads.Update(step);
}

// Each load takes 1 s and fills, so a test that needs a failure has to script it.
LocalAdConfig Config(bool autoClose = false) {
    return LocalAdConfig{.loadLatencySeconds = 1.0,
                         .fillRate = 1.0,
                         .seed = 7,
                         .autoClose = autoClose,
                         .reward = {"coins", 4000}};
}

// Runs the same viewing twice, once closed by the caller and once by the service, and expects the
// same four events from both.
TEST(LocalAdService, RewardedWatchedToTheEndPaysExactlyOnce) {
    for (bool autoClose : {false, true}) {
        SCOPED_TRACE(autoClose ? "auto-close" : "user closes");
        LocalAdService ads(Config(autoClose));
        Recorder rec;
        rec.Attach(ads);
        ads.LoadRewarded();
        Advance(ads, 0.5);
        EXPECT_FALSE(ads.IsRewardedLoaded()) << "loaded before its latency";
        Advance(ads, 0.5);
        ASSERT_TRUE(ads.IsRewardedLoaded());
        ads.ShowRewarded();
        EXPECT_FALSE(ads.IsRewardedLoaded()) << "a shown advert is used up";
        EXPECT_EQ(ads.CurrentFullscreen().kind, FullscreenAdKind::Rewarded);
        // The reward falls between these two advances: nothing after 4.8 s, paid by 5.2 s.
        Advance(ads, 4.8);
        EXPECT_EQ(rec.Count("rewarded reward coins 4000"), 0);
        Advance(ads, 0.4);
        Advance(ads, 10.0); // staying on the end screen pays nothing more
        if (!autoClose) {
            EXPECT_TRUE(ads.CurrentFullscreen().rewardEarned);
            EXPECT_TRUE(ads.Close());
            // Close only queues the closed event; this update delivers it.
            ads.Update(0.1);
        }
        EXPECT_EQ(ads.CurrentFullscreen().kind, FullscreenAdKind::None);
        EXPECT_EQ(rec.events, (std::vector<std::string>{"rewarded loaded", "rewarded opened",
                                                        "rewarded reward coins 4000", "rewarded closed"}));
    }
}

TEST(LocalAdService, RewardedClosedEarlyPaysNothing) {
    LocalAdService ads(Config());
    Recorder rec;
    rec.Attach(ads);
    ads.LoadRewarded();
    Advance(ads, 1.0);
    ads.ShowRewarded();
    // Just short of the reward time. A rewarded advert can be closed by now, but leaving forfeits
    // the reward, and the ten seconds that follow must not pay it late.
    Advance(ads, 4.9);
    EXPECT_TRUE(ads.CurrentFullscreen().closable);
    EXPECT_TRUE(ads.Close());
    Advance(ads, 10.0);
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"rewarded loaded", "rewarded opened", "rewarded closed"}));
}

TEST(LocalAdService, ScriptedFailuresReportFailedLoadsThenLoadsFillAgain) {
    LocalAdService ads(Config());
    Recorder rec;
    rec.Attach(ads);
    // The count is shared by the formats: the interstitial load uses up the first failure, the
    // rewarded load the second, and the third load fills.
    ads.FailNextLoads(2, "Network error");
    ads.LoadInterstitial();
    Advance(ads, 1.0);
    EXPECT_FALSE(ads.IsInterstitialLoaded());
    ads.LoadRewarded();
    Advance(ads, 1.0);
    ads.LoadInterstitial();
    Advance(ads, 1.0);
    EXPECT_TRUE(ads.IsInterstitialLoaded());
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"interstitial failedToLoad Network error",
                                        "rewarded failedToLoad Network error", "interstitial loaded"}));
}

TEST(LocalAdService, InterstitialClosesOnlyAfterTwoSeconds) {
    LocalAdService ads(Config());
    Recorder rec;
    rec.Attach(ads);
    ads.LoadInterstitial();
    Advance(ads, 1.0);
    ads.ShowInterstitial();
    EXPECT_FALSE(ads.Close());
    Advance(ads, 1.9);
    EXPECT_FALSE(ads.CurrentFullscreen().closable);
    // A refused close returns false and leaves the advert on screen, as the next check confirms.
    EXPECT_FALSE(ads.Close());
    EXPECT_EQ(ads.CurrentFullscreen().kind, FullscreenAdKind::Interstitial);
    Advance(ads, 0.1); // twenty steps of 0.1 make 2 s
    EXPECT_TRUE(ads.CurrentFullscreen().closable);
    EXPECT_TRUE(ads.Close());
    ads.Update(0.1);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"interstitial loaded", "interstitial opened",
                                                    "interstitial closed"}));
}

TEST(LocalAdService, AutoCloseEndsAnInterstitialAtTwoSeconds) {
    LocalAdService ads(Config(true));
    Recorder rec;
    rec.Attach(ads);
    ads.LoadInterstitial();
    Advance(ads, 1.0);
    ads.ShowInterstitial();
    Advance(ads, 1.9);
    EXPECT_EQ(rec.Count("interstitial closed"), 0);
    // There is no call to Close and no further update: the update that reaches 2 s also delivers
    // the closed event.
    Advance(ads, 0.1);
    EXPECT_EQ(rec.Count("interstitial closed"), 1);
}

TEST(LocalAdService, EventsArriveOnlyInsideUpdate) {
    LocalAdService ads(LocalAdConfig{.loadLatencySeconds = 0, .fillRate = 1});
    Recorder rec;
    rec.Attach(ads);
    bool initialised = false;
    ads.Initialize([&](bool ready) { initialised = ready; });
    // With nothing loaded this fails, but the failure is queued like any other event and arrives
    // ahead of the later load.
    ads.ShowRewarded();
    ads.LoadInterstitial();
    EXPECT_FALSE(initialised);
    EXPECT_TRUE(rec.events.empty());
    // An update of zero seconds is enough to deliver what is waiting, including a load without
    // latency.
    ads.Update(0);
    EXPECT_TRUE(initialised);
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"rewarded failedToShow No advert loaded", "interstitial loaded"}));

    rec.events.clear();
    ads.ShowInterstitial();
    EXPECT_TRUE(rec.events.empty());
    Advance(ads, 2.0);
    EXPECT_TRUE(ads.Close());
    // Close has returned true, yet the listener hears of it only in the next update.
    EXPECT_EQ(rec.events, std::vector<std::string>{"interstitial opened"});
    ads.Update(0);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"interstitial opened", "interstitial closed"}));
}

// The failure handler asks for a new load while Update is still delivering. With zero latency and
// a fill rate of 0, handling that load in the same update would fail again without end, so it has
// to wait: one failure per update.
TEST(LocalAdService, ReloadFromAFailureHandlerWaitsForTheNextUpdate) {
    LocalAdService ads(LocalAdConfig{.loadLatencySeconds = 0, .fillRate = 0});
    int failures = 0;
    ads.SetListener(AdFormat::Interstitial, engine::AdListener{.failedToLoad = [&](std::string_view) {
                        ++failures;
                        ads.LoadInterstitial();
                    }});
    ads.LoadInterstitial();
    ads.Update(0);
    EXPECT_EQ(failures, 1);
    ads.Update(0);
    EXPECT_EQ(failures, 2);
}

TEST(LocalAdService, FillRateDecidesLoadsDeterministically) {
    // Makes 200 loads one after another and writes a 1 for each that fills and a 0 for each that
    // doesn't, so two runs can be compared load by load.
    auto loads = [](double fill, std::uint64_t seed) {
        LocalAdService ads(LocalAdConfig{.loadLatencySeconds = 0, .fillRate = fill, .seed = seed});
        std::string pattern;
        ads.SetListener(AdFormat::Rewarded, engine::AdListener{.loaded = [&] { pattern += '1'; },
                                                               .failedToLoad =
                                                                   [&](std::string_view e) {
                                                                       EXPECT_EQ(e, "No fill");
                                                                       pattern += '0';
                                                                   }});
        for (int i = 0; i < 200; ++i) {
            ads.LoadRewarded();
            ads.Update(0);
        }
        return pattern;
    };
    EXPECT_EQ(loads(0.0, 1), std::string(200, '0'));
    EXPECT_EQ(loads(1.0, 1), std::string(200, '1'));
    std::string half = loads(0.5, 42);
    EXPECT_EQ(half, loads(0.5, 42));
    EXPECT_NE(half, loads(0.5, 43));
    auto filled = std::count(half.begin(), half.end(), '1');
    // About 100 of 200 should fill, with a standard deviation near 7, so 60 and 140 are more than
    // five deviations away. With a fixed seed the count doesn't vary between runs.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST(LocalAdService, ShowNeedsALoadedAdvertAndNoOtherOnScreen) {
    LocalAdService ads(Config());
    Recorder rec;
    rec.Attach(ads);
    ads.LoadInterstitial();
    ads.LoadRewarded();
    Advance(ads, 1.0);
    ads.ShowInterstitial();
    // The two formats load side by side, but the screen holds one full-screen advert at a time.
    ads.ShowRewarded(); // refused: the interstitial is on screen, the rewarded one stays loaded
    ads.Update(0.1);
    EXPECT_TRUE(ads.IsRewardedLoaded());
    Advance(ads, 2.0);
    ASSERT_TRUE(ads.Close());
    // Asked for before the closed event is delivered, so both wait for the same update and arrive
    // in the order they were caused.
    ads.ShowInterstitial(); // used up by the first show
    ads.Update(0.1);
    EXPECT_EQ(rec.events, (std::vector<std::string>{
                              "interstitial loaded", "rewarded loaded", "interstitial opened",
                              "rewarded failedToShow Another advert is showing", "interstitial closed",
                              "interstitial failedToShow No advert loaded"}));
}

TEST(LocalAdService, NewLoadReplacesThePendingOne) {
    LocalAdService ads(Config());
    Recorder rec;
    rec.Attach(ads);
    ads.LoadInterstitial();
    Advance(ads, 0.6);
    ads.LoadInterstitial();
    // 1.2 s after the first request, which would have been done at 1.0 s. The second restarted the
    // wait at 0.6 s and is due at 1.6 s, so a single event arrives after the last 0.4 s.
    Advance(ads, 0.6);
    EXPECT_TRUE(rec.events.empty());
    Advance(ads, 0.4);
    EXPECT_EQ(rec.events, std::vector<std::string>{"interstitial loaded"});
    // Destroying drops the loaded advert, and a new load would be needed before a show.
    ads.DestroyInterstitial();
    EXPECT_FALSE(ads.IsInterstitialLoaded());
}

TEST(LocalAdService, BannerShowsOnceLoadedAtItsPositionAndHides) {
    LocalAdService ads(Config());
    Recorder rec;
    rec.Attach(ads);
    // Showing a banner starts its load; it becomes visible when that finishes, without a second
    // call.
    ads.ShowBanner(engine::BannerPosition::Bottom);
    EXPECT_FALSE(ads.BannerVisible());
    Advance(ads, 1.0);
    EXPECT_TRUE(ads.BannerVisible());
    EXPECT_EQ(ads.BannerPosition(), engine::BannerPosition::Bottom);
    ads.HideBanner();
    EXPECT_FALSE(ads.BannerVisible());

    ads.ShowBanner(engine::BannerPosition::Top);
    Advance(ads, 0.5);
    ads.HideBanner(); // before it loaded: its load never reports
    Advance(ads, 2.0);
    EXPECT_FALSE(ads.BannerVisible());
    EXPECT_EQ(rec.events, std::vector<std::string>{"banner loaded"});

    // Scripted failures apply to banner loads as well, and a failed one leaves nothing on screen.
    ads.FailNextLoads(1, "Timeout");
    ads.ShowBanner(engine::BannerPosition::Top);
    Advance(ads, 1.0);
    EXPECT_FALSE(ads.BannerVisible());
    EXPECT_EQ(rec.events.back(), "banner failedToLoad Timeout");
}

TEST(LocalAdService, BadConfigFallsBackWithAWarning) {
    // Opened before the service is built, because the constructor is what checks the config. Both
    // values are out of range, and each is replaced by 1.0 with its own warning.
    engine::LogCapture log;
    LocalAdService ads(LocalAdConfig{.loadLatencySeconds = -3, .fillRate = 7});
    EXPECT_EQ(ads.Config().loadLatencySeconds, 1.0);
    EXPECT_EQ(ads.Config().fillRate, 1.0);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "LocalAdConfig"), 2);
}

TEST(LocalAdService, ThrowingListenerIsLoggedAndLaterEventsStillArrive) {
    engine::LogCapture log;
    LocalAdService ads(LocalAdConfig{.loadLatencySeconds = 0});
    bool rewardedLoaded = false;
    // The interstitial is requested first, so its listener throws before the rewarded event is
    // delivered. The service must catch the exception inside Update and go on with the queue, or
    // the second listener would miss its event.
    ads.SetListener(AdFormat::Interstitial,
                    engine::AdListener{.loaded = [] { throw std::runtime_error("listener broke"); }});
    ads.SetListener(AdFormat::Rewarded, engine::AdListener{.loaded = [&] { rewardedLoaded = true; }});
    ads.LoadInterstitial();
    ads.LoadRewarded();
    ads.Update(0);
    EXPECT_TRUE(rewardedLoaded);
    EXPECT_EQ(log.Count(engine::LogType::Exception, "listener broke"), 1);
}

} // namespace

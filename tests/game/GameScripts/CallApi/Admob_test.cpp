/*
 * Runs the advert wrapper against the local provider, in a world whose clock moves only when a
 * test steps it, so load times, retry delays and the gap between interstitials are exact to about
 * a frame. Availability travels from the provider through the wrapper to a shared event, and a
 * probe behaviour records what it hears. The wrapper's instance and the event both outlive a
 * single world, so each test has to clear its traces from them. The last two tests try the event
 * by itself and its lookup from scene data.
 */
#include "GameScripts/CallApi/Admob.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../../GameTestFolder.h"
#include "GameScripts/Events/EventAdLoadedAction.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/runtime/Runtime.h"
#include "engine/runtime/Services.h"
#include "engine/settings/Settings.h"

using engine::FullscreenAdKind;
using engine::LocalAdService;
using engine::Services;

namespace {

// Each call yields the same shared object, so listeners added in one test would still be there in
// the next unless they are removed.
engine::DataRef<EventAdLoadedAction> AdLoaded() {
    return engine::DataRef<EventAdLoadedAction>::Resolve("data/events/AdLoaded");
}

// Hears the availability event, as a menu does.
class AvailabilityProbe : public engine::Behaviour {
public:
    std::vector<bool> heard;
    void OnAvailable(bool available) { heard.push_back(available); }
    // Records the opposite value, so the list shows which of the two methods was called.
    void Other(bool available) { heard.push_back(!available); }
};

// A run with a fresh local provider (loads take 0.1 s, full-screen adverts close themselves) and
// the wrapper on its long-lived object.
struct AdRun {
    GameTestFolder dir;
    engine::World world;
    engine::DataRef<EventAdLoadedAction> event = AdLoaded();
    AvailabilityProbe* probe = nullptr;

    // The failures are counted over loads of both kinds together: with 4, the interstitial and the
    // rewarded advert fail twice each.
    explicit AdRun(int failFirstLoads = 0) {
        engine::Settings settings = engine::Settings::Main();
        settings.Merge(
            {{"ads", {{"load_latency_s", 0.1}, {"fill_rate", 1.0}, {"fail_next_loads", failFirstLoads}}}});
        // The order matters: the provider is configured before anything asks it for adverts, the
        // old instance is cleared because a second wrapper removes itself, and the probe
        // subscribes before the wrapper exists so that it hears the very first load.
        Services::Configure(settings, /*headless=*/true);
        engine::runtime::InstallServices(world);
        Admob::instance.Reset();
        probe = &world.CreateGameObject("Menu").AddComponent<AvailabilityProbe>();
        event->Sub(*probe, &AvailabilityProbe::OnAvailable);
        auto& go = world.CreateGameObject("Admob");
        go.AddComponent<Admob>().adLoadedEvent = event;
    }
    // This body runs before the members are destroyed, so the world and the probe in it are still
    // alive for the unsubscribing.
    ~AdRun() {
        event->UnSub(*probe, &AvailabilityProbe::OnAvailable);
        Admob::instance.Reset();
    }
    Admob& ads() { return *Admob::instance; }
    LocalAdService& provider() { return *Services::LocalAds(); }
    void Seconds(double s, float dt = 0.05f) {
        // The small allowance keeps rounding in the running sum from adding a step: 0.5 s in steps
        // of 0.05 s makes 10.
        for (double t = 0; t < s - 1e-6; t += dt)
            world.Step(dt);
    }
    // Steps until `done` or `limit` seconds of real time passed.
    bool Until(const std::function<bool()>& done, double limit = 30, float dt = 0.05f) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step.
        for (double t = 0; t < limit; t += dt) {
            if (done()) return true;
            world.Step(dt);
        }
        return done();
    }
};

} // namespace

TEST(Admob, InterstitialsAreSpacedByGameTime) {
    AdRun run;
    run.Seconds(0.5);
    ASSERT_TRUE(run.ads().CheckInterstitialIsLoaded());
    run.ads().ShowInterstitial();
    EXPECT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::Interstitial);
    const float shownAt = run.ads().timeShowInterstitial;
    EXPECT_NEAR(shownAt, engine::Time::time(), 1e-4);

    ASSERT_TRUE(run.Until([&] { return run.ads().CheckInterstitialIsLoaded(); }));
    // Loading the next advert has already used part of the interval, so only the rest up to 59 s
    // is waited for.
    run.Seconds(59 - (engine::Time::time() - shownAt), 0.25f);
    run.ads().ShowInterstitial();
    EXPECT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::None) << "59 s after the last one";
    // A refused call leaves the time alone. If it were renewed, a player who kept asking would
    // push the next advert away each time.
    EXPECT_EQ(run.ads().timeShowInterstitial, shownAt);

    // 59 + 2 = 61 s since the advert was shown, past the interval.
    run.Seconds(2, 0.25f);
    run.ads().ShowInterstitial();
    EXPECT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::Interstitial) << "61 s after";
}

TEST(Admob, IntervalStandsStillAtTimeScaleZero) {
    AdRun run;
    run.Seconds(0.5);
    run.ads().ShowInterstitial();
    // With an advert ready, the refusal below can only come from the timer.
    ASSERT_TRUE(run.Until([&] { return run.ads().CheckInterstitialIsLoaded(); }));
    engine::Time::SetTimeScale(0);
    run.Seconds(120, 0.25f); // real time goes on, game time does not
    run.ads().ShowInterstitial();
    EXPECT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::None);
    engine::Time::SetTimeScale(1);
    run.Seconds(61, 0.25f);
    run.ads().ShowInterstitial();
    EXPECT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::Interstitial);
}

TEST(Admob, NothingLoadedShowsNothingAndKeepsTheTimer) {
    AdRun run;
    // One step of 0.05 s is half of the 0.1 s a load takes.
    run.world.Step(0.05f); // requested, not loaded yet
    ASSERT_FALSE(run.ads().CheckInterstitialIsLoaded());
    run.ads().ShowInterstitial();
    EXPECT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::None);
    // The starting value lies one interval before time zero, so the first advert need not wait for
    // the timer. A call that shows nothing must not use that up.
    EXPECT_EQ(run.ads().timeShowInterstitial, -60);
}

TEST(Admob, RewardIsPaidOnceAndThenCleared) {
    AdRun run;
    ASSERT_TRUE(run.Until([&] { return run.ads().CheckRewardIsLoaded(); }));
    EXPECT_EQ(run.probe->heard, std::vector<bool>{true});
    int paidA = 0;
    run.ads().ShowReward([&] { ++paidA; });
    ASSERT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::Rewarded);
    ASSERT_TRUE(run.Until([&] { return run.provider().CurrentFullscreen().kind == FullscreenAdKind::None; }));
    run.world.Step(0.05f); // the closed event
    EXPECT_EQ(paidA, 1);
    EXPECT_FALSE(run.ads().funcRewardedObj);
    // Opened, then closed: the menus heard the advert go.
    EXPECT_EQ(run.probe->heard, (std::vector<bool>{true, false, false}));

    // The next one is still loading: the callback is dropped, nothing shows and nothing pays.
    ASSERT_FALSE(run.ads().CheckRewardIsLoaded());
    int paidB = 0;
    run.ads().ShowReward([&] { ++paidB; });
    EXPECT_FALSE(run.ads().funcRewardedObj);
    EXPECT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::None);
    // Long enough for the next advert to load. The dropped callback must not be kept and paid
    // later.
    run.Seconds(1);
    EXPECT_EQ(paidA, 1);
    EXPECT_EQ(paidB, 0);
}

TEST(Admob, RewardOfAComponentThatIsGoneIsNotPaid) {
    AdRun run;
    ASSERT_TRUE(run.Until([&] { return run.ads().CheckRewardIsLoaded(); }));
    auto& owner = run.world.CreateGameObject("GiftPanel").AddComponent<AvailabilityProbe>();
    int paid = 0;
    // RunAs makes the panel's component the current caller, so the callback belongs to it. The
    // panel is destroyed while the advert is up; the reward then finds its owner gone and leaves a
    // warning instead of running.
    engine::World::RunAs(&owner, [&] { run.ads().ShowReward([&] { ++paid; }); });
    engine::Destroy(owner.gameObject());
    engine::LogCapture log;
    ASSERT_TRUE(run.Until([&] { return run.provider().CurrentFullscreen().kind == FullscreenAdKind::None; }));
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "owner is gone"), 1);
}

TEST(Admob, LoadFailuresBackOff) {
    struct Row {
        int failures;
        double seconds;
    };
    // The delay doubles with each failure in a row, 2, 4, 8, 16, 32, and stops at 60 where
    // doubling would give 64. The row with 1000 failures checks that the cap also holds where the
    // power itself would be far out of range.
    for (const Row r : {Row{0, 0}, Row{1, 2}, Row{2, 4}, Row{3, 8}, Row{4, 16}, Row{5, 32}, Row{6, 60},
                        Row{7, 60}, Row{1000, 60}})
        EXPECT_DOUBLE_EQ(Admob::RetryDelay(r.failures), r.seconds) << r.failures;

    // Every load fails (0.1 s each): in 20 s the rewarded advert is asked for at about 0, 2.1, 6.2 and
    // 14.3 s only, the next time at about 30.4 s.
    AdRun run(1000);
    run.Seconds(20);
    EXPECT_EQ(run.probe->heard, (std::vector<bool>{false, false, false, false}));
    // The fourth failure comes at about 14.4 s and waits 16 s, which gives 30.4; after 20 s about
    // 10.4 s are left. The tolerance absorbs the rounding of each load and delay to whole steps.
    EXPECT_NEAR(run.ads().RewardedRetryIn(), 30.4 - 20, 0.3);
    EXPECT_NEAR(run.ads().InterstitialRetryIn(), 30.4 - 20, 0.3);
}

TEST(Admob, SuccessfulLoadResetsTheBackOff) {
    AdRun run(4); // two failures of each kind, then fills
    ASSERT_TRUE(run.Until([&] { return run.ads().CheckRewardIsLoaded(); }));
    EXPECT_EQ(run.probe->heard, (std::vector<bool>{false, false, true}));
    // One more failure after a success. Were the count not reset, this would be the third in a row
    // and the delay 8 s instead of 2.
    run.provider().FailNextLoads(1);
    run.ads().RequestRewardAd();
    // The value turns non-negative once a retry is waiting, and it is read at that step, so at
    // most about one step of the 2 s is gone.
    ASSERT_TRUE(run.Until([&] { return run.ads().RewardedRetryIn() >= 0; }));
    EXPECT_NEAR(run.ads().RewardedRetryIn(), 2, 0.06);
}

TEST(Admob, BannerFailureLeavesTheLoadedInterstitial) {
    AdRun run;
    ASSERT_TRUE(run.Until([&] { return run.ads().CheckInterstitialIsLoaded(); }));
    run.provider().FailNextLoads(1);
    run.ads().RequestBanner();
    // The view is set by the request itself, before the outcome is known, so it doesn't prove that
    // a banner is showing.
    EXPECT_TRUE(run.ads().bannerView);
    run.Seconds(0.3); // the banner's failure arrives
    EXPECT_FALSE(run.provider().BannerVisible());
    EXPECT_TRUE(run.ads().CheckInterstitialIsLoaded());
    run.ads().ShowInterstitial();
    EXPECT_EQ(run.provider().CurrentFullscreen().kind, FullscreenAdKind::Interstitial);
}

TEST(Admob, BannerShowsAtTheTopAndHides) {
    AdRun run;
    run.ads().RequestBanner();
    run.Seconds(0.3);
    EXPECT_TRUE(run.provider().BannerVisible());
    EXPECT_EQ(run.provider().BannerPosition(), engine::BannerPosition::Top);
    run.ads().HideBannerAd();
    EXPECT_FALSE(run.provider().BannerVisible());
    // Hiding also lets go of the view, not just the picture on screen.
    EXPECT_FALSE(run.ads().bannerView);
}

TEST(Admob, SecondCopyRemovesItself) {
    AdRun run;
    Admob* first = &run.ads();
    run.world.CreateGameObject("Admob2").AddComponent<Admob>();
    // The copy is gone after one step, and the instance must still be the first wrapper, or
    // callers would be left with one that is being removed.
    run.world.Step(0.05f);
    EXPECT_EQ(&run.ads(), first);
    EXPECT_EQ(run.world.Find("Admob2"), nullptr);
}

TEST(EventAdLoadedAction, ListenersAreHeldOnceInOrderAndDroppedWhenGone) {
    GameTestFolder dir;
    engine::World world;
    auto event = AdLoaded();
    ASSERT_TRUE(event);
    EXPECT_EQ(event.Get(), AdLoaded().Get()); // one object for every field that names it
    auto& a = world.CreateGameObject("A").AddComponent<AvailabilityProbe>();
    auto& b = world.CreateGameObject("B").AddComponent<AvailabilityProbe>();
    std::vector<std::string> order;

    event->Sub(a, &AvailabilityProbe::OnAvailable);
    event->Sub(b, &AvailabilityProbe::OnAvailable);
    event->Sub(a, &AvailabilityProbe::OnAvailable); // moves to the end, not twice
    event->Sub(a, &AvailabilityProbe::Other);       // another method of the same object is another listener
    EXPECT_EQ(event->ListenerCount(), 3u);
    event->Excute(true);
    // OnAvailable stores true and then Other stores its opposite. Had the repeated subscription
    // counted twice, there would be a third entry.
    EXPECT_EQ(a.heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(b.heard, std::vector<bool>{true});

    event->UnSub(a, &AvailabilityProbe::Other);
    event->UnSub(a, &AvailabilityProbe::Other); // not held: nothing
    engine::Destroy(b.gameObject());
    world.Step(0.05f);
    event->Excute(false);
    // Only OnAvailable is left on this object, so a single false is added. The other object was
    // never unsubscribed; its destruction alone took it off the list.
    EXPECT_EQ(a.heard, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(event->ListenerCount(), 1u);
    event->UnSub(a, &AvailabilityProbe::OnAvailable);
    EXPECT_EQ(event->ListenerCount(), 0u);
    event->Excute(true); // no listeners: nothing
    EXPECT_EQ(a.heard.size(), 3u);
}

TEST(EventAdLoadedAction, SceneDataNamesTheSharedEvent) {
    const engine::TypeInfo* type = engine::Reflection::Find("Admob");
    ASSERT_NE(type, nullptr);
    const engine::FieldInfo* field = type->FindField("adLoadedEvent");
    ASSERT_NE(field, nullptr);
    GameTestFolder dir;
    engine::World world;
    auto& admob = world.CreateGameObject("X").AddComponent<Admob>();
    engine::LoadContext ctx;
    // Reads the field the way scene data would: a path in text resolves to the same shared object
    // that code gets, while a number is refused.
    ASSERT_TRUE(field->read(admob, engine::Json("data/events/AdLoaded"), ctx));
    ASSERT_TRUE(admob.adLoadedEvent);
    EXPECT_EQ(admob.adLoadedEvent.Get(), AdLoaded().Get());
    EXPECT_FALSE(field->read(admob, engine::Json(3), ctx));
    // The static instance outlives this world, and no AdRun is here to clear it.
    Admob::instance.Reset();
}

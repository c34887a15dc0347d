/*
 * Runs the advert life cycle as a loop of service events. Start asks for one interstitial and one
 * rewarded advert; each request installs a fresh listener and then loads. A failure sets a due
 * time that Update polls, and a close requests the next advert, so the loop feeds itself. A reward
 * callback is stored by ShowReward and taken out by PayReward when the service reports the reward.
 * Only the copy held in `instance` starts, polls or clears the service's listeners.
 */
#include "GameScripts/CallApi/Admob.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GameScripts/GameManager/LongLived.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/runtime/Services.h"
#include "engine/settings/Settings.h"

using engine::AdFormat;
using engine::AdListener;

engine::Ref<Admob> Admob::instance;

namespace {
const bool registered = engine::RegisterType<Admob>("Admob", [](engine::TypeBuilder<Admob>& t) {
    t.Base<engine::Behaviour>();
    t.Field("adLoadedEvent", &Admob::adLoadedEvent);
    t.Method("ShowInterstitial", &Admob::ShowInterstitial);
    t.Method("RequestBanner", &Admob::RequestBanner);
    t.Method("HideBannerAd", &Admob::HideBannerAd);
});
} // namespace

engine::IAdService& Admob::Ads() {
    return engine::Services::Ads();
}

double Admob::RetryDelay(int failures) {
    // Gives 2, 4, 8, 16 and 32 s for one to five failures in a row; the sixth would be 64 and is
    // cut to 60. No failure means no wait.
    if (failures < 1) return 0;
    // 2 s doubled per further failure; the exponent is capped before it can overflow.
    return std::min(RETRY_MAX_SECONDS, RETRY_FIRST_SECONDS * std::ldexp(1.0, std::min(failures - 1, 16)));
}

void Admob::Awake() {
    const engine::Settings& settings = engine::Settings::Main();
    // With the default spacing of 60, now - (-60) exceeds 60 as soon as game time passes 0, so the
    // first interstitial is not held back. A spacing of 90 would hold it until 30 s.
    timeShowInterstitial = -60;
    timeShowIntersititialMax = settings.GetFloat("ads.interstitial_interval_s", 60);
    interstitialUnitId = settings.GetString("ads.unit_interstitial");
    rewardedUnitId = settings.GetString("ads.unit_rewarded");
    bannerUnitId = settings.GetString("ads.unit_banner");

    if (!PublishOrRemove(*this, instance)) return;
    if (!adLoadedEvent)
        engine::Log::Error("Admob on " + gameObject().Path() +
                           ": no adLoadedEvent set; rewarded availability reaches no menu");
}

void Admob::Start() {
    // A copy that was not published must not load adverts or replace the listeners of the one that
    // was.
    if (instance.Get() != this) return;
    Ads().Initialize([](bool) {});
    RequestInterstitial();
    RequestRewardAd();
}

void Admob::Update() {
    if (instance.Get() != this) return;
    const double now = engine::Time::unscaledTime();
    // A negative dueAt means nothing is scheduled. The request resets it to -1 before loading, so
    // one schedule starts one load and not one per frame.
    if (interstitialRetry.dueAt >= 0 && now >= interstitialRetry.dueAt) RequestInterstitial();
    if (rewardedRetry.dueAt >= 0 && now >= rewardedRetry.dueAt) RequestRewardAd();
}

void Admob::OnDestroy() {
    if (instance.Get() != this) return;
    // The service outlives this object; its events must not look for it.
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
        Ads().SetListener(f, {});
}

double Admob::InterstitialRetryIn() const {
    return interstitialRetry.dueAt < 0 ? -1 : interstitialRetry.dueAt - engine::Time::unscaledTime();
}
double Admob::RewardedRetryIn() const {
    return rewardedRetry.dueAt < 0 ? -1 : rewardedRetry.dueAt - engine::Time::unscaledTime();
}

void Admob::RequestInterstitial() {
    interstitialRetry.dueAt = -1;
    interstitialLoading = true;
    // The callbacks hold a Ref instead of `this` and look it up on each event, so one arriving
    // after this object is gone does nothing.
    const engine::Ref<Admob> self(this);
    AdListener l;
    l.loaded = [self] {
        if (Admob* a = self.Get()) {
            a->interstitialLoading = false;
            a->interstitialRetry.failures = 0;
        }
    };
    l.failedToLoad = [self](std::string_view error) {
        if (Admob* a = self.Get()) a->OnInterstitialFailed(error);
    };
    l.closed = [self] {
        if (Admob* a = self.Get()) a->RequestInterstitial();
    };
    // Goes through EnsureInterstitial because an advert that failed to show says nothing about
    // whether another is loaded, loading or scheduled.
    l.failedToShow = [self](std::string_view) {
        if (Admob* a = self.Get()) a->EnsureInterstitial();
    };
    // The listener goes in before the load, so even an event raised during the load call finds it.
    Ads().SetListener(AdFormat::Interstitial, std::move(l));
    Ads().LoadInterstitial();
}

void Admob::OnInterstitialFailed(std::string_view error) {
    interstitialLoading = false;
    ++interstitialRetry.failures;
    const double wait = RetryDelay(interstitialRetry.failures);
    interstitialRetry.dueAt = engine::Time::unscaledTime() + wait;
    engine::Log::Warning("Admob: interstitial failed to load (" + std::string(error) + "); retrying in " +
                         std::to_string(static_cast<int>(wait)) + " s");
}

void Admob::EnsureInterstitial() {
    // The dueAt test keeps banner events from cutting the back-off short: while a retry is
    // waiting, Update alone starts it.
    if (Ads().IsInterstitialLoaded() || interstitialLoading || interstitialRetry.dueAt >= 0) return;
    RequestInterstitial();
}

void Admob::ExcuteAvailability(bool available) {
    if (adLoadedEvent) adLoadedEvent->Excute(available);
}

void Admob::RequestRewardAd() {
    rewardedRetry.dueAt = -1;
    const engine::Ref<Admob> self(this);
    AdListener l;
    l.loaded = [self] {
        if (Admob* a = self.Get()) {
            a->rewardedRetry.failures = 0;
            a->ExcuteAvailability(true);
        }
    };
    l.failedToLoad = [self](std::string_view error) {
        if (Admob* a = self.Get()) a->OnRewardedFailed(error);
    };
    // The advert on screen is used up, so menus hear "unavailable" until the next one has loaded.
    l.opened = [self] {
        if (Admob* a = self.Get()) a->ExcuteAvailability(false);
    };
    l.failedToShow = [self](std::string_view) {
        if (Admob* a = self.Get()) {
            // Dropped so that the advert requested below cannot pay for the one that was never
            // shown.
            a->funcRewardedObj = {};
            a->ExcuteAvailability(false);
            a->RequestRewardAd();
        }
    };
    l.closed = [self] {
        if (Admob* a = self.Get()) {
            // A reward comes before the close; one that never came must not pay a later advert.
            a->funcRewardedObj = {};
            a->ExcuteAvailability(false);
            a->RequestRewardAd();
        }
    };
    l.rewardEarned = [self](const engine::AdReward&) {
        if (Admob* a = self.Get()) a->PayReward();
    };
    Ads().SetListener(AdFormat::Rewarded, std::move(l));
    Ads().LoadRewarded();
}

void Admob::OnRewardedFailed(std::string_view error) {
    // Menus are told at once, before the wait begins; only a later successful load reports
    // availability again.
    ExcuteAvailability(false);
    ++rewardedRetry.failures;
    const double wait = RetryDelay(rewardedRetry.failures);
    rewardedRetry.dueAt = engine::Time::unscaledTime() + wait;
    engine::Log::Warning("Admob: rewarded advert failed to load (" + std::string(error) + "); retrying in " +
                         std::to_string(static_cast<int>(wait)) + " s");
}

void Admob::PayReward() {
    // Once per shown advert: the callback goes before it runs.
    std::function<void()> pay = std::exchange(funcRewardedObj, {});
    if (!pay) return;
    // rewardOwned tells an owner that has since been destroyed from a request made with no calling
    // component. The latter is still paid, with a null caller passed to RunAs.
    if (rewardOwned && !rewardOwner) {
        engine::Log::Warning("Admob: the reward's owner is gone; the reward is not paid");
        return;
    }
    engine::World::RunAs(rewardOwner.Get(), pay);
}

void Admob::ShowInterstitial() {
    const double now = engine::Time::time();
    // With a spacing of 60 and the last one at 100 s, a call at 160 s is still refused; it has to
    // be later than that.
    if (now - timeShowInterstitial <= timeShowIntersititialMax || !Ads().IsInterstitialLoaded()) return;
    // Stamped before the show, so an attempt that throws also starts a new interval.
    timeShowInterstitial = static_cast<float>(now);
    try {
        Ads().ShowInterstitial();
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("Admob: showing the interstitial failed: ") + e.what());
    }
}

void Admob::ShowReward(std::function<void()> callback) {
    // The earlier request is cleared first, so its callback is gone even when the call stops below
    // because nothing is loaded.
    funcRewardedObj = {};
    rewardOwner = nullptr;
    rewardOwned = false;
    if (!Ads().IsRewardedLoaded()) return;
    // Callback and owner are stored before the show, so that events raised from within
    // ShowRewarded already find them.
    funcRewardedObj = std::move(callback);
    rewardOwner = engine::World::CurrentCaller();
    rewardOwned = static_cast<bool>(rewardOwner);
    Ads().ShowRewarded();
}

bool Admob::CheckRewardIsLoaded() const {
    return Ads().IsRewardedLoaded();
}
bool Admob::CheckInterstitialIsLoaded() const {
    return Ads().IsInterstitialLoaded();
}

void Admob::RequestBanner() {
    if (bannerView) Ads().HideBanner();
    const engine::Ref<Admob> self(this);
    AdListener l;
    // A banner that fails or closes keeps the interstitial as it is; it only makes sure one is coming.
    l.failedToLoad = [self](std::string_view) {
        if (Admob* a = self.Get()) a->EnsureInterstitial();
    };
    l.closed = [self] {
        if (Admob* a = self.Get()) a->EnsureInterstitial();
    };
    Ads().SetListener(AdFormat::Banner, std::move(l));
    Ads().ShowBanner(engine::BannerPosition::Top);
    bannerView = true;
}

void Admob::HideBannerAd() {
    if (!bannerView) return;
    Ads().HideBanner();
    bannerView = false;
}

void Admob::HideInterstitial() {
    Ads().DestroyInterstitial();
    interstitialLoading = false;
    // Puts dueAt back to -1, leaving Update nothing to start, and the failure count to 0, so the
    // next failure waits 2 s again.
    interstitialRetry = {};
}

void Admob::SetTimeShowInterstitial(float seconds) {
    // Restarts the interval from now, whenever the last interstitial was. Called at 100 s with 30,
    // it blocks the next one until game time is past 130 s.
    timeShowInterstitial = engine::Time::time();
    timeShowIntersititialMax = seconds;
}

// This handler and the three after it only write a log line; the listeners installed above do
// their work without them.
void Admob::HandleAdLoaded() {
    engine::Log::Info("HandleAdLoaded event received");
}
void Admob::HandleFailedToReceiveAd(std::string_view message) {
    engine::Log::Info("HandleFailedToReceiveAd event received with message: " + std::string(message));
}
void Admob::HandleAdOpened() {
    engine::Log::Info("HandleAdOpened event received");
}
void Admob::HandleAdClosed() {
    engine::Log::Info("HandleAdClosed event received");
}

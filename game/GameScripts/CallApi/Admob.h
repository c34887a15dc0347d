#pragma once
// The advertising wrapper: keeps one interstitial and one rewarded advert loaded through the engine's
// advertising service, spaces interstitials by game time, pays a rewarded advert's reward to the
// caller's callback and tells the menus, through `adLoadedEvent`, whether a rewarded advert is
// available. Long-lived: the first copy publishes itself in `instance` and survives scene changes.
//
// Load failures retry after a back-off in real time (2 s, doubling to 60 s; a successful load
// resets it), so a provider without fill is not asked every frame. The service delivers its events
// on the frame loop. Frame-loop thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "GameScripts/Events/EventAdLoadedAction.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class IAdService;
}

class Admob : public engine::Behaviour {
public:
    static constexpr double RETRY_FIRST_SECONDS = 2.0;
    static constexpr double RETRY_MAX_SECONDS = 60.0;

    engine::DataRef<EventAdLoadedAction> adLoadedEvent;
    static engine::Ref<Admob> instance;

    // Whether a banner was asked for and not destroyed since.
    bool bannerView = false;
    // The reward of the rewarded advert on screen; cleared when paid or when a new one is asked for.
    std::function<void()> funcRewardedObj;
    // Game seconds of the last interstitial shown, and the least spacing between two.
    float timeShowInterstitial = -60;
    float timeShowIntersititialMax = 60;

    // The advertising service's unit ids ("ads.unit_*" settings), read at creation.
    std::string interstitialUnitId;
    std::string rewardedUnitId;
    std::string bannerUnitId;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Shows the loaded interstitial when more than timeShowIntersititialMax seconds of game time
    // passed since the last one.
    void ShowInterstitial();
    // Shows the loaded rewarded advert and pays `callback` once when it is watched to the end; with
    // none loaded, nothing happens and the callback is dropped. The component calling this owns the
    // callback: it is not run once that component is gone.
    void ShowReward(std::function<void()> callback);
    bool CheckRewardIsLoaded() const;
    bool CheckInterstitialIsLoaded() const;

    // A new banner at the top of the screen, replacing any current one.
    void RequestBanner();
    void ShowBannerAd() { RequestBanner(); }
    void HideBannerAd();
    void DestroyBannerAd() { HideBannerAd(); }
    void HideInterstitial();
    void SetTimeShowInterstitial(float seconds);

    void RequestInterstitial();
    void RequestRewardAd();

    void HandleAdLoaded();
    void HandleFailedToReceiveAd(std::string_view message);
    void HandleAdOpened();
    void HandleAdClosed();

    // The wait before the next load after `failures` failures in a row (1 gives 2 s).
    static double RetryDelay(int failures);
    // Real (unscaled) seconds until the next scheduled load of that kind; negative when none is due.
    double InterstitialRetryIn() const;
    double RewardedRetryIn() const;

private:
    struct Retry {
        int failures = 0;
        double dueAt = -1; // unscaled time of the scheduled load; -1: none
    };
    static engine::IAdService& Ads();
    void ExcuteAvailability(bool available);
    void OnInterstitialFailed(std::string_view error);
    void OnRewardedFailed(std::string_view error);
    // Loads an interstitial only when none is loaded, loading or waiting for its retry.
    void EnsureInterstitial();
    void PayReward();

    bool interstitialLoading = false;
    Retry interstitialRetry;
    Retry rewardedRetry;
    // Who asked for the reward being shown; the callback is theirs.
    engine::Ref<engine::Behaviour> rewardOwner;
    bool rewardOwned = false;
};

#pragma once
// The advertising service as the game sees it: one banner, one interstitial and one rewarded advert
// at a time. Events are delivered only from Update(), which the frame loop calls once per frame with
// the real (unscaled) time step, so listeners run on the frame-loop thread and never from inside
// the call that caused them.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };
inline constexpr int AD_FORMAT_COUNT = 3;

enum class BannerPosition { Top, Bottom };

struct AdReward {
    std::string type;
    int amount = 0;
};

// Which events a format raises: banner: loaded, failedToLoad, opened, closed; interstitial: the
// same plus failedToShow; rewarded: all six. Empty members are skipped.
struct AdListener {
    std::function<void()> loaded{};
    std::function<void(std::string_view error)> failedToLoad{};
    std::function<void()> opened{};
    std::function<void()> closed{};
    std::function<void(std::string_view error)> failedToShow{};
    std::function<void(const AdReward&)> rewardEarned{};
};

class IAdService {
public:
    virtual ~IAdService() = default;

    // `done` runs from a later Update(). Loads may be requested before it has run.
    virtual void Initialize(std::function<void(bool ready)> done) = 0;
    // Replaces the listener of one format.
    virtual void SetListener(AdFormat format, AdListener listener) = 0;

    // Drops any current banner and loads a new one; it becomes visible once loaded.
    virtual void ShowBanner(BannerPosition position) = 0;
    // Drops the banner and any banner load in progress; their events never arrive.
    virtual void HideBanner() = 0;

    // A new load replaces the loaded or loading advert of that format; the replaced one's load
    // events never arrive.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialLoaded() const = 0;
    // Consumes the loaded advert. Without one: failedToShow.
    virtual void ShowInterstitial() = 0;
    // Drops the loaded or loading interstitial.
    virtual void DestroyInterstitial() = 0;

    virtual void LoadRewarded() = 0;
    virtual bool IsRewardedLoaded() const = 0;
    virtual void ShowRewarded() = 0;

    // Advances the service and delivers its events. `unscaledDt` in seconds of real time.
    virtual void Update(double unscaledDt) = 0;
};

} // namespace engine

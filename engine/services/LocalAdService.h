#pragma once
// An advertising provider that runs locally and behaves like a network: loads take real time, may
// not fill (seeded, so a run repeats), can be told to fail, and full-screen adverts stay up until
// closed. The renderer draws CurrentFullscreen() and BannerVisible(); the input layer calls Close().
// Frame loop only, like every IAdService.
#include "engine/services/IAdService.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct LocalAdConfig {
    double loadLatencySeconds = 1.0; // real time from a load request to its loaded or failed event
    double fillRate = 1.0;           // chance in [0, 1] that a load fills
    std::uint64_t seed = 1;
    bool autoClose = false; // headless runs: full-screen adverts close themselves once they may
    AdReward reward{"reward", 1};
};

enum class FullscreenAdKind { None, Interstitial, Rewarded };

struct FullscreenAdView {
    FullscreenAdKind kind = FullscreenAdKind::None;
    double elapsedSeconds = 0;
    bool closable = false;
    bool rewardEarned = false; // rewarded only: watched to the end
};

class LocalAdService final : public IAdService {
public:
    static constexpr double INTERSTITIAL_CLOSE_DELAY_SECONDS = 2.0;
    static constexpr double REWARDED_LENGTH_SECONDS = 5.0;

    explicit LocalAdService(LocalAdConfig config = {});

    void Initialize(std::function<void(bool ready)> done) override;
    void SetListener(AdFormat format, AdListener listener) override;
    void ShowBanner(BannerPosition position) override;
    void HideBanner() override;
    void LoadInterstitial() override;
    bool IsInterstitialLoaded() const override;
    void ShowInterstitial() override;
    void DestroyInterstitial() override;
    void LoadRewarded() override;
    bool IsRewardedLoaded() const override;
    void ShowRewarded() override;
    void Update(double unscaledDt) override;

    // Closes the full-screen advert if it may be closed now (an interstitial after 2 s, a rewarded
    // advert at any time; closing it before the end pays nothing). Returns whether it closed.
    // The closed event follows from the next Update().
    bool Close();
    FullscreenAdView CurrentFullscreen() const;
    bool BannerVisible() const { return bannerVisible; }
    engine::BannerPosition BannerPosition() const { return bannerPosition; }

    // The next `count` load requests, of any format, fail with `error`.
    void FailNextLoads(int count, std::string error = "Scripted failure");
    // Bad values are replaced with a warning. Applies to loads requested afterwards.
    void SetConfig(LocalAdConfig config);
    const LocalAdConfig& Config() const { return config; }

private:
    enum class SlotState { Empty, Loading, Loaded };
    struct Slot {
        SlotState state = SlotState::Empty;
        double remaining = 0;
        bool willFill = false;
        std::string failText;
        std::uint64_t generation = 0;
    };
    enum class EventType { Loaded, FailedToLoad, Opened, Closed, FailedToShow, RewardEarned, Initialized };
    struct Event {
        EventType type;
        AdFormat format;
        std::string text;
        std::uint64_t generation = 0;   // load events only: dropped if the slot moved on
        std::function<void(bool)> done; // Initialized only
    };
    struct Showing {
        AdFormat format;
        double elapsed = 0;
        bool rewardPaid = false;
    };

    Slot& SlotOf(AdFormat format) { return slots[static_cast<int>(format)]; }
    const Slot& SlotOf(AdFormat format) const { return slots[static_cast<int>(format)]; }
    void StartLoad(AdFormat format);
    void Drop(AdFormat format);
    void Show(AdFormat format);
    bool MayClose() const;
    void Queue(EventType type, AdFormat format, std::string text = {}, std::uint64_t generation = 0);
    void Dispatch(const Event& event);
    double Draw();

    LocalAdConfig config;
    std::uint64_t rngState;
    std::array<Slot, AD_FORMAT_COUNT> slots;
    std::array<AdListener, AD_FORMAT_COUNT> listeners;
    std::optional<Showing> showing;
    bool bannerVisible = false;
    engine::BannerPosition bannerPosition = engine::BannerPosition::Top;
    int scriptedFailures = 0;
    std::string scriptedError;
    std::vector<Event> events;
    bool updating = false;
};

} // namespace engine

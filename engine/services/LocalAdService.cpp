/*
 * Simulates an advert provider with timers, a seeded random fill and an event queue. Each format
 * has a slot that goes from empty through loading to loaded; showing a full-screen advert empties
 * its slot and fills `showing`, which can hold one advert at a time. Calls change state at once
 * but only queue their events, and Update advances the timers and then delivers the queue. A
 * slot's generation number, raised by each load or drop, lets Dispatch discard load events that
 * have been overtaken.
 */
#include "engine/services/LocalAdService.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {
namespace {

// Timers accumulate sums of frame steps; 0.1 * 20 must count as 2 s.
constexpr double TIME_EPSILON = 1e-9;

const char* FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::Banner:
        return "banner";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    }
    return "advert";
}

// Empty callbacks are skipped and exceptions end here as log entries. Otherwise one throwing
// listener would lose the rest of the batch and leave `updating` set, which would stop every later
// Update.
template <typename F, typename... Args> void Call(const F& f, const char* what, Args&&... args) {
    if (!f) return;
    try {
        f(std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        Log::Exception(std::string("advert listener (") + what + ") threw: " + e.what());
    } catch (...) {
        Log::Exception(std::string("advert listener (") + what + ") threw an unknown exception");
    }
}

LocalAdConfig Sanitised(LocalAdConfig c) {
    if (!std::isfinite(c.loadLatencySeconds) || c.loadLatencySeconds < 0) {
        Log::Warning("LocalAdConfig.loadLatencySeconds must be 0 or more seconds; using 1");
        c.loadLatencySeconds = 1.0;
    }
    if (!std::isfinite(c.fillRate) || c.fillRate < 0 || c.fillRate > 1) {
        // A finite rate is clamped, so 1.5 becomes 1 and -0.2 becomes 0; NaN or infinity becomes
        // 1.
        double fixed = std::isfinite(c.fillRate) ? std::clamp(c.fillRate, 0.0, 1.0) : 1.0;
        Log::Warning("LocalAdConfig.fillRate must lie in [0, 1]; using " + std::to_string(fixed));
        c.fillRate = fixed;
    }
    return c;
}

} // namespace

LocalAdService::LocalAdService(LocalAdConfig value)
    : config(Sanitised(std::move(value))), rngState(config.seed) {}

void LocalAdService::SetConfig(LocalAdConfig value) {
    // The random sequence restarts only for a different seed, so changing just the latency or fill
    // rate carries on from the current state. Loads already running keep the time and outcome they
    // started with.
    bool reseed = value.seed != config.seed;
    config = Sanitised(std::move(value));
    if (reseed) rngState = config.seed;
}

// splitmix64: the same seed gives the same fills on every platform, unlike std distributions.
double LocalAdService::Draw() {
    std::uint64_t z = (rngState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits, a double's precision, scaled by 2^-53 give a value from 0 up to but not
    // including 1. Hence a fill rate of 1 always fills and 0 never does.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void LocalAdService::Queue(EventType type, AdFormat format, std::string text, std::uint64_t generation) {
    events.push_back(Event{type, format, std::move(text), generation, {}});
}

void LocalAdService::Initialize(std::function<void(bool ready)> done) {
    // The format is only a filler here: Dispatch handles this type before it looks at format or
    // generation.
    Event e{EventType::Initialized, AdFormat::Banner, {}, 0, std::move(done)};
    events.push_back(std::move(e));
}

void LocalAdService::SetListener(AdFormat format, AdListener listener) {
    listeners[static_cast<int>(format)] = std::move(listener);
}

void LocalAdService::StartLoad(AdFormat format) {
    Slot& slot = SlotOf(format);
    // Raising the generation disowns load events still queued for the advert being replaced.
    slot.generation++;
    slot.state = SlotState::Loading;
    slot.remaining = config.loadLatencySeconds;
    // A scripted failure uses up one count and draws no random number, so it does not shift the
    // fills of later loads.
    if (scriptedFailures > 0) {
        --scriptedFailures;
        slot.willFill = false;
        slot.failText = scriptedError;
    } else {
        // The outcome is fixed when the load starts and only revealed when its time runs out.
        slot.willFill = Draw() < config.fillRate;
        slot.failText = "No fill";
    }
}

void LocalAdService::Drop(AdFormat format) {
    Slot& slot = SlotOf(format);
    slot.generation++;
    slot.state = SlotState::Empty;
}

void LocalAdService::ShowBanner(engine::BannerPosition position) {
    // The old banner disappears at once; visibility returns in Update when the new load fills.
    bannerVisible = false;
    bannerPosition = position;
    StartLoad(AdFormat::Banner);
}

void LocalAdService::HideBanner() {
    bannerVisible = false;
    Drop(AdFormat::Banner);
}

void LocalAdService::LoadInterstitial() {
    StartLoad(AdFormat::Interstitial);
}
bool LocalAdService::IsInterstitialLoaded() const {
    return SlotOf(AdFormat::Interstitial).state == SlotState::Loaded;
}
void LocalAdService::ShowInterstitial() {
    Show(AdFormat::Interstitial);
}
void LocalAdService::DestroyInterstitial() {
    Drop(AdFormat::Interstitial);
}

void LocalAdService::LoadRewarded() {
    StartLoad(AdFormat::Rewarded);
}
bool LocalAdService::IsRewardedLoaded() const {
    return SlotOf(AdFormat::Rewarded).state == SlotState::Loaded;
}
void LocalAdService::ShowRewarded() {
    Show(AdFormat::Rewarded);
}

void LocalAdService::Show(AdFormat format) {
    Slot& slot = SlotOf(format);
    // Tested before the slot, so a refused show leaves a loaded advert in place for a later
    // attempt.
    if (showing) {
        Queue(EventType::FailedToShow, format, "Another advert is showing");
        return;
    }
    if (slot.state != SlotState::Loaded) {
        Queue(EventType::FailedToShow, format, "No advert loaded");
        return;
    }
    Drop(format); // a shown advert is used up
    showing = Showing{format};
    Queue(EventType::Opened, format);
}

bool LocalAdService::MayClose() const {
    if (!showing) return false;
    // An interstitial must stay up for its delay, whereas a rewarded advert may be closed at any
    // moment. Closing it early forfeits the reward, because Update pays only while it is still
    // showing.
    if (showing->format == AdFormat::Interstitial)
        return showing->elapsed + TIME_EPSILON >= INTERSTITIAL_CLOSE_DELAY_SECONDS;
    return true;
}

bool LocalAdService::Close() {
    if (!MayClose()) return false;
    // Copied first, since reset() destroys the object that holds it.
    AdFormat format = showing->format;
    showing.reset();
    Queue(EventType::Closed, format);
    return true;
}

FullscreenAdView LocalAdService::CurrentFullscreen() const {
    FullscreenAdView view;
    if (!showing) return view;
    view.kind =
        showing->format == AdFormat::Rewarded ? FullscreenAdKind::Rewarded : FullscreenAdKind::Interstitial;
    view.elapsedSeconds = showing->elapsed;
    view.closable = MayClose();
    view.rewardEarned = showing->rewardPaid;
    return view;
}

void LocalAdService::FailNextLoads(int count, std::string error) {
    // Sets the count rather than adding to it; zero or a negative count cancels the remaining
    // scripted failures.
    scriptedFailures = std::max(0, count);
    scriptedError = std::move(error);
}

void LocalAdService::Update(double dt) {
    if (updating) return; // a listener calling Update would deliver out of order
    updating = true;
    // A negative, NaN or infinite step counts as zero: timers stand still, but queued events are
    // still delivered.
    if (!std::isfinite(dt) || dt < 0) dt = 0;

    for (int i = 0; i < AD_FORMAT_COUNT; ++i) {
        Slot& slot = slots[i];
        if (slot.state != SlotState::Loading) continue;
        // A load with zero latency therefore completes in the next Update, not inside the call
        // that requested it.
        slot.remaining -= dt;
        if (slot.remaining > TIME_EPSILON) continue;
        auto format = static_cast<AdFormat>(i);
        if (slot.willFill) {
            slot.state = SlotState::Loaded;
            if (format == AdFormat::Banner) bannerVisible = true;
            // The event carries the slot's generation, so if a listener earlier in the same batch
            // reloads or drops this format, Dispatch skips it.
            Queue(EventType::Loaded, format, {}, slot.generation);
        } else {
            slot.state = SlotState::Empty;
            Queue(EventType::FailedToLoad, format, slot.failText, slot.generation);
        }
    }

    if (showing) {
        showing->elapsed += dt;
        if (showing->format == AdFormat::Rewarded && !showing->rewardPaid &&
            showing->elapsed + TIME_EPSILON >= REWARDED_LENGTH_SECONDS) {
            showing->rewardPaid = true;
            // Queued before any automatic close below, so the listener hears of the reward before
            // the closing.
            Queue(EventType::RewardEarned, AdFormat::Rewarded);
        }
        bool finished = showing->format == AdFormat::Interstitial || showing->rewardPaid;
        // An interstitial counts as finished from the start, but Close() still refuses until its
        // delay has passed.
        if (config.autoClose && finished) Close();
    }

    // Events raised by the listeners below wait for the next Update, so a listener that reloads
    // after every failure cannot spin inside one frame.
    std::vector<Event> batch;
    // The swap also lets listeners append to `events` without disturbing the loop over `batch`.
    batch.swap(events);
    for (const Event& e : batch)
        Dispatch(e);
    updating = false;
}

void LocalAdService::Dispatch(const Event& e) {
    if (e.type == EventType::Initialized) {
        Call(e.done, "initialize", true);
        return;
    }
    // Generation 0 marks an event that is not tied to a load and is delivered regardless.
    // Otherwise a mismatch means the slot has moved on: an event from generation 3 is discarded
    // once a reload makes it 4.
    if (e.generation != 0 && e.generation != SlotOf(e.format).generation) return; // replaced or dropped
    const AdListener& l = listeners[static_cast<int>(e.format)];
    const char* name = FormatName(e.format);
    switch (e.type) {
    case EventType::Loaded:
        Call(l.loaded, name);
        break;
    case EventType::FailedToLoad:
        Call(l.failedToLoad, name, std::string_view(e.text));
        break;
    case EventType::Opened:
        Call(l.opened, name);
        break;
    case EventType::Closed:
        Call(l.closed, name);
        break;
    case EventType::FailedToShow:
        Call(l.failedToShow, name, std::string_view(e.text));
        break;
    case EventType::RewardEarned:
        Call(l.rewardEarned, name, config.reward);
        break;
    case EventType::Initialized:
        break;
    }
}

} // namespace engine

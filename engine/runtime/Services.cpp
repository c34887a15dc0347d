/*
 * Holds the process-wide advert and update services and builds them from settings. Configure
 * replaces both together; the accessors configure from the main settings on first use if nobody
 * has, while Update only advances what already exists.
 */
#include "engine/runtime/Services.h"

#include "engine/settings/Settings.h"

#include <memory>

namespace engine {
namespace {
struct State {
    std::unique_ptr<LocalAdService> ads;
    std::unique_ptr<LocalUpdateService> updates;
};
State& S() {
    static State s;
    return s;
}
void EnsureConfigured() {
    // Testing `ads` alone is enough, since Configure sets both services. This fallback counts as
    // not headless, so adverts do not close themselves.
    if (!S().ads) Services::Configure(Settings::Main(), false);
}
} // namespace

LocalAdConfig Services::AdConfigFrom(const Settings& settings, bool headless) {
    LocalAdConfig c;
    // The config's own defaults serve as fallbacks for absent settings.
    c.loadLatencySeconds = settings.GetFloat("ads.load_latency_s", static_cast<float>(c.loadLatencySeconds));
    c.fillRate = settings.GetFloat("ads.fill_rate", static_cast<float>(c.fillRate));
    c.seed = static_cast<std::uint64_t>(settings.GetInt("ads.seed", static_cast<int>(c.seed)));
    // Outside headless mode this stays false whatever the setting says.
    c.autoClose = headless && settings.GetBool("ads.auto_close_headless", true);
    return c;
}

LocalUpdateConfig Services::UpdateConfigFrom(const Settings& settings) {
    LocalUpdateConfig c;
    c.updateAvailable = settings.GetBool("update.available", false);
    c.queryFails = settings.GetBool("update.query_fails", false);
    return c;
}

void Services::Configure(const Settings& settings, bool headless) {
    // The old service is destroyed here, so references and pointers obtained earlier must not be
    // used after Configure.
    S().ads = std::make_unique<LocalAdService>(AdConfigFrom(settings, headless));
    int failures = settings.GetInt("ads.fail_next_loads", 0);
    if (failures > 0) S().ads->FailNextLoads(failures);
    S().updates = std::make_unique<LocalUpdateService>(UpdateConfigFrom(settings));
}

IAdService& Services::Ads() {
    EnsureConfigured();
    return *S().ads;
}
IUpdateService& Services::Updates() {
    EnsureConfigured();
    return *S().updates;
}
LocalAdService* Services::LocalAds() {
    EnsureConfigured();
    return S().ads.get();
}
void Services::Update(double unscaledDt) {
    if (S().ads) S().ads->Update(unscaledDt);
    if (S().updates) S().updates->Update(unscaledDt);
}

} // namespace engine

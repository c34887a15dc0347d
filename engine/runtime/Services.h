#pragma once
// The advertising and app-store update services of this process, built from the settings
// ("ads.*", "update.*") and updated by the frame loop (unscaled time).
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalUpdateService.h"

namespace engine {
class Settings;

class Services {
public:
    static IAdService& Ads();
    static IUpdateService& Updates();
    // The local providers, for tests and for the renderer's placeholder adverts.
    static LocalAdService* LocalAds();
    // Rebuilds both services from `settings` (drops pending loads and listeners).
    static void Configure(const Settings& settings, bool headless);
    static void Update(double unscaledDt);

    static LocalAdConfig AdConfigFrom(const Settings& settings, bool headless);
    static LocalUpdateConfig UpdateConfigFrom(const Settings& settings);
};

} // namespace engine

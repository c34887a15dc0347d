#pragma once
// The downloadable promotion panel: a small remote document says whether a new promotion bundle is
// on offer; a bundle this device has not shown yet is downloaded and its card shown once, and its
// id is remembered. Bundles are data only (a manifest and pictures) and may use only the UI
// component types listed in LoadBundle.cpp. The bundle comes over https only (plain http only from
// a loopback host); another address is refused with an error and nothing is fetched. Redirects of
// the bundle and its pictures may lead to https addresses only.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tasks/Task.h"

#include <string>

struct BundleModel;

class LoadBundle : public engine::Behaviour {
public:
    static constexpr std::size_t MAX_BUNDLE_BYTES = 8u << 20;
    static constexpr const char* CARD_NAME = "MyAdsBundle";

    engine::Ref<engine::Transform> myadsPnl;
    // Empty in the scene: the settings "remote.house_ads_check_url" and "remote.promotion_bundle_url".
    std::string urlChecking;
    std::string urlBundle;

    void Awake() override;
    void Start() override;

    engine::Task<void> GetAssetBundle(BundleModel data);

private:
    // Logs a refused address once for each promotion that would have used it.
    bool BundleAddressAllowed() const;
    engine::Task<void> CheckAndShow();
};

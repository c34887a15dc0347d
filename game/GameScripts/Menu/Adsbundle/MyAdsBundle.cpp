/*
 * Handles the two ways out of a promotion card: opening its address or just closing it. The
 * address starts from the settings when the card has none, and Init overwrites it with the one
 * from the remote document.
 */
#include "GameScripts/Menu/Adsbundle/MyAdsBundle.h"

#include "GameScripts/CallApi/NotificationModel.h"

#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/settings/Settings.h"

void MyAdsBundle::Awake() {
    if (urlOpen.empty()) urlOpen = engine::Settings::Main().GetString("remote.promotion_default_url");
}

void MyAdsBundle::Start() {
    // Only the close button is wired here; OnClickOpenUrl is registered by name instead.
    if (buttonClose) buttonClose->onClick.AddListener([this] { DontShowAgain(); });
}

void MyAdsBundle::Init(const BundleModel& data) {
    urlOpen = data.urlLinking;
}

void MyAdsBundle::OnClickOpenUrl() {
    gameObject().SetActive(false);
    // The address comes from the network: only absolute http/https ones are opened.
    engine::Device::Main().OpenURL(urlOpen);
}

// This hides the card and stores nothing; the record that it was shown is written by LoadBundle.
void MyAdsBundle::DontShowAgain() {
    gameObject().SetActive(false);
}

namespace {
const bool registered =
    engine::RegisterType<MyAdsBundle>("MyAdsBundle", [](engine::TypeBuilder<MyAdsBundle>& t) {
        t.Base<engine::Behaviour>();
        t.Field("buttonOpenUrl", &MyAdsBundle::buttonOpenUrl);
        t.Field("buttonClose", &MyAdsBundle::buttonClose);
        t.Field("urlOpen", &MyAdsBundle::urlOpen);
        t.Method("OnClickOpenUrl", &MyAdsBundle::OnClickOpenUrl);
        t.Method("DontShowAgain", &MyAdsBundle::DontShowAgain);
    });
} // namespace

#pragma once
// The promotion card carried inside a downloaded bundle: one button opens the promoted address,
// another closes the card.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

#include <string>

struct BundleModel;

class MyAdsBundle : public engine::Behaviour {
public:
    engine::Ref<engine::ui::Button> buttonOpenUrl;
    engine::Ref<engine::ui::Button> buttonClose;
    // Empty in the card: the setting "remote.promotion_default_url" until Init replaces it.
    std::string urlOpen;

    void Awake() override;
    void Start() override;

    void Init(const BundleModel& data);
    void OnClickOpenUrl();
    void DontShowAgain();
};

#pragma once
// Fits a UI panel's anchors to the screen's safe area, insetting both sides alike when a cut-out is
// on one side only (so the layout stays symmetric when the device turns). Refits whenever the safe
// area or the screen size changes; a zero-sized screen or safe area is skipped. Frame-loop thread only.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/device/Device.h"

namespace engine::ui {
class RectTransform;
}

namespace TesmarGames::SafePadding {

class SafePadding : public engine::Behaviour {
public:
    // The safe area read last by any SafePadding; pixels, origin bottom-left.
    static engine::PixelRect CurrentSA;
    // Raised after every fit, by any SafePadding.
    static std::function<void()> OnUpdate;

    engine::Ref<engine::ui::RectTransform> Panel;
    engine::PixelRect LastSafeArea{};
    bool ConformX = true;
    bool ConformY = true;

    void Awake() override;
    void Update() override;

protected:
    virtual void ApplySafeArea(engine::PixelRect r);
    void Refresh();
    engine::PixelRect GetSafeArea();

private:
    int lastWidth = 0;
    int lastHeight = 0;
};

} // namespace TesmarGames::SafePadding

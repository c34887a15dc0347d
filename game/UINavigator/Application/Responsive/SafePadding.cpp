/*
 * Polls the safe area every frame and turns it into anchors, as fractions of the screen size, for
 * the panel on the same object. Refresh decides whether anything changed and ApplySafeArea does
 * the fit, records what it fitted and raises OnUpdate. CurrentSA is shared by all instances, while
 * the last fitted values belong to each panel.
 */
#include "UINavigator/Application/Responsive/SafePadding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace TesmarGames::SafePadding {

engine::PixelRect SafePadding::CurrentSA{};
std::function<void()> SafePadding::OnUpdate;

namespace {
const bool registered =
    engine::RegisterType<SafePadding>("SafePadding", [](engine::TypeBuilder<SafePadding>& t) {
        t.Base<engine::Behaviour>();
        t.Field("ConformX", &SafePadding::ConformX);
        t.Field("ConformY", &SafePadding::ConformY);
    });
} // namespace

void SafePadding::Awake() {
    Panel = GetComponent<engine::ui::RectTransform>();
    if (!Panel) {
        engine::Log::Error("Cannot apply safe area - no RectTransform found on " + gameObject().name);
        engine::Destroy(gameObject());
        // Destroys the whole object, not just this component, and returns before a fit is tried
        // without a panel.
        return;
    }
    Refresh();
}

void SafePadding::Update() {
    Refresh();
}

engine::PixelRect SafePadding::GetSafeArea() {
    CurrentSA = engine::Device::Main().SafeArea();
    return CurrentSA;
}

// Only the area and the screen size are compared, so changing ConformX or ConformY alone causes no
// refit.
void SafePadding::Refresh() {
    const engine::PixelRect area = GetSafeArea();
    const engine::Device& device = engine::Device::Main();
    // A new screen size moves the anchors even when the safe area keeps its pixels.
    if (area != LastSafeArea || device.ScreenWidth() != lastWidth || device.ScreenHeight() != lastHeight)
        ApplySafeArea(area);
}

void SafePadding::ApplySafeArea(engine::PixelRect r) {
    engine::ui::RectTransform* panel = Panel.Get();
    const engine::Device& device = engine::Device::Main();
    const float W = static_cast<float>(device.ScreenWidth());
    const float H = static_cast<float>(device.ScreenHeight());
    // A zero-sized screen or safe area would give anchors of 0/0 or an inverted panel: keep the last
    // fit and try again at the next change.
    if (!panel || W <= 0 || H <= 0 || r.width <= 0 || r.height <= 0) return;
    // Recorded only past the guard, so a size that was skipped is never taken for one already
    // fitted.
    LastSafeArea = r;
    lastWidth = device.ScreenWidth();
    lastHeight = device.ScreenHeight();
    float x = static_cast<float>(r.x), y = static_cast<float>(r.y);
    float w = static_cast<float>(r.width), h = static_cast<float>(r.height);
    if (!ConformX) {
        x = 0;
        w = W;
    }
    if (!ConformY) {
        y = 0;
        h = H;
    }
    // The total width lost, taken off the side without the cut-out. With W = 2000, x = 100 and w =
    // 1900, d is 100 and the anchors are 0.05 and 0.95; with x = 0 and the same w they are again
    // 0.05 and 0.95. Without ConformX, d is 0 and the panel spans 0 to 1.
    const float d = W - w;
    engine::Vector2 min, max;
    if (x > 0) {
        min.x = x / W;
        max.x = (x + w - d) / W;
    } else {
        min.x = (x + d) / W;
        max.x = (x + w) / W;
    }
    min.y = y / H;
    max.y = (y + h) / H;
    panel->SetAnchors(min, max);
    if (OnUpdate) OnUpdate();
}

} // namespace TesmarGames::SafePadding

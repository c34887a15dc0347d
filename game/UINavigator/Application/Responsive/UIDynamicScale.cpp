/*
 * Awake measures the rectangle once, and Scale later sets both its sides to that size times one
 * common factor, which keeps its proportions. The three flags choose which lifecycle calls scale
 * by themselves; Scale may also be called directly. After the first scaling, Update compares the
 * screen size with the one last used and scales again when it differs.
 */
#include "UINavigator/Application/Responsive/UIDynamicScale.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"

namespace TesmarGames::Core::UINavigator {
namespace {
const bool registered =
    engine::RegisterType<UIDynamicScale>("UIDynamicScale", [](engine::TypeBuilder<UIDynamicScale>& t) {
        t.Base<engine::Behaviour>();
        t.Field("defaultScreenSize", &UIDynamicScale::defaultScreenSize);
        t.Field("onAwake", &UIDynamicScale::onAwake);
        t.Field("onEnable", &UIDynamicScale::onEnable);
        t.Field("onStart", &UIDynamicScale::onStart);
        t.Field("thisRect", &UIDynamicScale::thisRect);
    });
} // namespace

void UIDynamicScale::Awake() {
    if (engine::ui::RectTransform* rect = thisRect.Get()) {
        // Must be read before the first Scale, including the one below, because every later size
        // is computed from it.
        const engine::Rect r = rect->rect();
        _originRectSize = {r.width, r.height};
    } else {
        engine::Log::Error("UIDynamicScale on " + gameObject().Path() +
                           ": no thisRect set; nothing to scale");
    }
    if (onAwake) Scale();
}

void UIDynamicScale::OnEnable() {
    if (onEnable) Scale();
}

void UIDynamicScale::Start() {
    if (onStart) Scale();
}

void UIDynamicScale::Update() {
    const engine::Device& device = engine::Device::Main();
    // Without the scaled test, a rectangle whose flags are all off would be resized although
    // nobody asked for it.
    if (scaled && (device.ScreenWidth() != scaledWidth || device.ScreenHeight() != scaledHeight)) Scale();
}

float UIDynamicScale::Factor(engine::Vector2 reference, float W, float H) {
    // Written as negated comparisons so that NaN also gives the neutral factor 1.
    if (!(reference.x > 0) || !(reference.y > 0) || !(W > 0) || !(H > 0)) return 1;
    const float a = H / reference.y;
    const float b = W / reference.x;
    // Against 1080 x 1920, a 1080 x 2400 screen gives a = 1.25 and b = 1, so 1.25 is used; a 540 x
    // 1920 screen gives a = 1 and b = 0.5, so 0.5 is used.
    return std::fabs(a - 1) > std::fabs(b - 1) ? a : b;
}

void UIDynamicScale::Scale() {
    engine::ui::RectTransform* rect = thisRect.Get();
    if (!rect) return;
    const engine::Device& device = engine::Device::Main();
    const float k = Factor(defaultScreenSize, static_cast<float>(device.ScreenWidth()),
                           static_cast<float>(device.ScreenHeight()));
    rect->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, k * _originRectSize.x);
    rect->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, k * _originRectSize.y);
    scaled = true;
    scaledWidth = device.ScreenWidth();
    scaledHeight = device.ScreenHeight();
}

} // namespace TesmarGames::Core::UINavigator

/*
 * Each Update with horizontalOrientation set compares how the device is held with how the screen
 * is turned, and turns the screen on a mismatch. FollowDevice is static and ignores that flag, so
 * other callers get the step regardless.
 */
#include "UINavigator/Application/Orientation/ApplicationOrientation.h"

#include "engine/core/Reflection.h"
#include "engine/device/Device.h"

namespace {
const bool registered = engine::RegisterType<ApplicationOrientation>(
    "ApplicationOrientation", [](engine::TypeBuilder<ApplicationOrientation>& t) {
        t.Base<engine::Behaviour>();
        t.Field("horizontalOrientation", &ApplicationOrientation::horizontalOrientation);
    });
} // namespace

void ApplicationOrientation::Update() {
    if (horizontalOrientation) FollowDevice();
}

void ApplicationOrientation::FollowDevice() {
    using engine::DeviceOrientation;
    using engine::ScreenOrientation;
    engine::Device& device = engine::Device::Main();
    // Testing the screen first avoids setting the same orientation again every frame while the
    // device is held still.
    if (device.PhysicalOrientation() == DeviceOrientation::LandscapeLeft &&
        device.Orientation() != ScreenOrientation::LandscapeLeft)
        device.SetOrientation(ScreenOrientation::LandscapeLeft);
    if (device.PhysicalOrientation() == DeviceOrientation::LandscapeRight &&
        device.Orientation() != ScreenOrientation::LandscapeRight)
        device.SetOrientation(ScreenOrientation::LandscapeRight);
}

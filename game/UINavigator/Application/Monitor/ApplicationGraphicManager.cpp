#include "UINavigator/Application/Monitor/ApplicationGraphicManager.h"

#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/render/Renderer.h"

namespace TesmarGames::Core::UINavigator {
namespace {
const bool registered = engine::RegisterType<ApplicationGraphicManager>(
    "ApplicationGraphicManager", [](engine::TypeBuilder<ApplicationGraphicManager>& t) {
        t.Base<engine::Behaviour>();
        t.Field("fpsEnum", &ApplicationGraphicManager::fpsEnum);
    });
} // namespace

void ApplicationGraphicManager::SetFPS(int fps) {
    engine::Renderer::SetTargetFrameRate(fps);
}

void ApplicationGraphicManager::Awake() {
    // The device already answers 60 for a display it cannot read or one that reports 0.
    const int rate = engine::Device::Main().RefreshRate();
    fpsEnum = static_cast<FPSEnum>(rate > 0 ? rate : 60);
    SetFPS(static_cast<int>(fpsEnum));
}

} // namespace TesmarGames::Core::UINavigator

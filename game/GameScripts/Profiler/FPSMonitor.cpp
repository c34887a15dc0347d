/*
 * Registers the component under its name and, in Start, passes the fixed rate to the graphics
 * manager once; Update never reapplies it.
 */
#include "GameScripts/Profiler/FPSMonitor.h"

#include "UINavigator/Application/Monitor/ApplicationGraphicManager.h"
#include "engine/core/Reflection.h"

namespace {

const bool registered = engine::RegisterType<FPSMonitor>(
    "FPSMonitor", [](engine::TypeBuilder<FPSMonitor>& t) { t.Base<engine::Behaviour>(); });

} // namespace

void FPSMonitor::Start() {
    TesmarGames::Core::UINavigator::ApplicationGraphicManager::SetFPS(FPS);
}

#pragma once
// The frame rates the game offers; the value is the rate itself. A variable of this type may also
// hold any other rate a display reports.
namespace TesmarGames::Core::UINavigator {

enum class FPSEnum : int { FPS30 = 30, FPS60 = 60, FPS90 = 90, FPS120 = 120, FPS144 = 144 };

} // namespace TesmarGames::Core::UINavigator

#pragma once
// Where a UI object is on the screen, for scripted input and tests that aim at UI by path: the
// bounding box (screen pixels, bottom-left origin) of its rect's corners after layout. Installed as
// a ScreenLocator, so `--script` clicks "on an object" land on the middle of a UI object's rect.
// nullopt when the object has no RectTransform, is inactive, is not under an enabled canvas, or
// its world-space canvas has no camera.
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

#include <optional>
#include <string_view>

namespace engine {
class GameObject;
}

namespace engine::ui {

std::optional<Rect> ScreenRectOf(const GameObject& go);
std::optional<Vector2> ScreenCenterOf(const GameObject& go);
// By object path ("Canvas/Menu/Play") in the current world.
std::optional<Rect> ScreenRectOf(std::string_view path);
std::optional<Vector2> ScreenCenterOf(std::string_view path);

// Registers ScreenCenterOf with ScreenLocator (once per process; the UI system does it).
void RegisterUILocator();

} // namespace engine::ui
